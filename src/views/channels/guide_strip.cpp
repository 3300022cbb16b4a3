#include "views/channels/guide_strip.h"

#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"
#include "ui/loading_widget.h"
#include "views/channels/program_item.h"

#include <QLabel>
#include <QVBoxLayout>

GuideStrip::GuideStrip(QWidget* parent) : QWidget(parent), lines_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("guideStrip"));
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(0);
}

void GuideStrip::showGuide(const ChannelModel* channel, const ProgramList& programs, const ProgramPtr& current,
                           bool settled) {
    const Shown shown{channel, current.get(), programs.size(), settled};
    if (shown_ && *shown_ == shown) return;
    shown_ = shown;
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
    const qsizetype k = qMax<qsizetype>(0, programs.indexOf(current));
    const qsizetype end = qMin<qsizetype>(k + 4, programs.size());
    for (qsizetype i = k; i < end; ++i)
        lines_->addWidget(new ProgramItem(programs[i], true, i == k, {}));
    lines_->addStretch(1);
}
