#pragma once
// A picture from the web through the image cache, with a placeholder while it
// loads and when it cannot be had.

#include <QPixmap>
#include <QWidget>
#include <functional>

class QPainter;

class NetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Fill, Contain, Cover };
    using Placeholder = std::function<void(QPainter&, const QRectF&)>;

    NetworkImage(const QString& url, Fit fit, qreal radius, Placeholder placeholder, QWidget* parent = nullptr);
    ~NetworkImage() override;
    void setUrl(const QString& url);
    QString url() const { return url_; }
    bool hasPicture() const { return !pixmap_.isNull(); }

    // Draws pm into rect as fit says, clipped to rounded corners.
    static void drawPicture(QPainter& p, const QRectF& rect, const QPixmap& pm, Fit fit, qreal radius);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString url_;
    Fit fit_;
    qreal radius_;
    Placeholder placeholder_;
    QPixmap pixmap_;
    QSize pixmapSize_;
};
