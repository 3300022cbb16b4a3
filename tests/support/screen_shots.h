#pragma once
// What the end-to-end tests read from the screen (header-only: it needs the
// widgets, which sit above the support library's layer): screenshots, the
// part under a widget, a picture's colours, and the shots kept for a person
// to look at.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSet>
#include <QWidget>

// The whole screen, the native video windows included (QWidget::grab()
// does not see them).
inline QImage screenShot() { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

// The part of a whole-screen shot under w.
inline QImage screenAreaOf(const QImage& shot, const QWidget* w) {
    return shot.copy(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

// How many distinct colours a picture has, sampled every 4 pixels: one or
// two for a blank area, many for a picture.
inline int distinctColours(const QImage& img) {
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            seen.insert(img.pixel(x, y));
    return int(seen.size());
}

// The share of the pixels in r, sampled every 3, that are clearly not black.
inline double litShare(const QImage& img, const QRect& r) {
    int lit = 0, all = 0;
    for (int y = r.top(); y <= r.bottom(); y += 3)
        for (int x = r.left(); x <= r.right(); x += 3) {
            const QColor c = img.pixelColor(x, y);
            lit += qMax(c.red(), qMax(c.green(), c.blue())) > 40;
            ++all;
        }
    return all ? double(lit) / all : 0;
}

// Where a shot named name is kept: e2e-shots/ in the working directory.
inline QString shotPath(const QString& name) {
    const QString dir = QDir::currentPath() + QStringLiteral("/e2e-shots");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// Keeps a shot in e2e-shots/ and, when ILO_SHOTS_DIR is set, there too.
inline void keepShot(const QImage& img, const QString& name) {
    img.save(shotPath(name));
    if (!qEnvironmentVariableIsSet("ILO_SHOTS_DIR")) return;
    const QString dir = qEnvironmentVariable("ILO_SHOTS_DIR");
    QDir().mkpath(dir);
    img.save(dir + QLatin1Char('/') + name);
}
