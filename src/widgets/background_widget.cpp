#include "widgets/background_widget.h"

#include "ui/app_colors.h"
#include "ui/ui_resources.h"

#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QVBoxLayout>

BackgroundWidget::BackgroundWidget(QWidget* content, bool splash, const QColor& color, QWidget* parent)
    : QWidget(parent), content_(content), splash_(splash), color_(color) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    if (content_) col->addWidget(content_);
    setTheme(QString());
}

QString BackgroundWidget::imageName(bool splash, const QString& theme) {
    if (splash || theme.isEmpty()) return QStringLiteral("background.png");
    return theme;
}

namespace {
QString cacheKey(const QString& path) { return QStringLiteral("background:") + path; }
} // namespace

void BackgroundWidget::provideDecoded(const QString& path, const QImage& image) {
    if (!image.isNull()) QPixmapCache::insert(cacheKey(path), QPixmap::fromImage(image));
}

// Every screen opens over a background: the picture is decoded once, not
// once per screen (a full-window PNG is tens of milliseconds).
QPixmap BackgroundWidget::decoded(const QString& path) {
    const QString key = cacheKey(path);
    QPixmap pm;
    if (QPixmapCache::find(key, &pm)) return pm;
    pm = QPixmap(path);
    if (!pm.isNull()) QPixmapCache::insert(key, pm);
    return pm;
}

void BackgroundWidget::setTheme(const QString& theme) {
    const QString name = imageName(splash_, theme);
    if (name == imageName_ && !image_.isNull()) return;
    imageName_ = name;
    // A stored name that names no picture of ours falls back to the default
    // instead of leaving the screen bare.
    const QString path = assetImage(name);
    image_ = decoded(QFileInfo::exists(path) ? path : assetImage(QStringLiteral("background.png")));
    update();
}

void BackgroundWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect all = window() ? QRect(mapFrom(window(), QPoint(0, 0)), window()->size()) : rect();
    if (!image_.isNull())
        p.drawPixmap(all, image_);
    else
        p.fillRect(rect(), AppColors::pictureMissing);
    if (color_.alpha() > 0) p.fillRect(rect(), color_);
}
