#pragma once
// A text with a small copy button: the button puts the text on the clipboard
// and shows the toast text (when there is one).

#include <QFont>
#include <QWidget>

class IconButton;

class CopyTextWidget : public QWidget {
    Q_OBJECT
public:
    CopyTextWidget(const QString& text, const QString& toastText, int leadingWidth, const QFont& textStyle,
                   QWidget* parent = nullptr);

    IconButton* copyButton() const { return copy_; }
    void copy();

private:
    QString text_;
    QString toastText_;
    IconButton* copy_;
};
