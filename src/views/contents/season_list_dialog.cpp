/*
 * Lists season titles as buttons in a small dialog and closes it with the row chosen. SeasonRow
 * paints each row, taking its highlight from the pointer or from the keyboard's current row.
 * Clicks and key activation both end in choose, which reports one result through finishDialogFor.
 */
#include "views/contents/season_list_dialog.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/dialog_veil.h"
#include "ui/record_delegate.h"
#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "widgets/dialog_result.h"

#include <QPainter>
#include <QPainterPath>
#include <QStringListModel>

namespace {
constexpr int kButtonWidth = 250;
constexpr int kButtonHeight = 40;
constexpr int kGap = 15;

// One season as the outlined button the dialog's other lists use: orange
// while hovered or current under the keyboard.
class SeasonRow : public RecordDelegate {
public:
    using RecordDelegate::RecordDelegate;

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The row is 55 high with the gap, and the button fills its top 40. The half-pixel inset
        // centres the 1-pixel outline on whole pixels.
        const QRectF box = QRectF(option.rect.left(), option.rect.top(), option.rect.width(), kButtonHeight)
                               .adjusted(0.5, 0.5, -0.5, -0.5);
        // The keyboard's current row is lit as a hovered one: one highlight.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const bool focused = view && view->hasFocus() && view->currentIndex() == index;
        const qreal hover = focused ? 1.0 : hoverValue(option, index);
        p->save();
        p->setClipRect(option.rect, Qt::IntersectClip);
        p->setRenderHint(QPainter::Antialiasing);
        QColor fill = AppColors::orange;
        // Hover scales the fill's opacity, so at 0 just the white outline and the title remain.
        fill.setAlphaF(fill.alphaF() * hover);
        p->setPen(QPen(Qt::white, 1));
        p->setBrush(fill);
        p->drawRoundedRect(box, 6, 6);
        p->setFont(AppFonts::bodyMedium());
        p->setPen(Qt::white);
        const QRectF text = box.adjusted(8, 0, -8, 0);
        // The metrics come from the painter, so its font must be set before the title is elided.
        p->drawText(text, Qt::AlignCenter | Qt::TextSingleLine,
                    p->fontMetrics().elidedText(index.data().toString(), Qt::ElideRight, int(text.width())));
        p->restore();
    }
};
} // namespace

SeasonListDialog::SeasonListDialog(const QStringList& titles, int current, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("seasonListDialog"));
    setFixedSize(300, 300);
    list_ = new VirtualListView(this);
    list_->setObjectName(QStringLiteral("seasonList"));
    // A left edge of 25 centres the 250-wide list in the 300-wide dialog.
    list_->setGeometry(25, 0, kButtonWidth, 300);
    list_->setFrameShape(QFrame::NoFrame);
    // No selection is kept: the highlight follows the current index and the hover, and the choice
    // is the row that choose receives.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    UiUtil::setTransparentBackground(list_);
    list_->setRowSize(QSize(kButtonWidth, kButtonHeight + kGap));
    // Model and delegate are children of the list and are deleted with it.
    list_->setModel(new QStringListModel(titles, list_));
    list_->setItemDelegate(new SeasonRow(list_));
    list_->setCursor(Qt::PointingHandCursor);
    UiUtil::setScrollBehavior(list_);
    // The list scrolls its current row into view when the dialog gives it
    // the focus.
    if (!titles.isEmpty())
        list_->setCurrentIndex(list_->model()->index(current >= 0 && current < titles.size() ? current : 0, 0));
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& i) { choose(i.row()); });
    connect(list_, &QListView::activated, this, [this](const QModelIndex& i) { choose(i.row()); });
}

void SeasonListDialog::choose(int row) {
    // A click can bring both signals: the first one closes the dialog.
    if (row < 0 || chosen_) return;
    // Set before the dialog is finished, so a second signal arriving during the close is already
    // ignored.
    chosen_ = true;
    finishDialogFor(this, row);
}

// The caller learns the choice from the returned veil's finished signal.
DialogVeil* SeasonListDialog::open(QWidget* context, const QStringList& titles, int current) {
    return new DialogVeil(context->window(), new SeasonListDialog(titles, current));
}
