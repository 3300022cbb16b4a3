// The picture of the widgets over a video view (offscreen, no GL): which
// widgets it takes, that it follows them as they change, and the parts of
// it that the video window blends.

#include "video/video_overlay.h"

#include <QPainter>
#include <QRegion>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

namespace {
QWidget* box(QWidget* parent, const QRect& geometry, const QColor& color) {
    auto* w = new QWidget(parent);
    w->setGeometry(geometry);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, color);
    w->setPalette(p);
    w->setAutoFillBackground(true);
    w->show();
    return w;
}

// A widget whose picture changes without moving (a spinner's step): a
// shade over its left half, and a bar that moves on into its clear half.
class Ticker : public QWidget {
public:
    using QWidget::QWidget;
    int step = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), QColor(0, 0, 0, 60));
        p.fillRect(QRect(step * 30 % width(), 0, 5, height()), Qt::yellow);
    }
};

// The parts are blended one by one: none may overlap another (its pixels
// would be blended twice), and together they hold every pixel of the image
// that is not transparent.
bool partsCover(const QList<QRect>& parts, const QImage& image) {
    QRegion all;
    for (const QRect& p : parts) {
        if (all.intersects(p)) return false;
        all += p;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0 && !all.contains(QPoint(x, y))) return false;
    return true;
}
} // namespace

class TestVideoViewOverlay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void opaqueParts_data() {
        QTest::addColumn<QList<QRect>>("painted");
        QTest::addColumn<QList<QRect>>("parts");
        QTest::newRow("nothing") << QList<QRect>{} << QList<QRect>{};
        QTest::newRow("one pixel in the corner") << QList<QRect>{{199, 99, 1, 1}} << QList<QRect>{{199, 99, 1, 1}};
        QTest::newRow("two bars") << QList<QRect>{{0, 0, 200, 10}, {0, 90, 200, 10}}
                                  << QList<QRect>{{0, 0, 200, 10}, {0, 90, 200, 10}};
        // A narrow column standing on a full-width panel is a part of its own.
        QTest::newRow("column on a panel")
            << QList<QRect>{{170, 30, 20, 40}, {0, 70, 200, 30}} << QList<QRect>{{170, 30, 20, 40}, {0, 70, 200, 30}};
        // Rows whose ends move a little stay in one band, as wide as its widest.
        QTest::newRow("ragged rows") << QList<QRect>{{10, 20, 100, 5}, {30, 25, 90, 5}}
                                     << QList<QRect>{{10, 20, 110, 10}};
    }
    void opaqueParts() {
        QFETCH(QList<QRect>, painted);
        QFETCH(QList<QRect>, parts);
        QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        for (const QRect& r : painted)
            p.fillRect(r, QColor(0, 0, 0, 10)); // faint is still drawn
        p.end();
        QCOMPARE(VideoOverlay::opaqueParts(image), parts);
    }

    // Only widgets stacked above the view and covering some of it count: a
    // layer over it (with a child), a dialog over the window; not a widget
    // under the view nor one beside it. Their changes follow.
    void followsTheWidgetsOverTheView() {
        QWidget window;
        window.resize(600, 400);
        auto* stage = new QWidget(&window);
        stage->setGeometry(100, 50, 400, 300);
        box(stage, QRect(0, 0, 400, 300), Qt::blue); // under the view
        auto* host = new QWidget(stage);
        host->setGeometry(stage->rect());
        auto* layer = new QWidget(stage); // transparent, over the view
        layer->setGeometry(stage->rect());
        QWidget* badge = box(layer, QRect(10, 20, 30, 40), Qt::red);
        box(&window, QRect(520, 0, 80, 400), Qt::green); // beside the view
        auto* overlay = new VideoOverlay(host);
        QSignalSpy changed(overlay, &VideoOverlay::changed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(overlay->parts(), (QList<QRect>{{10, 20, 30, 40}}));
        QCOMPARE(overlay->image().pixelColor(20, 30), QColor(Qt::red));
        QCOMPARE(overlay->image().pixelColor(200, 150).alpha(), 0);

        badge->move(300, 200);
        QTRY_COMPARE(overlay->parts(), (QList<QRect>{{300, 200, 30, 40}}));
        // A dialog over the whole window covers the view where they meet.
        QWidget* veil = box(&window, window.rect(), QColor(0, 0, 0, 128));
        QTRY_COMPARE(overlay->parts(), (QList<QRect>{{0, 0, 400, 300}}));
        QCOMPARE(overlay->image().pixelColor(5, 5).alpha(), 128);
        veil->hide();
        badge->hide();
        QTRY_VERIFY(overlay->parts().isEmpty());
        QVERIFY(overlay->image().isNull());

        // Nothing changes over the view: no new picture.
        const int seen = changed.count();
        for (int i = 0; i < 5; ++i) {
            host->update();
            stage->findChild<QWidget*>()->update();
            QTest::qWait(20);
        }
        QCOMPARE(changed.count(), seen);
    }

    // A widget that repaints in place (a spinner turning) is rendered again
    // alone, into the picture a full capture makes, its new pixels drawn even
    // where it showed nothing before; a widget shown comes in too.
    void repaintsRenderOnlyWhatChanged() {
        QWidget window;
        window.resize(400, 300);
        auto* host = new QWidget(&window);
        host->setGeometry(window.rect());
        auto* layer = new QWidget(&window);
        layer->setGeometry(window.rect());
        box(layer, QRect(0, 250, 400, 50), QColor(20, 20, 20, 200)); // a control bar
        auto* ticker = new Ticker(layer);
        ticker->setGeometry(150, 100, 100, 40);
        ticker->show();
        auto* overlay = new VideoOverlay(host);
        QSignalSpy changed(overlay, &VideoOverlay::changed);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(overlay->parts().size(), 2);
        QTest::qWait(200); // the window's first paints
        for (int i = 1; i <= 3; ++i) {
            const int seen = changed.count();
            ticker->step = i;
            ticker->update();
            QTRY_VERIFY(changed.count() > seen);
            QCOMPARE(overlay->changedRects(), (QList<QRect>{{150, 100, 100, 40}}));
            VideoOverlay fresh(host);
            fresh.capture();
            QCOMPARE(overlay->image(), fresh.image());
            QVERIFY(partsCover(overlay->parts(), overlay->image()));
            QTest::qWait(50); // the repaints of that capture come by too
        }
        box(layer, QRect(10, 10, 20, 20), Qt::red);
        QTRY_COMPARE(overlay->parts().size(), 3);
        QTest::qWait(50);
        VideoOverlay fresh(host);
        fresh.capture();
        QCOMPARE(overlay->image(), fresh.image());
    }
};

QTEST_MAIN(TestVideoViewOverlay)
#include "test_video_view_overlay.moc"
