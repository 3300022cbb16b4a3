#pragma once
// The picture of the widgets that lie over a video view: the control layer,
// the episode strip, dialogs and toasts of the window. The video is a native
// window, which covers whatever Qt paints under it, so these widgets are
// rendered into an image whenever one of them changes, and the video window
// blends that image over its picture. Nothing is rendered while nothing over
// the video changes: a playing video with the overlay hidden costs nothing
// here.

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QTimer>

class QWidget;

class VideoOverlay : public QObject {
    Q_OBJECT
public:
    explicit VideoOverlay(QWidget* host);
    ~VideoOverlay() override;

    // In device pixels of the host; transparent where nothing lies over it.
    const QImage& image() const { return image_; }
    // Where the image is drawn: rectangles that do not overlap and hold
    // every pixel that is not transparent (after a repaint in place they may
    // hold some that are: what the widgets covered before).
    const QList<QRect>& parts() const { return parts_; }
    // What the last capture changed (device pixels): the whole image after a
    // full capture, only the repainted rectangles after one that redrew
    // only them (a spinner turning, a clock ticking).
    const QList<QRect>& changedRects() const { return changed_; }

    // Renders the widgets over the host now.
    void capture();

    // The rectangles of `image` holding pixels that are not fully
    // transparent: bands of rows, each as wide as its widest row, split where
    // the width changes a lot (a narrow column beside a full-width bar).
    static QList<QRect> opaqueParts(const QImage& image);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QWidget*> widgetsAbove() const;
    QRect hostRectInWindow() const;
    // Renders only dirty_ into image again; false when a full capture is needed.
    bool recapture(const QList<QWidget*>& above, QImage& image);
    QList<QRect> partsAfterRepaint(const QImage& image) const;

    QWidget* host_;
    QTimer pending_;
    // Rendering sends paint events of its own: not news, for this overlay or
    // any other (two overlays would otherwise render each other's renders).
    static inline int rendering_ = 0;
    QImage image_;
    // The picture before image_, no longer shared with the video window once
    // it has image_: a repaint in place brings it up to date where the last
    // capture changed and renders into it, instead of copying the whole
    // picture for every step of a spinner.
    QImage back_;
    QList<QRect> backStale_; // where back_ differs from image_ (device pixels)
    QList<QRect> parts_;
    QList<QRect> changed_;
    // Since the last capture: where widgets over the video repainted (in host
    // coordinates), and whether anything else changed (shown, hidden, moved…),
    // which needs a full capture.
    QRegion dirty_;
    bool fullCapture_ = true;
    QList<QWidget*> capturedAbove_;
};
