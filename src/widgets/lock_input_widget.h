#pragma once
// The PIN field: a dark or light box with a white (valid) or red (invalid)
// border around a centred, obscured line of at most four characters; the
// border turns orange and thicker while the field has the keyboard. Enter
// passes the focus on to the next control and hands the text to the submit
// action.

#include <QLineEdit>
#include <QWidget>
#include <functional>

class LockInputWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxLength = 4;

    LockInputWidget(bool filled, bool valid, std::function<void(const QString&)> onSubmit = {},
                    QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return edit_; }
    QString text() const { return edit_->text(); }
    void clear() { edit_->clear(); }
    bool valid() const { return valid_; }
    void setValid(bool valid);
    // Red when invalid, else orange while typing, else white.
    QColor borderColor() const;
    QColor fillColor() const;

protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QLineEdit* edit_;
    bool filled_;
    bool valid_;
    std::function<void(const QString&)> onSubmit_;
};
