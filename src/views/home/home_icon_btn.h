#pragma once
// One item of the home menu: icon and title on a translucent black bar with
// rounded right corners; orange, larger and glowing while hovered; an orange
// border when selected.

#include "ui/hover_button.h"

#include <QPixmap>
#include <functional>

class HomeIconBtn : public HoverButton {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString icon; // file name under the images
        bool selected = false;
        std::function<void()> action;
    };

    explicit HomeIconBtn(Options options, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSelected(bool selected);
    void setLarge(bool large);

    QString title() const { return text(); }
    bool selected() const { return selected_; }
    bool large() const { return large_; }
    // The looks it is animating towards (tests) and the ones painted now.
    int targetIconHeight() const;
    int targetTitleSize() const;
    QColor targetFill() const;
    QColor currentFill() const;

    static constexpr int glowMargin = 8;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QPixmap icon_;
    bool selected_;
    bool large_ = false;
};
