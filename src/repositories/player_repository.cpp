/*
 * Builds play addresses from the selected playlist's server and account, and edits the viewing
 * lists held in the storage's data box. Address building reads the selection and the stored live
 * format and changes nothing. A list update picks its key by kind, splits the stored text at
 * commas, changes the elements and writes the whole text back, and it reports false when no data
 * box is open.
 */
#include "player_repository.h"

#include "records/url_text.h"
#include "repositories/storage_repository.h"
#include "storage/box.h"

#include <QDateTime>

PlayerRepository::PlayerRepository(UtilRepository& util, StorageRepository& storage)
    : util_(util), storage_(storage) {}

// For live streams the extension argument is ignored. Any stored format other than "1" or "2", an
// unset one included, leaves the choice to the selection.
QString PlayerRepository::getPlayUrl(const QString& kind, const QString& id, const QString& extension) const {
    QString ext = extension;
    if (kind == QLatin1String("live")) {
        const QString format = storage_.getCoreData(QStringLiteral("stream-format"));
        if (format == QLatin1String("1")) ext = QStringLiteral("ts");
        else if (format == QLatin1String("2")) ext = QStringLiteral("m3u8");
        else ext = selection_.streamFormat;
    }
    return UrlText::streamUrl(selection_.serverUrl, kind, selection_.xtreamUsername, selection_.xtreamPassword, id, ext);
}

QString PlayerRepository::getProgramPlayUrl(const QString& streamId, const ProgramModel& program) const {
    const qint64 start = program.startTimestamp.toLongLong();
    const qint64 stop = program.stopTimestamp.toLongLong();
    // The start goes out as local wall-clock time to the minute, so the same programme gives
    // different text on machines in different time zones.
    const QString startText =
        QDateTime::fromSecsSinceEpoch(start).toLocalTime().toString(QStringLiteral("yyyy-MM-dd:HH-mm"));
    // Whole minutes, with the rest dropped: 5,430 seconds give 90.
    const qint64 minutes = (stop - start) / 60;
    return UrlText::timeshiftUrl(selection_.serverUrl, selection_.xtreamUsername, selection_.xtreamPassword, streamId,
                                 startText, minutes);
}

QString PlayerRepository::continueKey(ContentsType kind) {
    return kind == ContentsType::episod ? QStringLiteral("continue-watch-episods")
                                        : QStringLiteral("continue-watch-movies");
}

// Each update reads, changes and writes its list without yielding, so two
// updates of one list never interleave.

QCoro::Task<bool> PlayerRepository::watched(ContentsType kind, const QString& id) {
    const QString key = StorageRepository::watchedKey(kind);
    // A kind without a list counts as success, even when no box is open.
    if (key.isEmpty()) co_return true;
    if (!storage_.dataHive()) co_return false;
    QStringList list = storage_.getStringData(key).split(QLatin1Char(','));
    // An id already listed keeps its place, so the order is that of first viewing: "12," becomes
    // "15,12," after 15, and watching 12 again changes nothing.
    if (list.contains(id)) co_return true;
    list.insert(0, id);
    storage_.saveStringData(key, list.join(QLatin1Char(',')));
    co_return true;
}

QCoro::Task<bool> PlayerRepository::liked(ContentsType kind, const QString& id) {
    const QString key = StorageRepository::favoriteKey(kind);
    if (key.isEmpty()) co_return true;
    if (!storage_.dataHive()) co_return false;
    QStringList list = storage_.getStringData(key).split(QLatin1Char(','));
    // The result is true for adding and removing alike. Toggling 12 in ",12" leaves the single
    // empty element, stored as "".
    const qsizetype at = list.indexOf(id);
    if (at >= 0) list.removeAt(at);
    else list.append(id);
    storage_.saveStringData(key, list.join(QLatin1Char(',')));
    co_return true;
}

QCoro::Task<bool> PlayerRepository::saveToContinueWatching(ContentsType kind, const QString& id, double progress) {
    if (!storage_.dataHive()) co_return false;
    const QString key = continueKey(kind);
    // Two decimals are kept, so 0.456 is stored as 0.46.
    const QString entry = id + QLatin1Char('-') + QString::number(progress, 'f', 2);
    QStringList list = storage_.getStringData(key).split(QLatin1Char(','));
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString& e = list[i];
        // The id is what stands before the first dash, compared whole: id 1 does not match
        // "12-0.30". An element without a dash is compared as it is.
        if (e.left(e.indexOf(QLatin1Char('-')) < 0 ? e.size() : e.indexOf(QLatin1Char('-'))) == id) {
            list.removeAt(i);
            // One removal is enough, since each save removes the older entry before inserting its
            // own. Leaving at once also matters because the removal invalidates the element
            // reference.
            break;
        }
    }
    list.insert(0, entry);
    storage_.saveStringData(key, list.join(QLatin1Char(',')));
    co_return true;
}
