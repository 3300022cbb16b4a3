#pragma once
// Ten read-only stars and the rating with one decimal ("7.5", "0.0").

#include <QWidget>

class RatingStars : public QWidget {
    Q_OBJECT
public:
    enum class Star { Empty, Half, Full };

    explicit RatingStars(double rating, QWidget* parent = nullptr);

    // A rating text as shown: a decimal number; empty, not a number or not
    // finite counts as 0.
    static double readRating(const QString& text);
    // Star i (from 0): grey when the rating is not above i, half when i is at
    // least the rating less 0.5, full otherwise (7.2: 7 full and a half).
    static Star starAt(double rating, int i);
    static QString ratingText(double rating) { return QString::number(rating, 'f', 1); }

    double rating() const { return rating_; }
    QSize sizeHint() const override { return {10 * 22 + 50, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double rating_;
};
