#pragma once
// A titled one-line text input in a rounded frame: translucent white when the
// value is valid (solid and thicker while it has the keyboard), amber when
// not. Enter moves on to the next control.

#include <QColor>
#include <QLineEdit>
#include <QWidget>
#include <functional>

class QLabel;

class NormalInputWidget : public QWidget {
    Q_OBJECT
public:
    NormalInputWidget(const QString& title, const QString& hintText, const QColor& backgroundColor, qreal radius,
                      int topMargin, bool valid, std::function<void(const QString&)> onChanged,
                      QWidget* parent = nullptr);

    // The text input (its controller): text, obscuring, maximum length.
    QLineEdit* lineEdit() const { return edit_; }
    QString text() const { return edit_->text(); }
    void setText(const QString& t) { edit_->setText(t); }
    bool valid() const { return valid_; }
    void setValid(bool valid);
    QColor frameColor() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLabel* title_;
    QLineEdit* edit_;
    QWidget* box_;
    QColor background_;
    qreal radius_;
    bool valid_;
    std::function<void(const QString&)> onChanged_;
};
