#pragma once
// The floating short notice.

#include <QString>
#include <QWidget>
#include <optional>

class Toast : public QWidget {
    Q_OBJECT
public:
    Toast(QWidget* window, const QString& text, int width, int bottomSpace);
    QString text() const { return text_; }
    static constexpr int durationMs = 1000;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
};

namespace UiUtil {
// Shows text in a rounded bar for one second, centred, `width` wide, with
// `bottomSpace` below it (just below the window's middle when none is
// given). A new toast replaces one still showing.
Toast* showToast(QWidget* context, const QString& text, std::optional<int> bottomSpace = std::nullopt, int width = 300);
} // namespace UiUtil
