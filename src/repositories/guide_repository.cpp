/*
 * Turns guide addresses into a guide matched to a playlist's channels, and answers for one
 * channel's programmes from it. load first tries the copy in the box; failing that it reads the
 * addresses one by one, merges what came, stores the result and matches it. Decoding, encoding,
 * matching and the reading of local files run on worker threads, while the box is touched only
 * between the waits. After such a wait load asks again whether the result is wanted before it goes
 * on to use the box. Times stay unshifted until programmes applies a link's shift.
 */
#include "guide_repository.h"

#include "core/http_fetch.h"
#include "records/m3u_catchup.h"
#include "repositories/guide_cache.h"
#include "repositories/guide_feed.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"

#include <QCoroFuture>
#include <QDateTime>
#include <QFile>
#include <QFuture>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>
#include <cstdio>

namespace {

bool isWebAddress(const QString& a) {
    return a.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           a.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The text ends up as the failure given to GuideFeed::finish; an empty one means the feed is told
// of no download fault.
QString fetchFailure(FetchError e) {
    switch (e) {
    case FetchError::timedOut: return QStringLiteral("the download stalled");
    case FetchError::tooLarge: return QStringLiteral("the download is too large");
    case FetchError::status: return QStringLiteral("the server refused the guide");
    case FetchError::refused: return QString(); // the reader stopped it and says why
    case FetchError::connection: return QStringLiteral("the download broke off");
    case FetchError::none: return QString();
    }
    return QString();
}

size_t programmeCount(const KeptGuidePtr& g) { return g ? g->programmes.size() : 0; }

// Both arguments are taken by value and copied into the job, so the caller may drop or change its
// own while the worker runs.
QCoro::Task<MatchedGuidePtr> matchOffThread(KeptGuidePtr guide, ChannelList channels) {
    QFuture<MatchedGuidePtr> job = QtConcurrent::run([guide, channels] { return GuideMatch::match(guide, channels); });
    co_return co_await job;
}

} // namespace

GuideRepository::GuideRepository(QNetworkAccessManager* http)
    : now([] { return QDateTime::currentSecsSinceEpoch(); }), http_(http) {}

// With now at 1000000 and widen at 3600 the window runs from 910000 to 1608400. Widening both ends
// keeps the programmes that a shift in either direction moves into a channel's own window.
XmltvLimits GuideRepository::window(int64_t now, int64_t widen) {
    XmltvLimits l;
    l.from = now - keepBefore - widen;
    l.to = now + keepAfter + widen;
    return l;
}

KeptGuidePtr GuideRepository::readFile(const QString& path, GuideWanted wanted, XmltvLimits limits,
                                       XmltvCounts* counts) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return nullptr;
    XmltvReader reader(std::move(wanted), limits);
    std::vector<char> piece(1 << 20);
    for (;;) {
        const qint64 got = f.read(piece.data(), qint64(piece.size()));
        if (got < 0) {
            // A read error does not throw away what was parsed before it: the reader is told why
            // it stopped and the guide is still finished below.
            reader.stop(QStringLiteral("the file could not be read"));
            break;
        }
        if (got == 0 || !reader.feed(piece.data(), size_t(got))) break;
    }
    auto guide = std::make_shared<const KeptGuide>(reader.finish());
    if (counts) *counts = reader.counts();
    return guide;
}

