#pragma once
// A borderless button that shows one Material icon.

#include <QColor>
#include <QToolButton>

class IconButton : public QToolButton {
    Q_OBJECT
public:
    IconButton(const QString& iconName, int size, const QColor& color, QWidget* parent = nullptr);
    QString iconName() const { return iconName_; }

private:
    QString iconName_;
};
