#include "views/contents/episod_strip.h"

#include "ui/ui_resources.h"
#include "ui/ui_util.h"
#include "ui/virtual_list_view.h"
#include "views/contents/episod_item.h"
#include "views/contents/episod_strip_model.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QListView>
#include <QPainter>
#include <QScrollBar>

namespace {
// A picture asset drawn white, as a button.
class ArrowButton : public QAbstractButton {
public:
    ArrowButton(const QString& asset, QWidget* parent = nullptr) : QAbstractButton(parent) {
        setFixedSize(15, 30);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        QImage img(assetImage(asset));
        if (!img.isNull()) {
            img = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter p(&img);
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(img.rect(), Qt::white);
        }
        picture_ = QPixmap::fromImage(img);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (!picture_.isNull()) p.drawPixmap(rect(), picture_);
    }

private:
    QPixmap picture_;
};
} // namespace

EpisodStrip::EpisodStrip(QWidget* parent)
    : QWidget(parent), model_(new EpisodStripModel(this)), view_(new VirtualListView),
      back_(new ArrowButton(QStringLiteral("arrow-left.png"))),
      forward_(new ArrowButton(QStringLiteral("arrow-right.png"))) {
    setFixedHeight(40);
    back_->setObjectName(QStringLiteral("episodBack"));
    forward_->setObjectName(QStringLiteral("episodForward"));
    view_->setObjectName(QStringLiteral("episodStrip"));
    view_->setFlow(QListView::LeftToRight);
    view_->setWrapping(false);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    UiUtil::setTransparentBackground(view_);
    view_->setRowSize(QSize(EpisodItem::buttonWidth + EpisodItem::gap, 40));
    view_->setModel(model_);
    view_->setItemDelegate(new EpisodItem(view_));

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(back_, 0, Qt::AlignVCenter);
    row->addWidget(view_, 1);
    row->addWidget(forward_, 0, Qt::AlignVCenter);

    connect(back_, &QAbstractButton::clicked, this, [this] { skipEpisods(false); });
    connect(forward_, &QAbstractButton::clicked, this, [this] { skipEpisods(true); });
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& i) {
        const int row = i.row();
        if (row >= 0 && row < model_->rows().size()) Q_EMIT episodClicked(row);
    });
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &EpisodStrip::trackPage);
}

int EpisodStrip::offsetOf(int episod) const {
    return episod * (EpisodItem::buttonWidth + EpisodItem::gap);
}

void EpisodStrip::skipEpisods(bool forward) {
    const int count = int(model_->rows().size());
    if (forward) {
        if ((page_ + 1) * pageSize >= count) return;
        ++page_;
    } else {
        if (page_ == 0) return;
        --page_;
    }
    view_->scrollToRow(page_ * pageSize, 400, QEasingCurve::InOutCubic);
}

void EpisodStrip::scrollToStart(int durationMs) {
    // A strip at its start is on page 0; a page left over from another
    // season would stop the forward arrow early.
    page_ = 0;
    view_->scrollToRow(0, durationMs, QEasingCurve::InOutCubic);
}

void EpisodStrip::trackPage() {
    // While the arrows move the strip the page is theirs: the buttons passing
    // by must not set it back (with three buttons in view, episode 4 passes
    // the end of the strip on the way from page 0 to page 1).
    if (view_->isScrollAnimating()) return;
    // The last visible button; past the last episode the strip has none.
    const QRect vp = view_->viewport()->rect();
    QModelIndex last = view_->indexAt(QPoint(vp.right() - EpisodItem::gap - 1, vp.center().y()));
    if (!last.isValid() && model_->rowCount() > 0) last = model_->index(model_->rowCount() - 1);
    if (!last.isValid()) return;
    const int i = last.row();
    if (i % pageSize == pageSize - 1) page_ = i / pageSize;
}