QCoro::Task<KeptGuidePtr> GuideRepository::read(QNetworkAccessManager* http, QString address, GuideWanted wanted,
                                                XmltvLimits limits, XmltvCounts* counts) {
    if (!isWebAddress(address)) {
        // The worker writes through counts, so whatever it points to must live until this task has
        // completed.
        QFuture<KeptGuidePtr> job = QtConcurrent::run([address, wanted, limits, counts] {
            return readFile(address, wanted, limits, counts);
        });
        co_return co_await job;
    }
    GuideFeed feed(std::move(wanted), limits);
    FetchLimits fetchLimits;
    fetchLimits.maxBytes = FetchSize::catalogue;
    FetchSink sink;
    // The sink refers to feed by reference. That holds because feed lives in this coroutine's
    // frame and the fetch is awaited to its end before the frame goes away.
    sink.take = [&feed](const char* data, qsizetype size) { return feed.push(data, size); };
    sink.ready = [&feed] { return feed.ready(); };
    sink.takesGzip = true; // the reader inflates on its own thread
    const FetchHeadCheck noHeadCheck;
    QCoro::Task<FetchResult> fetching = httpFetch(http, QUrl(address), std::nullopt, fetchLimits, noHeadCheck, sink);
    const FetchResult r = co_await fetching;
    QString failure = r.ok() ? QString() : fetchFailure(r.error);
    // Nothing arrived at all: there is no guide, not an empty one.
    // An error status is the server's answer, not a guide.
    const bool nothing = r.error == FetchError::status ||
                         (!r.ok() && feed.pushed() == 0 && r.error != FetchError::refused);
    // Awaited even when the guide is dropped just below: it ends the reader's input, and the
    // counts are final only once the reader is through.
    KeptGuidePtr guide = co_await feed.finish(failure);
    if (counts) *counts = feed.counts();
    if (nothing) co_return KeptGuidePtr();
    co_return guide;
}

KeptGuidePtr GuideRepository::merge(const std::vector<KeptGuidePtr>& guides) {
    std::vector<KeptGuidePtr> present;
    for (const KeptGuidePtr& g : guides)
        if (g) present.push_back(g);
    if (present.empty()) return nullptr;
    // A single guide is shared as it is, without copying its programmes and texts.
    if (present.size() == 1) return present.front();
    auto out = std::make_shared<KeptGuide>();
    QSet<QString> seen;
    for (const KeptGuidePtr& g : present) {
        if (out->stoppedAt.isEmpty()) out->stoppedAt = g->stoppedAt;
        for (const KeptChannel& c : g->channels) {
            // The whole channel is skipped, programmes included, so the order of the guides
            // decides which one wins. Ids are compared exactly here, not by guideKey.
            if (seen.contains(c.id)) continue;
            seen.insert(c.id);
            KeptChannel copy = c;
            // Positions in the old guide mean nothing in the merged one. If 300 programmes are
            // already there, this channel's run starts at 300, and its programmes must follow
            // without a gap.
            copy.first = uint32_t(out->programmes.size());
            for (auto* p = g->begin(c); p != g->end(c); ++p) {
                KeptProgramme q = *p;
                // Taken before the append, so it points at the start of the text about to be
                // added: with 5000 bytes in the pool the text begins at 5000.
                q.text = uint32_t(out->pool.size());
                out->pool.append(g->pool, p->text, p->textSize);
                out->programmes.push_back(q);
            }
            out->channels.push_back(std::move(copy));
        }
    }
    return out;
}

GuideProgrammes GuideRepository::programmes(const MatchedGuide& matched, const QString& channelId, int64_t now) {
    GuideProgrammes out;
    if (!matched.guide) return out;
    const auto link = matched.links.constFind(channelId);
    // The link's index is checked against the guide before use; an unknown channel and an index
    // past the end both give an empty answer.
    if (link == matched.links.constEnd() || link->kept >= matched.guide->channels.size()) return out;
    const KeptGuide& g = *matched.guide;
    const KeptChannel& c = g.channels[link->kept];
    out.programs.reserve(qsizetype(c.count));
    const int64_t shift = link->shift;
    int index = -1;
    for (auto* p = g.begin(c); p != g.end(c); ++p) {
        // Everything from here on uses shifted times: the window test, the archive test, the
        // record and the one on air. With a shift of 3600 a programme listed for 10:00 counts as
        // starting at 11:00.
        const int64_t start = p->start + shift;
        const int64_t stop = p->stop + shift;
        // The guide was kept for the widest shift; this channel's own window is narrower.
        if (stop <= now - keepBefore || start >= now + keepAfter) continue;
        // Counted after the window test, so the ids run from 0 without gaps over the programmes
        // returned.
        ++index;
        const std::string_view title = g.texts(*p).title;
        // Titles travel Base64, as a panel sends them.
        const QByteArray encoded =
            QByteArray::fromRawData(title.data(), qsizetype(title.size())).toBase64();
        const bool archive = M3uCatchup::hasArchive(link->extras.get(), start, stop, now);
        auto programme = std::make_shared<ProgramModel>(QString::number(index), QString::fromLatin1(encoded),
                                                        QString::number(start), QString::number(stop), archive);
        if (!out.current && start < now && now < stop) out.current = programme;
        out.programs.append(std::move(programme));
    }
    return out;
}

