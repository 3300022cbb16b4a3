// The programme guide of ContentRepository: a channel's listings from the
// panel, the panel's full guide when a channel's own is empty, and the M3U
// playlist's XMLTV guide.

#include "content_repository.h"

#include "records/json_text.h"
#include "records/url_text.h"
#include "repositories/content_repository_parts.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace json = boost::json;
using namespace JsonText;
using namespace ContentParts;

ProgramsAnswer ContentRepository::programsFromJson(const json::object& answer, qint64 nowSecs, qint64 offset) {
    ProgramsAnswer out;
    const auto* listings = answer.if_contains("epg_listings");
    if (!listings) return out;
    const json::array& list = listings->as_array();
    const QString pattern = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    auto seconds = [&](const json::object& o, std::string_view key) {
        const QString t = requiredText(o, key);
        const QDateTime dt = QDateTime::fromString(t, pattern);
        if (dt.isValid()) return dt.toMSecsSinceEpoch() / 1000 + offset;
        // A wall-clock time that this computer's clock skips (the hour a
        // daylight-saving change jumps over) has no local reading: read it
        // with the offset in force just before the jump, so the listings
        // stay in order instead of the whole guide being lost.
        const QDate date = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
        const QTime time = QTime::fromString(t.mid(11), QStringLiteral("HH:mm:ss"));
        if (!date.isValid() || !time.isValid() || t.size() != 19)
            throw RecordError("a guide time is not in the form yyyy-MM-dd HH:mm:ss");
        const QDateTime asUtc(date, time, Qt::UTC);
        const QDateTime before = asUtc.addSecs(-3 * 3600).toLocalTime();
        return asUtc.toSecsSinceEpoch() - before.offsetFromUtc() + offset;
    };
    ProgramList programs;
    programs.reserve(qsizetype(list.size()));
    for (const json::value& v : list) {
        json::object copy = v.as_object();
        const qint64 start = seconds(copy, "start");
        const qint64 stop = seconds(copy, "end");
        copy["start_timestamp"] = std::to_string(start);
        copy["stop_timestamp"] = std::to_string(stop);
        auto p = ProgramModel::fromJson(copy);
        if (!out.currentProgram && start < nowSecs && nowSecs < stop) out.currentProgram = p;
        programs.append(std::move(p));
    }
    out.programs = std::move(programs);
    return out;
}

QCoro::Task<ProgramsAnswer> ContentRepository::getPrograms(const QString& id) {
    if (selection_.isM3u) {
        const MatchedGuidePtr guide = guide_.current;
        if (!guide) co_return ProgramsAnswer();
        const int64_t now = guide_.now();
        // A channel may hold thousands of programmes: records are built off the UI thread.
        QFuture<GuideProgrammes> job =
            QtConcurrent::run([guide, id, now] { return GuideRepository::programmes(*guide, id, now); });
        co_return answerFrom(co_await job);
    }
    ProgramsAnswer panel = co_await panelPrograms(id);
    if (panel.programs && !panel.programs->isEmpty()) co_return panel;
    ProgramsAnswer fallback = co_await panelGuideFallback(id);
    co_return fallback.programs ? fallback : panel;
}

ProgramsAnswer ContentRepository::answerFrom(GuideProgrammes p) {
    ProgramsAnswer a;
    if (!p.programs.isEmpty()) a.programs = std::move(p.programs);
    a.currentProgram = std::move(p.current);
    return a;
}

void ContentRepository::usePanelChannels(ChannelList channels, LoadScopePtr scope) {
    panelGuide_ = PanelGuide{std::move(channels), std::move(scope), nullptr, false, false};
}

QCoro::Task<void> ContentRepository::loadPanelGuide() {
    if (!panelGuide_.tried && panelGuide_.scope && isCurrent(*panelGuide_.scope) && !panelGuide_.channels.isEmpty()) {
        panelGuide_.tried = true;
        panelGuide_.loading = true;
        const LoadScopePtr scope = panelGuide_.scope;
        const QString url = selection_.serverUrl + QStringLiteral("/xmltv.php?username=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(selection_.xtreamUsername)) +
                            QStringLiteral("&password=") +
                            QString::fromLatin1(QUrl::toPercentEncoding(selection_.xtreamPassword));
        // Named first: GCC 12 destroys braced temporaries of a co_await twice.
        const QStringList urls{url};
        std::function<bool()> wanted = [this, scope] { return isCurrent(*scope); };
        QCoro::Task<MatchedGuidePtr> loading = guide_.load(urls, panelGuide_.channels, scope->box, wanted);
        MatchedGuidePtr g = co_await loading;
            if (panelGuide_.scope == scope) {
            panelGuide_.loading = false;
            if (isCurrent(*scope)) panelGuide_.guide = std::move(g);
        }
        co_return;
    }
    // Asked while another caller reads it: wait for that read.
    const LoadScopePtr scope = panelGuide_.scope;
    while (panelGuide_.loading && panelGuide_.scope == scope && scope && isCurrent(*scope))
        co_await QCoro::sleepFor(std::chrono::milliseconds(100));
}

QCoro::Task<MatchedGuidePtr> ContentRepository::fullGuide() {
    // Copied into locals first: GCC 12 moves a member named by co_return
    // out of its object, and the repository would lose the guide it keeps.
    if (selection_.isM3u) {
        MatchedGuidePtr kept = guide_.current;
        co_return kept;
    }
    co_await loadPanelGuide();
    MatchedGuidePtr kept = panelGuide_.guide;
    co_return kept;
}

QCoro::Task<ProgramsAnswer> ContentRepository::panelGuideFallback(QString id) {
    co_await loadPanelGuide();
    const MatchedGuidePtr guide = panelGuide_.guide;
    if (!guide) co_return ProgramsAnswer();
    const int64_t now = guide_.now();
    QFuture<GuideProgrammes> job =
        QtConcurrent::run([guide, id, now] { return GuideRepository::programmes(*guide, id, now); });
    co_return answerFrom(co_await job);
}

QCoro::Task<ProgramsAnswer> ContentRepository::panelPrograms(QString id) {
    try {
        const QString url = selection_.xtreamApiUrl + QStringLiteral("&action=get_simple_data_table&stream_id=") +
                            UrlText::encodePart(id);
        const Response r = co_await get(url);
        if (!r.ok) co_return ProgramsAnswer();
        auto v = parseJson(std::string_view(r.body.constData(), size_t(r.body.size())));
        if (!v || !v->is_object()) co_return ProgramsAnswer();
        co_return programsFromJson(v->get_object(), QDateTime::currentSecsSinceEpoch(), selection_.serverTimeOffset);
    } catch (const std::exception&) {
        // One bad listing loses the whole guide, quietly.
        co_return ProgramsAnswer();
    }
}
