/*
 * Flattens a channel's guide into rows of one kind, once, in the constructor. rows_ leads from a
 * row to its guide index and rowOfProgram_ leads back; the other methods just look things up in
 * them. Nothing rebuilds the tables, so they hold only while the guide keeps its length and order.
 */
#include "views/channels/program_list_model.h"

#include "views/channels/program_item.h"

#include <QDateTime>

namespace channels {

namespace {
// The local day of a start time, remembered while the starts that follow
// fall inside it (guides are in order: one conversion per day).
class LocalDays {
public:
    QDate dayOf(qint64 secs) {
        // The range takes in start_ but not end_. While both are 0 it matches nothing, so the
        // first call always converts.
        if (secs >= start_ && secs < end_) return day_;
        day_ = QDateTime::fromSecsSinceEpoch(secs).date();
        start_ = QDateTime(day_, QTime(0, 0)).toSecsSinceEpoch();
        // The next midnight is asked for, not computed as start_ + 86400, because a day on which
        // the clocks change is shorter or longer than that.
        end_ = QDateTime(day_.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
        // A day that cannot be bounded (far dates): convert every time.
        if (start_ > secs || end_ <= secs) start_ = end_ = 0;
        return day_;
    }

private:
    QDate day_;
    qint64 start_ = 0, end_ = 0;
};

// A start time as QString::toLongLong reads it; plain digits (what guides
// hold) are read here, without toLongLong's locale machinery on every row.
qint64 secondsOf(const QString& text, bool* ok) {
    const qsizetype n = text.size();
    const QChar* c = text.constData();
    const qsizetype from = n > 0 && c[0] == QLatin1Char('-') ? 1 : 0;
    // Eighteen digits always fit a qint64, so the loop needs no overflow check. Empty text, a lone
    // minus and longer numbers go to toLongLong.
    if (n - from < 1 || n - from > 18) return text.toLongLong(ok);
    qint64 v = 0;
    for (qsizetype i = from; i < n; ++i) {
        // Unsigned on purpose: a character below '0' wraps round to a huge value, so one
        // comparison rejects both sides of the digit range.
        const unsigned d = unsigned(c[i].unicode()) - '0';
        if (d > 9) return text.toLongLong(ok);
        v = v * 10 + qint64(d);
    }
    *ok = true;
    return from ? -v : v;
}
} // namespace

ProgramListModel::ProgramListModel(ChannelPtr channel, QObject* parent)
    : QAbstractListModel(parent), channel_(std::move(channel)) {
    const ::ProgramList* programs = channel_ && channel_->programs ? &*channel_->programs : nullptr;
    if (!programs) return;
    const QString currentId = channel_->currentProgram ? channel_->currentProgram->id : QString();
    // The 64 spare rows are room for 32 day headers at two rows each; more than that merely
    // reallocates.
    rows_.reserve(size_t(programs->size()) + 64);
    // Null entries of the guide get no row and keep this -1.
    rowOfProgram_.assign(size_t(programs->size()), -1);
    LocalDays days;
    QDate previous;
    bool first = true;
    for (int i = 0; i < programs->size(); ++i) {
        const ProgramPtr& p = programs->at(i);
        if (!p) continue;
        bool ok = false;
        const qint64 start = secondsOf(p->startTimestamp, &ok);
        const QDate day = ok ? days.dayOf(start) : QDate(); // unreadable: a day of its own, ""
        // Two invalid dates compare equal, so neighbouring programmes with unreadable starts share
        // one header. That is also why first is needed: an unreadable opening day would equal the
        // still invalid previous.
        if (first || day != previous) {
            rows_.push_back({i, 1, false});
            rows_.push_back({i, 2, false});
        }
        first = false;
        previous = day;
        // Example: A and B on one day and C on the next give header, header, A, B, header, header,
        // C, so this table holds 2, 3, 6.
        rowOfProgram_[size_t(i)] = int(rows_.size());
        // Qt treats a null string and an empty one as equal; without the isNull test, a programme
        // with an empty id would count as on air when nothing is. If several share the id, each
        // row is marked but current_ keeps the first.
        const bool current = !currentId.isNull() && p->id == currentId;
        rows_.push_back({i, 0, current});
        if (current && current_ < 0) current_ = i;
    }
}

int ProgramListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

const ProgramModel* ProgramListModel::program(int row) const {
    if (row < 0 || row >= int(rows_.size())) return nullptr;
    return channel_->programs->at(rows_[size_t(row)].program).get();
}

int ProgramListModel::headerPart(int row) const {
    return row < 0 || row >= int(rows_.size()) ? 0 : rows_[size_t(row)].headerPart;
}

int ProgramListModel::rowOfProgram(int i) const {
    return i < 0 || i >= int(rowOfProgram_.size()) ? -1 : rowOfProgram_[size_t(i)];
}

QVariant ProgramListModel::data(const QModelIndex& index, int role) const {
    const ProgramModel* p = program(index.row());
    if (!p) return {};
    // A programme was found, so the row is known to be in range.
    const Row& r = rows_[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return r.headerPart ? ProgramItem::dayText(*p, QStringLiteral("yyyy-MM-dd")) : QVariant();
    case ProgramIndexRole:
        return r.program;
    case HeaderPartRole:
        return r.headerPart;
    case CurrentRole:
        return r.current;
    default:
        return {};
    }
}

QStringList ProgramListModel::dayHeaders() const {
    QStringList out;
    for (int row = 0; row < int(rows_.size()); ++row)
        if (rows_[size_t(row)].headerPart == 1) out << data(index(row), Qt::DisplayRole).toString();
    return out;
}

} // namespace channels