QCoro::Task<MatchedGuidePtr> GuideRepository::load(QStringList urls, ChannelList channels, Box* box,
                                                   std::function<bool()> wanted) {
    // The box belongs to the playlist the guide is loaded for; it may be closed
    // (another playlist chosen, the app closing) while a download runs.
    const QPointer<Box> boxAlive(box);
    auto stillWanted = [&wanted, &boxAlive, box] { return (!box || boxAlive) && (!wanted || wanted()); };
    // Read once, before any wait, so the window, the age test and the stored fetch time all rest
    // on the same moment however long the downloads take.
    const int64_t t = now();
    const XmltvLimits limits = window(t, GuideMatch::widestShift(channels));
    std::optional<CachedGuide> cached;
    // Without a box nothing is looked up or stored, and the addresses are read each time.
    const BoxValue stored = box ? box->value(QString::fromLatin1(GuideCache::boxKey)) : BoxValue();
    if (!stored.isEmpty()) {
        QFuture<std::optional<CachedGuide>> readJob = QtConcurrent::run([stored, limits] {
            const QByteArray text = stored.utf8();
            return GuideCache::decode(std::string_view(text.constData(), size_t(text.size())), limits.from,
                                      limits.to);
        });
        cached = co_await readJob;
    }
    if (!stillWanted()) co_return MatchedGuidePtr();
    // The addresses must be equal in order too, since merge depends on it. An age of 43199 seconds
    // is still fresh, 43200 is not, and a fetch time ahead of the clock never is.
    const bool fresh = cached && cached->urls == urls && cached->fetchedAt <= t && t - cached->fetchedAt < refreshAfter;
    // Only the guide is cached, not the links, so it is matched anew to the channels as they are
    // now.
    if (fresh) co_return co_await matchOffThread(cached->guide, channels);
    if (urls.isEmpty()) co_return MatchedGuidePtr();

    const GuideWanted keep = GuideMatch::wanted(channels);
    std::vector<KeptGuidePtr> read;
    for (const QString& url : urls) {
        KeptGuidePtr one = co_await GuideRepository::read(http_, url, keep, limits);
        if (!stillWanted()) co_return MatchedGuidePtr();
        if (one && !one->stoppedAt.isEmpty()) std::printf("guide: %s\n", qPrintable(one->stoppedAt));
        // A null guide is pushed as well; merge passes over it, so one dead address does not spoil
        // the others.
        read.push_back(std::move(one));
    }
    KeptGuidePtr guide = merge(read);
    // Nothing new could be read: the copy in the box, however old, is better than none.
    if (programmeCount(guide) == 0 && cached && programmeCount(cached->guide) > 0)
        co_return co_await matchOffThread(cached->guide, channels);
    if (!guide) co_return MatchedGuidePtr();
    if (box) {
        QFuture<QByteArray> encodeJob =
            QtConcurrent::run([guide, t, urls] { return GuideCache::encode(*guide, t, urls); });
        const QByteArray text = co_await encodeJob;
        if (!stillWanted()) co_return MatchedGuidePtr();
        // The check just above makes sure that a box given to load still exists here, with no wait
        // in between.
        StorageRepository::saveUtf8Data(boxAlive.data(), QString::fromLatin1(GuideCache::boxKey), text);
    }
    co_return co_await matchOffThread(guide, channels);
}
