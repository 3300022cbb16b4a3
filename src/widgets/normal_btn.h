#pragma once
// The general button: a rounded box in a colour (orange while hovered) with an
// optional leading element, the centred title and an optional trailing element.

#include <QColor>
#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>

class HoverAnimator;
class QLabel;

class NormalBtn : public QWidget {
    Q_OBJECT
public:
    NormalBtn(const QString& title, int width, int height, qreal radius, const QColor& color, QWidget* leading,
              QWidget* trailing, const QColor& borderColor, std::optional<QFont> textStyle,
              std::function<void()> action, QWidget* parent = nullptr);

    bool hovered() const { return hovered_; }
    QColor color() const { return color_; }
    // The fill being painted now, and the one it is animating towards.
    QColor currentFill() const;
    QColor targetFill() const;
    QLabel* titleLabel() const { return title_; }
    void setTitle(const QString& title);
    void setColor(const QColor& color);

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void setHovered(bool h);
    void activate();

    qreal radius_;
    QColor color_;
    QColor borderColor_;
    std::function<void()> action_;
    QLabel* title_;
    HoverAnimator* fill_;
    bool hovered_ = false;
};
