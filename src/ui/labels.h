#pragma once
// The one way screens make a text label: a font, a colour (through the
// palette, no style sheet) and an alignment, on a transparent background.
//
// Every label shows its text exactly as given. QLabel's default guesses
// whether a text is markup, and markup loads "<img src=…>" from local files
// on the UI thread; titles, descriptions and names come from providers.

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// A label that never reads its text as markup.
QLabel* plainLabel(const QString& text = QString(), QWidget* parent = nullptr);

QLabel* makeLabel(const QString& text, const QFont& font, const QColor& color,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter, QWidget* parent = nullptr);

// Gives w's text the colour, whatever its parents' palettes say.
void setTextColor(QWidget* w, const QColor& color);
