#pragma once
// A box painted in one colour, square or with rounded corners: the
// translucent panels behind the screens' bodies, the form's grey box.

#include <QColor>
#include <QWidget>

class FilledBox : public QWidget {
public:
    explicit FilledBox(const QColor& color, qreal radius = 0, QWidget* parent = nullptr)
        : QWidget(parent), color_(color), radius_(radius) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor color_;
    qreal radius_;
};
