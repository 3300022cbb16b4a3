#include "ui/labels.h"

#include <QLabel>

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* l = new QLabel(parent);
    // Before the text: a rich text guess would lay it out (and load its
    // pictures) at once.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color, Qt::Alignment alignment,
                  QWidget* parent) {
    auto* l = plainLabel(text, parent);
    l->setFont(font);
    l->setAlignment(alignment);
    setTextColor(l, color);
    return l;
}

void setTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}
