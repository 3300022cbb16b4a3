// bench_views: scrolling the poster grid over 150 000 movies and the channel
// list over 20 000 channels page by page, with delegates that paint what the
// screens paint (poster or logo from the image cache, title, progress,
// badges). Reports the paint time of one viewport (median and worst) against
// one frame (16 ms), the cost of a search swapping the grid's rows, and the
// memory the models and views add. Pictures come from ilo-devserver in
// process; the image cache keeps them in a temporary folder.

#include "bench_util.h"
#include "dev_server.h"
#include "records/channel_model.h"
#include "records/content_index.h"
#include "ui/image_cache.h"
#include "ui/indexed_list_model.h"
#include "ui/record_delegate.h"
#include "ui/virtual_grid_view.h"
#include "ui/virtual_list_view.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTemporaryDir>
#include <random>

namespace {
// kChannels also fixes where the movie ids begin, so changing it moves the picture addresses of
// the movies too.
constexpr int kMovies = 150000, kChannels = 20000;

using MovieModel = IndexedListModel<ContentModel>;
using ChannelListModel = IndexedListModel<ChannelModel>;

// Stands in for posters and logos alike while picture() has nothing to give, which is the usual
// sight in the cold pass.
void placeholder(QPainter* p, const QRectF& r) { p->fillRect(r, QColor(0x31, 0x31, 0x31)); }

// The poster cell as the content screen draws it.
class PosterDelegate : public RecordDelegate {
public:
    using RecordDelegate::RecordDelegate;
    // Draws in two stages: poster, band, progress strip and title inside a rounded clip, then the
    // two marks over the poster once the clip is gone. An index without a record paints nothing.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ContentPtr& item = MovieModel::recordAt(index);
        if (!item) return;
        const QRectF cell = QRectF(paintRect(option)).adjusted(10, 0, -10, 0);
        const qreal posterH = 150, bandH = 50;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        // One path covers poster and band, 150 + 50 = 200 px high, so the clip rounds the outer
        // corners of the pair and leaves the seam between them straight.
        card.addRoundedRect(QRectF(cell.topLeft(), QSizeF(cell.width(), posterH + bandH)), 8, 8);
        p->setClipPath(card);
        const QRectF poster(cell.topLeft(), QSizeF(cell.width(), posterH));
        const QPixmap pm = RecordListModel::of(index)->picture(index, item->icon, poster.size().toSize());
        if (pm.isNull())
            placeholder(p, poster);
        else {
            // Finds the largest part of the picture with the cell's proportions and centres it, so
            // the poster is cropped and not distorted. A 100 × 150 poster and a 300 × 300 picture
            // give a source of 200 × 300 starting at x = 50.
            QSizeF src = poster.size();
            src.scale(pm.size(), Qt::KeepAspectRatio);
            p->drawPixmap(poster, pm,
                          QRectF(QPointF((pm.width() - src.width()) / 2, (pm.height() - src.height()) / 2), src));
        }
        const QRectF band(poster.bottomLeft(), QSizeF(cell.width(), bandH));
        p->fillRect(band, isHovered(option, index) ? QColor(0xff, 0x98, 0x00) : QColor(0, 0, 0, 222));
        if (item->progress > 0) {
            // Both shares are cut down to whole tenths and may add up to 9. A progress of 0.47
            // gives 4 and 5, so unit is a ninth of the width and the two bars still fill the band.
            // A progress of 0.05 gives 0 and 9: a strip with no amber in it.
            const int amber = int(item->progress * 10), grey = int((1 - item->progress) * 10);
            const qreal unit = cell.width() / qMax(1, amber + grey);
            p->fillRect(QRectF(band.left(), band.top(), unit * amber, 5), QColor(0xff, 0xc1, 0x07));
            p->fillRect(QRectF(band.left() + unit * amber, band.top(), unit * grey, 5), Qt::gray);
        }
        p->setPen(Qt::white);
        // The text area starts 5 px down, clear of the progress strip of the same height.
        p->drawText(band.adjusted(4, 5, -4, 0), Qt::AlignCenter | Qt::TextWordWrap, item->title);
        // Drops the clip and antialiasing before the marks are drawn. The pens set below stay on
        // the painter after the return, so a paint must set its own pen before it draws text.
        p->restore();
        p->setPen(item->watched ? QColor(0xff, 0xc1, 0x07) : Qt::transparent);
        p->drawText(cell.adjusted(10, 20, 0, 0), QStringLiteral("\u25C9"));
        p->setPen(item->liked ? QColor(0xff, 0xc1, 0x07) : Qt::transparent);
        p->drawText(cell.adjusted(0, 2, -10, 0), Qt::AlignRight | Qt::AlignTop, QStringLiteral("\u2605"));
    }
};

