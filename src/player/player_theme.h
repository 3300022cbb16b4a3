#pragma once
// The controls theme of the video views: styling only (the seek bar, the
// play/pause and full-screen buttons). The same theme serves the windowed
// and the full-screen form. Every visible control comes from the control bar.

#include <QColor>
#include <QString>

struct PlayerTheme {
    QColor seekBarPlayed{0xFF, 0xC1, 0x07};      // amber, as the track picker's checks
    QColor seekBarRemaining{255, 255, 255, 61}; // white at 24 %
    QColor seekBarThumb{0xFF, 0xC1, 0x07};
    int seekBarThickness = 4;
    int seekBarThumbSize = 12;
    QColor buttonColor{Qt::white};
    int buttonSize = 40;   // icons of the bar
    int playPauseSize = 40;
    int fullScreenSize = 40;

    // A style sheet for a horizontal QSlider named "seekBar" and for the bar's
    // QToolButtons, built from the values above.
    QString styleSheet() const;
};
