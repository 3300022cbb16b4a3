/*
 * Builds the named styles through style(), which sets family, spacing and antialiasing in one
 * place. Each call returns a new QFont, so a caller can alter its copy freely.
 */
#include "ui/app_fonts.h"

namespace AppFonts {

QString family() { return QStringLiteral("Roboto"); }

QFont style(int pixelSize, int weight, qreal letterSpacing) {
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setWeight(QFont::Weight(weight));
    f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont headlineLarge() { return style(32, bold, 0.4); }
QFont headlineMedium() { return style(22, medium, 1.0); }
QFont headlineSmall() { return style(18, medium, 0.4); }
QFont titleLarge() { return style(20, medium, 0.8); }
QFont titleMedium() { return style(16, medium, 0.8); }
QFont titleSmall() { return style(14, medium, 0.8); }
QFont bodyLarge() { return style(16, regular, 0.8); }
QFont bodyMedium() { return style(14, regular, -0.4); }
QFont bodySmall() { return style(12, regular, -0.4); }
QFont displayLarge() { return style(16, light, 0.8); }
QFont displayMedium() { return style(14, light, -0.4); }

// A weight of 0 or less, such as the default -1, keeps f's own. Letter spacing is absolute and
// does not scale: bodyLarge() at 20 pixels still has 0.8.
QFont withSize(QFont f, int pixelSize, int weight) {
    f.setPixelSize(pixelSize);
    if (weight > 0) f.setWeight(QFont::Weight(weight));
    return f;
}

} // namespace AppFonts