// The channel row: number, logo, title, favourite star.
class ChannelDelegate : public RecordDelegate {
public:
    using RecordDelegate::RecordDelegate;
    // Lays the row out from left to right, each part placed from the right edge of the one before,
    // so a change to one width moves what follows it.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const ChannelPtr& ch = ChannelListModel::recordAt(index);
        if (!ch) return;
        const QRectF box = QRectF(option.rect).adjusted(5, 3, -5, -3);
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(isHovered(option, index) ? QColor(0xff, 0x98, 0x00) : QColor(0, 0, 0, 97));
        p->drawRoundedRect(box, 6, 6);
        p->setPen(Qt::white);
        const QRectF num(box.left() + 20, box.top(), 40, box.height());
        // The number is the position in the list, counted from 1, and not the channel's id.
        p->drawText(num, Qt::AlignVCenter, QString::number(index.row() + 1));
        const QRectF logo(num.right() + 10, box.center().y() - 12.5, 25, 25);
        // The whole picture is fitted into the 25 px square without the cropping that posters get,
        // so a logo that is not square is stretched.
        const QPixmap pm = RecordListModel::of(index)->picture(index, ch->icon, logo.size().toSize());
        if (pm.isNull())
            placeholder(p, logo);
        else
            p->drawPixmap(logo, pm, pm.rect());
        // The 70 px taken off leave room for the star. In a row 400 px wide starting at 0, box
        // ends at 395 and the logo at 100, so the title runs from 110 to 335 and the star from 345
        // to 365.
        const QRectF title(logo.right() + 10, box.top(), box.right() - logo.right() - 70, box.height());
        p->drawText(title, Qt::AlignVCenter,
                    p->fontMetrics().elidedText(ch->title, Qt::ElideRight, int(title.width())));
        if (ch->liked)
            p->drawText(QRectF(box.right() - 50, box.top(), 20, box.height()), Qt::AlignCenter,
                        QStringLiteral("\u2605"));
        p->restore();
    }
};

// Knows about downloads alone; a picture that has arrived may still be waiting to be decoded,
// which is why settle() goes on a little after this turns true.
bool idle() {
    const auto& c = ImageCache::instance();
    return c.downloadsInFlight() == 0 && c.queuedDownloads() == 0;
}

// Handles events once before asking idle(), so that work posted by the last paint can get going
// first. It returns nothing, so a caller cannot tell a time-out from pictures that are in.
void settle(int maxMs) {
    QElapsedTimer t;
    t.start();
    do
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    while (!idle() && t.elapsed() < maxMs);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents(); // decodes land
}

struct Result {
    bench::Stats cold, warm;
    // Steps of the cold pass; fewer than asked for when the view reaches its end first.
    int pages = 0;
};

// Scrolls page by page from the top: the "cold" pass times each step (the
// scroll and the paint of the new page, pictures still on their way, events
// handled between steps as a user's scrolling would); the "warm" pass stops
// on some pages until their pictures are in and times repaints with them.
Result scrollPages(VirtualListView& view, int pages) {
    Result r;
    QScrollBar* bar = view.verticalScrollBar();
    const int page = view.viewport()->height();
    std::vector<double> cold, warm;
    for (int i = 0; i < pages && bar->value() < bar->maximum(); ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        // The scroll bar holds the value at its maximum, so the last step may be shorter than a
        // page; the loop then ends.
        bar->setValue(bar->value() + page);
        // repaint() paints before it returns, inside the timed span; update() would merely post
        // the paint for later.
        view.viewport()->repaint();
        // The sample is taken before events are handled, so the work of pictures arriving falls
        // outside it.
        cold.push_back(bench::msSince(t0));
        QApplication::processEvents();
        ++r.pages;
    }
    for (int i = 0; i < 20; ++i) {
        // Whole-number division: a maximum of 1005 gives steps of 50, so the stops run from 0 to
        // 950 and leave out the very end.
        bar->setValue(bar->maximum() / 20 * i);
        // This untimed paint asks for the pictures of the new page; settle() then gives them up to
        // three seconds, and the five repaints after that are timed. 20 stops make 100 samples.
        view.viewport()->repaint();
        settle(3000);
        for (int k = 0; k < 5; ++k) {
            const auto t0 = std::chrono::steady_clock::now();
            view.viewport()->repaint();
            warm.push_back(bench::msSince(t0));
        }
    }
    r.cold = bench::stats(cold);
    r.warm = bench::stats(warm);
    return r;
}

