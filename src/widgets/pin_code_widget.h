#pragma once
// The body of the PIN dialog: the PIN field, a red line after a wrong PIN,
// and Cancel / OK. A right PIN closes the dialog with `accepted`; a wrong one
// empties the field and the user may try again, as often as they like.

#include <QWidget>

class LockInputWidget;
class NormalBtn;
class QLabel;

class PinCodeWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int accepted = 1;

    // lockCode is the PIN in force, read once when the dialog opens.
    explicit PinCodeWidget(QString lockCode, QWidget* parent = nullptr);

    LockInputWidget* input() const { return input_; }
    QString errorText() const;
    NormalBtn* okButton() const { return ok_; }
    NormalBtn* cancelButton() const { return cancel_; }
    // Tests the entered text against the PIN.
    void checkPin();

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString lockCode_;
    LockInputWidget* input_;
    QLabel* error_;
    NormalBtn* cancel_;
    NormalBtn* ok_;
};
