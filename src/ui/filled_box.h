#pragma once
// A box painted in one colour: square, with all corners rounded, or with only
// the top or the right corners rounded, and optionally a border. The
// translucent panels behind the screens' bodies, the dialogs' bodies, the
// player's bars.
//
//     new FilledBox({.color = AppColors::black(0.26), .radius = 8,
//                    .borderColor = AppColors::white(0.12)});

#include <QColor>
#include <QWidget>

class FilledBox : public QWidget {
public:
    // Which corners the radius rounds.
    enum class Corners { all, top, right };

    struct Options {
        QColor color;
        qreal radius = 0;
        Corners corners = Corners::all;
        QColor borderColor = Qt::transparent; // none while transparent
        qreal borderWidth = 1;                // inside the box
    };

    explicit FilledBox(Options options, QWidget* parent = nullptr) : QWidget(parent), o_(std::move(options)) {}
    explicit FilledBox(const QColor& color, qreal radius = 0, QWidget* parent = nullptr)
        : FilledBox(Options{.color = color, .radius = radius}, parent) {}

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Options o_;
};
