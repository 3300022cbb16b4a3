#pragma once
// Icons from the Material Icons font, by name ("arrow_back", "star", …).

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

namespace MaterialIcons {

// The font family registered from the resources.
QString family();
// The icon font at a pixel size.
QFont font(int pixelSize);
// The glyph for an icon name; an empty text for an unknown name.
QString glyph(const QString& name);
// Draws the icon centred in rect.
void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, int pixelSize);
// The icon as a pixmap of size × size logical pixels.
QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio = 1.0);

} // namespace MaterialIcons
