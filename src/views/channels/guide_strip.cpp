/*
 * Shows a short column of programme lines that acts as one stop for the keys. Its owner pushes the
 * guide in through showGuide, which rebuilds the lines only when a stored snapshot differs from
 * the new state. OK leaves as the activated signal, and the focus frame is painted from what
 * FocusNav reports.
 */
#include "views/channels/guide_strip.h"

#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/focus_nav.h"
#include "ui/labels.h"
#include "ui/loading_widget.h"
#include "views/channels/program_item.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

GuideStrip::GuideStrip(QWidget* parent) : QWidget(parent), lines_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("guideStrip"));
    // A stop for the keys between the preview and the favourite button: OK
    // opens the whole guide (catch-up).
    setFocusPolicy(Qt::StrongFocus);
    lines_->setContentsMargins(4, 4, 4, 4);
    lines_->setSpacing(0);
}

bool GuideStrip::event(QEvent* e) {
    // The frame depends on who holds the highlight, so a change of holder must repaint the strip.
    if (e->type() == FocusNav::highlightEvent()) update();
    return QWidget::event(e);
}

void GuideStrip::paintEvent(QPaintEvent*) {
    if (!FocusNav::isHolder(this)) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::orange, 2));
    p.setBrush(AppColors::white(0.08));
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
}

void GuideStrip::keyPressEvent(QKeyEvent* e) {
    // A held key emits once: its auto-repeats fall through to ignore() like other keys.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !e->isAutoRepeat()) {
        Q_EMIT activated();
        e->accept();
        return;
    }
    e->ignore(); // the arrows move on
}

void GuideStrip::showGuide(const ChannelModel* channel, const ProgramList& programs, const ProgramPtr& current,
                           bool settled) {
    const Shown shown{channel, current.get(), programs.size(), settled};
    // shown_ is empty before the first call, so that call builds even for a null channel and no
    // programmes.
    if (shown_ && *shown_ == shown) return;
    shown_ = shown;
    // takeAt gives up only the layout item, so its widget is deleted too; for the stretch widget()
    // is null, which delete accepts.
    while (QLayoutItem* item = lines_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (programs.isEmpty()) {
        // An M3U playlist has no guide; a panel's answer may hold none either.
        if (settled) {
            auto* none = makeLabel(getText(QStringLiteral("no_guide"), QStringLiteral("No programme guide")),
                                   AppFonts::titleSmall(), AppColors::white(0.6));
            none->setObjectName(QStringLiteral("noGuide"));
            lines_->addWidget(none);
        } else {
            auto* waiting = new LoadingWidget(30);
            waiting->setObjectName(QStringLiteral("guideLoading"));
            lines_->addWidget(waiting, 0, Qt::AlignLeft);
        }
        lines_->addStretch(1);
        return;
    }
    // With 10 programmes and current at 8, end is min(12, 10), so two lines show. A current not in
    // the list gives -1, raised to 0.
    const qsizetype k = qMax<qsizetype>(0, programs.indexOf(current));
    const qsizetype end = qMin<qsizetype>(k + 4, programs.size());
    for (qsizetype i = k; i < end; ++i)
        lines_->addWidget(new ProgramItem(programs[i], true, i == k, {}));
    lines_->addStretch(1);
}
