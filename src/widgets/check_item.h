#pragma once
// A row with a title and a check box: the choices of the track pickers.

#include <QColor>
#include <QWidget>
#include <functional>

class HoverAnimator;

class CheckItem : public QWidget {
    Q_OBJECT
public:
    CheckItem(const QString& title, bool checked, const QColor& color, std::function<void()> action,
              QWidget* parent = nullptr);

    bool hovered() const { return hovered_; }
    bool checked() const { return checked_; }
    void setChecked(bool c);
    QColor currentFill() const;
    QColor targetFill() const;
    QString title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    QSize sizeHint() const override { return {300, 56}; }

private:
    QString title_;
    bool checked_;
    QColor color_; // the title's colour
    std::function<void()> action_;
    HoverAnimator* fill_;
    bool hovered_ = false;
};
