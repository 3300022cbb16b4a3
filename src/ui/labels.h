#pragma once
// The one way screens make a text label: a font, a colour (through the
// palette, no style sheet) and an alignment, on a transparent background.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, QWidget* parent = nullptr);

// Gives w's text the colour, whatever its parents' palettes say.
void setTextColor(QWidget* w, const QColor& color);
