#pragma once
// A picture drawn whole and centred in an area, keeping its proportions.

#include <QPixmap>
#include <QRectF>

class QPainter;

// fitWidth: as wide as the area unless that would overflow its height.
void drawFittedPicture(QPainter& p, const QRectF& area, const QPixmap& pm, bool fitWidth = false);
