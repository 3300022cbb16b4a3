#include "views/setting/lock_category_list.h"

#include "blocs/content/content_bloc.h"
#include "core/language_text.h"
#include "records/category_ids.h"
#include "repositories/storage_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/material_icons.h"
#include "ui/ui_util.h"
#include "widgets/dialog_button.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {
bool isVirtual(const QString& id) { return CategoryIds::isBuiltIn(id); }

const CategoryList& categoriesOf(const ContentState& s, ContentsType kind) {
    static const CategoryList none;
    switch (kind) {
    case ContentsType::channel: return s.channelCategories;
    case ContentsType::movie: return s.movieCategories;
    case ContentsType::series: return s.seriesCategories;
    default: return none;
    }
}

// One row: the check box (blue and ticked, or an empty white outline), a gap
// of 10, the title.
class TickRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        const QRectF r = opt.rect;
        const QRectF box(r.left() + 5, r.center().y() - 12, 24, 24);
        p->save();
        p->setClipRect(opt.rect, Qt::IntersectClip); // stacked marks stay in their row
        // The row the keys (or the pointer) are on.
        const auto* view = qobject_cast<const QAbstractItemView*>(opt.widget);
        if (view && view->hasFocus() && view->currentIndex() == index) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(AppColors::orange, 1.5));
            p->setBrush(AppColors::white(0.24));
            p->drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        }
        MaterialIcons::paint(*p, box, ticked ? QStringLiteral("check_box") : QStringLiteral("check_box_outline_blank"),
                             ticked ? AppColors::blueAccent : QColor(Qt::white), 24);
        p->setPen(Qt::white);
        p->setFont(AppFonts::bodyLarge());
        p->drawText(r.adjusted(box.right() - r.left() + 10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {200, 40}; }
};
} // namespace

LockCategoryList::LockCategoryList(const ContentBloc& content, StorageRepository& storage, ContentsType kind,
                                   QWidget* parent)
    : QWidget(parent), storage_(storage), list_(new QListWidget) {
    for (const auto& c : categoriesOf(content.state(), kind))
        if (!isVirtual(c->id)) categories_.append(c);
    editing_ = storage_.getLockedCategories(kind);

    list_->setObjectName(QStringLiteral("lockCategoryList"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setItemDelegate(new TickRowDelegate(list_));
    list_->setStyleSheet(QStringLiteral("background: transparent;"));
    list_->setUniformItemSizes(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    UiUtil::setScrollBehavior(list_);
    for (const auto& c : categories_) {
        auto* item = new QListWidgetItem(c->title, list_);
        // Ticked through toggle() only, by the mouse or the keys below: the
        // view's own check handling would tick without telling the list to save.
        item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
        item->setCheckState(editing_.contains(c->id) ? Qt::Checked : Qt::Unchecked);
    }
    connect(list_, &QListWidget::clicked, this, [this](const QModelIndex& i) { toggle(i.row()); });
    list_->installEventFilter(this);
    // The pointer over a row puts the keys there too: one highlight.
    list_->setMouseTracking(true);
    connect(list_, &QListWidget::entered, this, [this](const QModelIndex& i) {
        list_->setCurrentIndex(i);
        list_->setFocus(Qt::MouseFocusReason);
    });
    if (categories_.isEmpty())
        list_->setFocusPolicy(Qt::NoFocus); // nothing to tick: the keys start on the buttons
    else
        list_->setCurrentRow(0);

    auto* cancel = dialogButton(getText(QStringLiteral("cancel"), QStringLiteral("Cancel")).toUpper(),
                                [this] { DialogVeil::closeFor(this); });
    auto* ok = dialogButton(getText(QStringLiteral("ok"), QStringLiteral("Ok")).toUpper(), [this] {
        save();
        DialogVeil::closeFor(this);
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(list_, 1);
    column->addSpacing(20);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    column->addLayout(buttons);
}

void LockCategoryList::toggle(int row) {
    if (row < 0 || row >= categories_.size()) return;
    const QString id = categories_[row]->id;
    if (editing_.contains(id))
        editing_.removeAll(id);
    else
        editing_.append(id);
    // Every row of that id: a panel may list one id twice, and a row showing
    // a tick that OK would not save (or the other way round) must not stay.
    const Qt::CheckState state = editing_.contains(id) ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < categories_.size(); ++i)
        if (categories_[i]->id == id) list_->item(i)->setCheckState(state);
}

bool LockCategoryList::eventFilter(QObject* o, QEvent* e) {
    if (o == list_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Space || k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!k->isAutoRepeat()) toggle(list_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

void LockCategoryList::save() {
    storage_.saveStringData(QStringLiteral("locked-channels"), editing_.join(QLatin1Char(',')));
}
