#pragma once
// The marks of a content tile: an eye at the left (watched) and a star at the
// right (favourite), amber when set, invisible otherwise, same size either way.

#include <QWidget>

class LikedWatchdWidget : public QWidget {
    Q_OBJECT
public:
    LikedWatchdWidget(bool liked, bool watched, QWidget* parent = nullptr);

    bool liked() const { return liked_; }
    bool watched() const { return watched_; }
    void setMarks(bool liked, bool watched);
    // Paints the marks along the top of rect (for item delegates).
    static void paint(QPainter& p, const QRectF& rect, bool liked, bool watched);
    QSize sizeHint() const override { return {120, 40}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool liked_;
    bool watched_;
};
