/*
 * Builds one row from a programme's text fields. Both timestamps go through seconds(), and one
 * that does not parse gives no badge or an empty start, not an error. The badge is decided once,
 * by the clock at construction; nothing here takes it away when the programme ends.
 */
#include "widgets/program_info.h"

#include "ui/app_fonts.h"
#include "ui/labels.h"
#include "ui/ui_util.h"
#include "widgets/normal_btn.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QLabel* label(const QString& text, const QFont& font) {
    auto* l = plainLabel(text);
    l->setFont(font);
    setTextColor(l, Qt::white);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return l;
}

// Surrounding spaces are allowed, but empty text or "12.5" fails. A failure leaves 0 in out, which
// is also a valid time, so callers must test the result.
bool seconds(const QString& text, qint64* out) {
    bool ok = false;
    *out = text.trimmed().toLongLong(&ok);
    return ok;
}
} // namespace

// Both ends are exclusive: with start 1000 and stop 2000, only 1001 to 1999 count. A programme
// begun before local midnight stops being live at midnight, even if still running.
bool ProgramInfo::isLive(const ProgramModel& program, const QDateTime& now) {
    qint64 start = 0, stop = 0;
    if (!seconds(program.startTimestamp, &start) || !seconds(program.stopTimestamp, &stop)) return false;
    const QDateTime startTime = QDateTime::fromSecsSinceEpoch(start);
    const qint64 n = now.toSecsSinceEpoch();
    return startTime.toLocalTime().date() == now.toLocalTime().date() && start < n && n < stop;
}

QString ProgramInfo::titleText(const ProgramModel& program) {
    // Strict decoding, so that a plain title with spaces or accents is refused and shown as is,
    // not turned into garbage; "TmV3cw==" gives "News".
    const auto decoded =
        QByteArray::fromBase64Encoding(program.title.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || program.title.isEmpty()) return program.title;
    return QString::fromUtf8(*decoded);
}

QString ProgramInfo::startText(const ProgramModel& program) {
    qint64 start = 0;
    if (!seconds(program.startTimestamp, &start)) return {};
    return UiUtil::getTimeFormat().format(QDateTime::fromSecsSinceEpoch(start));
}

ProgramInfo::ProgramInfo(const ProgramModel& program, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("programInfo"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (isLive(program, QDateTime::currentDateTime())) {
        auto* live = new NormalBtn({.title = QStringLiteral("Live"),
                                    .width = 40,
                                    .height = 17,
                                    .radius = 4,
                                    .color = Qt::red,
                                    .borderColor = Qt::red,
                                    .textStyle = AppFonts::withSize(AppFonts::bodySmall(), 10)});
        live->setObjectName(QStringLiteral("liveBadge"));
        // The badge borrows the button's looks only: it takes neither focus nor clicks.
        live->setFocusPolicy(Qt::NoFocus);
        live->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(live);
        row->addSpacing(5);
    }
    auto* start = label(startText(program), AppFonts::withSize(AppFonts::bodyMedium(), 15));
    start->setObjectName(QStringLiteral("programStart"));
    // An empty start still fills its 80 pixels, so the title does not move left.
    start->setFixedWidth(80);
    row->addWidget(start);
    auto* title = label(titleText(program), AppFonts::withSize(AppFonts::bodyLarge(), 17));
    title->setObjectName(QStringLiteral("programTitle"));
    row->addWidget(title);
}
