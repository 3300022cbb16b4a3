#pragma once
// A row with a title and a check box: one choice of a list (the track
// pickers, the settings choices). It is checkable, so a QButtonGroup keeps
// one row of a list checked. It reads on dark surfaces and, with a grey
// outline, on the white light dialog.
//
//     auto* row = new CheckItem({.title = track.title, .checked = track.selected,
//                                .action = [=] { choose(track.id); }});

#include "ui/hover_button.h"

#include <QColor>
#include <functional>

class CheckItem : public HoverButton {
    Q_OBJECT
public:
    struct Options {
        QString title;
        bool checked = false;
        QColor color = Qt::white; // the title's colour
        std::function<void()> action;
    };

    explicit CheckItem(Options options, QWidget* parent = nullptr);

    QString title() const { return text(); }
    // On the white light dialog the row darkens the white instead of
    // lightening a dark surface, and shows its outline.
    bool onLight() const;
    QColor currentFill() const;
    QColor targetFill() const;

protected:
    void paintEvent(QPaintEvent*) override;
    QSize sizeHint() const override { return {300, 56}; }

private:
    QColor color_;
};
