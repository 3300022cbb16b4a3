/*
 * Draws icons as text: a name is looked up in a table of code points, and the resulting string is
 * drawn in the icon font. The pixmap is the same drawing on a transparent canvas.
 */
#include "ui/material_icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QTextStream>

namespace MaterialIcons {
namespace {
// Parsed once, at the first lookup. If the file can't be opened, the empty table is kept as well,
// and no later call tries again.
const QHash<QString, char32_t>& codepoints() {
    static const QHash<QString, char32_t> table = [] {
        QHash<QString, char32_t> t;
        QFile f(QStringLiteral(":/assets/fonts/MaterialIcons-Regular.codepoints"));
        if (!f.open(QIODevice::ReadOnly)) return t;
        QTextStream in(&f);
        QString name, code;
        while (!in.atEnd()) {
            in >> name >> code;
            bool ok = false;
            const uint cp = code.toUInt(&ok, 16);
            // The code is read as hexadecimal; blank space at the end of the file yields an empty
            // pair, skipped here.
            if (ok && !name.isEmpty()) t.insert(name, char32_t(cp));
        }
        return t;
    }();
    return table;
}
} // namespace

QString family() { return QStringLiteral("Material Icons"); }

QFont font(int pixelSize) {
    QFont f(family());
    f.setPixelSize(pixelSize);
    // Without merging, Qt doesn't take a character this font lacks from another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QString glyph(const QString& name) {
    const auto it = codepoints().constFind(name);
    if (it == codepoints().constEnd()) return {};
    const char32_t cp = it.value();
    return QString::fromUcs4(&cp, 1);
}

void paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color, int pixelSize) {
    const QString g = glyph(name);
    if (g.isEmpty()) return;
    painter.save();
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, g);
    painter.restore();
}

QPixmap pixmap(const QString& name, int size, const QColor& color, qreal devicePixelRatio) {
    // Device pixels: size 24 at ratio 2 allocates 48 × 48, while the painter below still works in
    // 24 logical units.
    QPixmap pm(QSize(size, size) * devicePixelRatio);
    pm.setDevicePixelRatio(devicePixelRatio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, QRectF(0, 0, size, size), name, color, size);
    return pm;
}

} // namespace MaterialIcons
