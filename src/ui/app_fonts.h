#pragma once
// The program's text styles: Roboto, white, at fixed pixel sizes, weights and
// letter spacings. Screens take a style and change only colour or size.

#include <QColor>
#include <QFont>

namespace AppFonts {

inline constexpr int light = 200;
inline constexpr int regular = 300;
inline constexpr int medium = 500;
inline constexpr int bold = 700;

// The family every style uses.
QString family();

// A Roboto font of the given pixel size, weight (100…900) and letter spacing.
QFont style(int pixelSize, int weight, qreal letterSpacing);

QFont headlineLarge();  // 32, bold, 0.4
QFont headlineMedium(); // 22, medium, 1.0
QFont headlineSmall();  // 18, medium, 0.4
QFont titleLarge();     // 20, medium, 0.8
QFont titleMedium();    // 16, medium, 0.8
QFont titleSmall();     // 14, medium, 0.8
QFont bodyLarge();      // 16, regular, 0.8
QFont bodyMedium();     // 14, regular, -0.4
QFont bodySmall();      // 12, regular, -0.4
QFont displayLarge();   // 16, light, 0.8
QFont displayMedium();  // 14, light, -0.4

// A copy of f at another pixel size (and weight, when given).
QFont withSize(QFont f, int pixelSize, int weight = -1);

} // namespace AppFonts
