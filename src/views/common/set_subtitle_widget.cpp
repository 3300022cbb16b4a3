/*
 * Lets the user pick one row from a list of captions and hands the choice back through the
 * enclosing dialog. Each row's click goes to choose, which stores the index in chosen_ and redraws
 * the check marks; OK then reads chosen_, closes the dialog with it and calls confirm. On the
 * first show, a scroll is put off until the rows have been laid out, so that it can use their real
 * positions.
 */
#include "views/common/set_subtitle_widget.h"

#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/ui_util.h"
#include "widgets/check_item.h"
#include "widgets/normal_btn.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kScrollMs = 300;

// Walks up from the widget itself to the nearest DialogVeil and ends that one only. When the
// widget is not inside a dialog, nothing happens.
void finishDialogOf(QWidget* w, int result) {
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* veil = qobject_cast<DialogVeil*>(p)) {
            veil->finish(result);
            return;
        }
    }
}
} // namespace

SetSubtitleWidget::SetSubtitleWidget(const QStringList& captions, int currentIndex, std::function<void(int)> confirm,
                                     QWidget* parent)
    : QWidget(parent), chosen_(currentIndex) {
    setObjectName(QStringLiteral("setSubtitleWidget"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 5, 0, 0);
    col->setSpacing(10);

    list_ = new QScrollArea;
    list_->setObjectName(QStringLiteral("trackList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setWidgetResizable(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* inner = new QWidget;
    auto* rowsCol = new QVBoxLayout(inner);
    rowsCol->setContentsMargins(0, 0, 0, 0);
    rowsCol->setSpacing(0);
    for (int i = 0; i < captions.size(); ++i) {
        auto* row = new CheckItem(
            {.title = captions[i], .checked = i == chosen_, .color = AppColors::amber, .action = [this, i] {
                 choose(i);
             }});
        rows_.append(row);
        rowsCol->addWidget(row);
    }
    // Takes up the spare height, so a short list keeps its rows together at the top.
    rowsCol->addStretch(1);
    list_->setWidget(inner);
    col->addWidget(list_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 5, 0);
    buttons->setSpacing(15);
    buttons->addStretch(1);
    const auto button = [](const QString& title, std::function<void()> action) {
        auto* b = new NormalBtn({.title = title.toUpper(),
                                 .width = 150,
                                 .height = 40,
                                 .radius = 4,
                                 .color = AppColors::buttonGrey,
                                 .borderColor = AppColors::buttonGrey,
                                 .action = std::move(action)});
        return b;
    };
    auto* ok = button(getText(QStringLiteral("ok"), QStringLiteral("OK")), [this, confirm] {
        // Copied before the dialog closes, so confirm receives the row without reading the widget
        // again.
        const int chosen = chosen_;
        finishDialogOf(this, chosen);
        if (confirm) confirm(chosen);
    });
    ok->setObjectName(QStringLiteral("okButton"));
    auto* cancel =
        button(getText(QStringLiteral("cancel"), QStringLiteral("Cancel")), [this] { DialogVeil::closeFor(this); });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    col->addLayout(buttons);
}

// An index outside the list leaves the choice as it was. Otherwise every row is set anew, which
// unchecks the previous one.
void SetSubtitleWidget::choose(int index) {
    if (index < 0 || index >= rows_.size()) return;
    chosen_ = index;
    for (int i = 0; i < rows_.size(); ++i)
        rows_[i]->setChecked(i == chosen_);
}

// Rows 0 to 7 need no scroll and give 0; row 8 gives 5 and row 12 gives 9.
int SetSubtitleWidget::firstScrollTarget() const { return chosen_ > 7 ? chosen_ - 3 : 0; }

void SetSubtitleWidget::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (laidOut_) return;
    laidOut_ = true;
    QPointer<SetSubtitleWidget> self = this;
    // A zero timer fires once control is back in the event loop; before that, the rows' positions
    // and the scroll range may not be settled. laidOut_ keeps later shows from scrolling again.
    QTimer::singleShot(0, this, [self] {
        if (self) self->afterFirstLayout();
    });
}

void SetSubtitleWidget::afterFirstLayout() {
    // A long list opens with the chosen row in sight, three rows below the top.
    if (chosen_ <= 7) return;
    const int target = firstScrollTarget();
    // Guards against a current index beyond the captions, for which no row exists.
    if (target >= rows_.size()) return;
    QScrollBar* bar = list_->verticalScrollBar();
    auto* anim = new QPropertyAnimation(bar, "value", this);
    anim->setDuration(kScrollMs);
    anim->setStartValue(bar->value());
    // Near the end of the list the target row cannot reach the top, so the scroll stops at the
    // bar's maximum.
    anim->setEndValue(qMin(rows_[target]->y(), bar->maximum()));
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
