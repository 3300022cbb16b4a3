#pragma once
// One item of the home menu: icon and title on a translucent black bar with
// rounded right corners; orange, larger and glowing while hovered; an orange
// border when selected.

#include <QPixmap>
#include <QWidget>
#include <functional>

class HoverAnimator;

class HomeIconBtn : public QWidget {
    Q_OBJECT
public:
    HomeIconBtn(const QString& title, const QString& icon, bool selected, std::function<void()> action,
                QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setSelected(bool selected);
    void setLarge(bool large);

    QString title() const { return title_; }
    bool selected() const { return selected_; }
    bool hovered() const { return hovered_; }
    bool large() const { return large_; }
    // The looks it is animating towards (tests) and the ones painted now.
    int targetIconHeight() const;
    int targetTitleSize() const;
    QColor targetFill() const;
    QColor currentFill() const;

    static constexpr int glowMargin = 8;

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    qreal progress() const; // 0 at rest, 1 fully hovered

    QString title_;
    QPixmap icon_;
    bool selected_;
    bool large_ = false;
    bool hovered_ = false;
    std::function<void()> action_;
    HoverAnimator* hover_;
};