// The worst sample is judged first: a worst of 14 ms is OK, a worst of 30 with a median of 5 is
// "median OK", and a median of 18 is MISSED.
void report(const char* what, const Result& r) {
    std::printf("  %s, %d pages (peak of the process so far %ld MB)\n", what, r.pages, bench::peakRssMb());
    std::printf("    %-40s median %6.2f ms   worst %6.2f ms   %s\n", "scroll one page + paint (pictures coming)",
                r.cold.median, r.cold.max, r.cold.max < 16 ? "OK" : (r.cold.median < 16 ? "median OK" : "MISSED"));
    std::printf("    %-40s median %6.2f ms   worst %6.2f ms   %s\n", "repaint with every picture in", r.warm.median,
                r.warm.max, r.warm.max < 16 ? "OK" : (r.warm.median < 16 ? "median OK" : "MISSED"));
}
} // namespace

// Sets up server, records and index first, then measures the first paint, the scrolling and the
// search keystrokes, with memory read before and after. The verdicts are printed and do not affect
// the exit code, which is 1 just when the dev server fails to start.
int main(int argc, char** argv) {
    // Must come before QApplication, which reads the variable when it is built. A platform chosen
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared ahead of the server so that the folders outlive it; they are deleted when main()
    // returns.
    QTemporaryDir dataDir, cacheDir;
    ImageCache::instance().setCacheDirectory(cacheDir.path());

    DevServerOptions opts;
    opts.dataDir = dataDir.path();
    opts.movies = kMovies;
    opts.channels = kChannels;
    opts.series = 1;
    DevServer server(opts);
    if (!server.start()) {
        std::fprintf(stderr, "bench_views: the dev server did not start\n");
        return 1;
    }
    const QString base = server.baseUrl();

    // The fixed seed repeats the same records in each run of one build. Channels draw from the
    // same generator after the movies, so one more draw per movie changes the channels too. The
    // order in which the constructor arguments below draw is up to the compiler.
    std::mt19937 rng(11);
    ContentList movies;
    movies.reserve(kMovies);
    for (int i = 0; i < kMovies; ++i) {
        // Movies are numbered after the channels: i = 0 gives 20001 and the last one 170000. The
        // id is part of the picture's address, so it has to agree with the channel count given to
        // the server.
        const QString id = QString::number(kChannels + 1 + i);
        movies.append(std::make_shared<ContentModel>(
            id, QString::number(rng() % 40), QStringLiteral("Movie title number %1 of the night").arg(i),
            base + QStringLiteral("/images/movie/") + id + QStringLiteral(".png"),
            QString::number((rng() % 100) / 10.0), QString(), QString::number(1600000000 + rng() % 100000000),
            QString(), QString(), rng() % 7 == 0, rng() % 5 == 0, (rng() % 4 == 0) ? (rng() % 100) / 100.0 : 0.0));
    }
    ChannelList channels;
    channels.reserve(kChannels);
    for (int i = 0; i < kChannels; ++i) {
        const QString id = QString::number(i + 1);
        channels.append(std::make_shared<ChannelModel>(
            id, QStringLiteral("Channel %1 HD").arg(i),
            base + QStringLiteral("/images/channel/") + id + QStringLiteral(".png"), QString(), QString(),
            QString::number(rng() % 30), QString(), rng() % 9 == 0, false));
    }
    // The rows it returns are positions in movies, and the model resolves them against its own
    // records. Index and model must therefore be made from the same list in the same order.
    ContentIndex index(movies);
    index.prepareOrders();
    std::printf("bench_views: %d posters in a 960 × 620 grid, %d channels in a 400 × 620 list\n", kMovies, kChannels);
    // Read once the records and the index exist, so the later difference leaves them out.
    const double rssBefore = bench::rssMbExact();

    // The content screen's grid pane (three quarters of 1280) in the normal layout.
    auto t0 = std::chrono::steady_clock::now();
    // The model is declared before the view, so the view is destroyed first and does not outlive
    // what it shows.
    MovieModel movieModel;
    movieModel.setRecords(movies);
    VirtualGridView grid;
    grid.setPosterGrid(false);
    grid.setItemDelegate(new PosterDelegate(&grid));
    grid.setModel(&movieModel);
    grid.resize(960, 620);
    // Needed before repaint(), which does nothing on a hidden widget.
    grid.show();
    grid.viewport()->repaint();
    std::printf("  grid: model + first layout + first paint of %d cells: %.1f ms\n", kMovies, bench::msSince(t0));

    t0 = std::chrono::steady_clock::now();
    ChannelListModel channelModel;
    channelModel.setRecords(channels);
    VirtualListView list;
    list.setRowSize(QSize(400, 56));
    list.setItemDelegate(new ChannelDelegate(&list));
    list.setModel(&channelModel);
    list.resize(400, 620);
    list.show();
    list.viewport()->repaint();
    std::printf("  list: model + first layout + first paint of %d rows: %.1f ms\n", kChannels, bench::msSince(t0));
    // Before any picture is in: what the models and the laid-out views hold.
    std::printf("  memory the two models and views add: %.1f MB\n", bench::rssMbExact() - rssBefore);
    // Placed after the memory figure, so that the pictures asked for by the first paints do not
    // count in it.
    settle(3000);

    // --keystrokes: only search keystrokes on the grid, many times (for perf record).
    if (QApplication::arguments().contains(QStringLiteral("--keystrokes"))) {
        // Even runs show the full list and odd runs the matches of "number 1", so each call
        // changes the text. This mode ends the program before the scroll passes.
        for (int run = 0; run < 300; ++run) {
            movieModel.setRows(index.filterAndSortRows(
                QStringLiteral("all"), run % 2 ? QStringLiteral("number 1") : QString(), ContentSort::AToZ));
            grid.doItemsLayout();
            grid.viewport()->repaint();
            QApplication::processEvents();
        }
        return 0;
    }
    const Result g = scrollPages(grid, 400);
    report("poster grid", g);
    const Result l = scrollPages(list, 400);
    report("channel list", l);

    // A search keystroke: new rows from the index, one reset, the grid laid
    // out again and painted.
    std::vector<double> swap, filterPart, resetPart, paintPart;
    // Neighbouring texts differ, also from "title" back to "n" in the next round, so no call
    // repeats the text before it. The empty text brings back the whole list, the largest layout.
    // Three rounds of ten give 30 samples.
    const char* searches[] = {"n", "ni", "nig", "nigh", "night", "number 1", "number 12", "", "7", "title"};
    for (int run = 0; run < 3; ++run)
        for (const char* s : searches) {
            const auto t1 = std::chrono::steady_clock::now();
            std::vector<int> rows =
                index.filterAndSortRows(QStringLiteral("all"), QString::fromLatin1(s), ContentSort::AToZ);
            filterPart.push_back(bench::msSince(t1));
            const auto t2 = std::chrono::steady_clock::now();
            // rows is moved into the model and must not be read after this.
            movieModel.setRows(std::move(rows));
            grid.doItemsLayout(); // every row laid out, as the next frame would
            resetPart.push_back(bench::msSince(t2));
            const auto t3 = std::chrono::steady_clock::now();
            grid.viewport()->repaint();
            paintPart.push_back(bench::msSince(t3));
            // Measured from t1, so the total covers the three parts and the small gaps between
            // them.
            swap.push_back(bench::msSince(t1));
            QApplication::processEvents();
        }
    const bench::Stats sw = bench::stats(swap);
    std::printf("  search keystroke (filter + sort + rows swapped + grid painted): median %.2f ms, "
                "worst %.2f ms, peak %ld MB   %s\n",
                sw.median, sw.max, bench::peakRssMb(), sw.median < 16 ? "OK" : "MISSED");
    // Each median is taken on its own, so the three need not add up to the total's. With filter
    // times 1, 2, 9 and paint times 9, 2, 1, both medians are 2, yet the sums 10, 4, 10 have a
    // median of 10.
    std::printf("    of which filter + sort %.2f ms, rows swapped + layout %.2f ms, paint %.2f ms (medians)\n",
                bench::stats(filterPart).median, bench::stats(resetPart).median, bench::stats(paintPart).median);

    // Lets the pictures of the last keystroke arrive before memory is read again.
    settle(3000);
    const double rssAfter = bench::rssMbExact();
    // Pictures are bounded by the cache (decoded and encoded); the dev
    // server keeps its own picture store in this process too.
    std::printf("  with pictures and the in-process server: %.1f MB (RSS %.1f -> %.1f MB; "
                "peak %ld MB)\n",
                rssAfter - rssBefore, rssBefore, rssAfter, bench::peakRssMb());
    std::printf("  downloads: %d started, at most %d in flight (bound %d)\n", ImageCache::instance().downloadsStarted(),
                ImageCache::instance().peakDownloadsInFlight(), ImageCache::instance().maxDownloads());
    return 0;
}
