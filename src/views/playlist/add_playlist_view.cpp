#include "views/playlist/add_playlist_view.h"

#include "blocs/playlist/play_list_bloc.h"
#include "core/language_text.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/dialog_veil.h"
#include "ui/hover_button.h"
#include "ui/loading_widget.h"
#include "ui/toast.h"
#include "views/playlist/normal_input_widget.h"
#include "widgets/normal_btn.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace {
// A mode tab: translucent white, a green bottom line when active; brighter
// with an orange outline while hovered or focused. Enter picks it. The form
// keeps one of the two checked (not Qt's auto-exclusive group, which takes
// the unchecked one out of the keys' reach).
class ModeTab : public HoverButton {
public:
    explicit ModeTab(const QString& text, QWidget* parent = nullptr) : HoverButton({}, parent) {
        setText(text);
        setCheckable(true);
        setFixedSize(150, 40);
    }

protected:
    // A click on the active tab leaves it active.
    void nextCheckState() override { setChecked(true); }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const bool lit = hovered() || hasFocus();
        p.fillRect(rect(), AppColors::white(lit ? 0.38 : 0.24));
        if (isChecked()) p.fillRect(QRect(0, height() - 2, width(), 2), AppColors::green);
        if (hasFocus()) {
            p.setPen(QPen(AppColors::orange, 2));
            p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        }
        p.setFont(AppFonts::titleMedium());
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

NormalInputWidget* input(const QString& title, const QString& hint, const std::function<void()>& changed) {
    return new NormalInputWidget(title, hint, Qt::transparent, 20, 10, true, [changed](const QString&) { changed(); });
}

NormalBtn* formButton(const QString& title, std::function<void()> action) {
    return new NormalBtn({.title = title,
                          .width = 180,
                          .height = 40,
                          .radius = 4,
                          .color = AppColors::white(0.3),
                          .textStyle = AppFonts::titleSmall(),
                          .action = std::move(action)});
}
} // namespace

AddPlaylistView::AddPlaylistView(PlayListBloc& playList, std::function<void()> onAdded, QWidget* parent)
    : QWidget(parent), playList_(playList), onAdded_(std::move(onAdded)) {
    setObjectName(QStringLiteral("addPlaylistView"));
    const auto changed = [this] { refreshMarks(); };

    generalTab_ = new ModeTab(getText(QStringLiteral("general"), QStringLiteral("General")));
    xcTab_ = new ModeTab(getText(QStringLiteral("xd"), QStringLiteral("XC")));
    generalTab_->setChecked(true);
    connect(generalTab_, &QAbstractButton::clicked, this, [this] { setGeneralMode(true); });
    connect(xcTab_, &QAbstractButton::clicked, this, [this] { setGeneralMode(false); });

    name_ = input(getText(QStringLiteral("playlist_name"), QStringLiteral("Playlist Name")), QString(), changed);
    url_ = input(QStringLiteral("Playlist Url, or Host Url(For XC case)"), QStringLiteral("http://domain.com:port/..."),
                 changed);
    username_ = input(getText(QStringLiteral("user_name"), QStringLiteral("Username")), QString(), changed);
    password_ = input(getText(QStringLiteral("password"), QStringLiteral("Password")), QString(), changed);
    password_->lineEdit()->setEchoMode(QLineEdit::Password);
    name_->setObjectName(QStringLiteral("playlistName"));
    url_->setObjectName(QStringLiteral("playlistUrl"));
    username_->setObjectName(QStringLiteral("playlistUser"));
    password_->setObjectName(QStringLiteral("playlistPassword"));

    QPointer<AddPlaylistView> self(this);
    save_ = formButton(getText(QStringLiteral("save"), QStringLiteral("Save")), [self] {
        if (self) self->save();
    });
    cancel_ =
        formButton(getText(QStringLiteral("cancel"), QStringLiteral("Cancel")), [this] { DialogVeil::closeFor(this); });

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addSpacing(10);
    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(5);
    tabs->addStretch(1);
    tabs->addWidget(generalTab_);
    tabs->addWidget(xcTab_);
    tabs->addStretch(1);
    col->addLayout(tabs);
    col->addSpacing(20);
    col->addWidget(name_);
    col->addSpacing(10);
    col->addWidget(url_);
    col->addSpacing(10);
    col->addWidget(username_);
    col->addSpacing(10);
    col->addWidget(password_);
    col->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(20);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    col->addLayout(buttons);

    spinner_ = new LoadingWidget(80, this);
    spinner_->hide();
    setGeneralMode(true);
}

void AddPlaylistView::setGeneralMode(bool general) {
    general_ = general;
    generalTab_->setChecked(general);
    xcTab_->setChecked(!general);
    username_->setVisible(!general);
    password_->setVisible(!general);
    refreshMarks();
}

bool AddPlaylistView::complete() const {
    if (name_->text().isEmpty() || url_->text().isEmpty()) return false;
    return general_ || (!username_->text().isEmpty() && !password_->text().isEmpty());
}

void AddPlaylistView::refreshMarks() {
    for (NormalInputWidget* in : {name_, url_, username_, password_})
        in->setValid(!(submitted_ && in->text().isEmpty()));
}

void AddPlaylistView::setLoading(bool loading) {
    loading_ = loading;
    spinner_->setVisible(loading);
    if (loading) spinner_->raise();
    save_->setEnabled(!loading);
}

QList<QList<QWidget*>> AddPlaylistView::rows() const {
    QList<QList<QWidget*>> out;
    const QList<QList<QWidget*>> all = {{generalTab_, xcTab_},   {name_->lineEdit()},     {url_->lineEdit()},
                                        {username_->lineEdit()}, {password_->lineEdit()}, {save_, cancel_}};
    for (const QList<QWidget*>& row : all) {
        QList<QWidget*> shown;
        for (QWidget* w : row)
            if (w->isVisibleTo(this) && w->isEnabled()) shown << w;
        if (!shown.isEmpty()) out << shown;
    }
    return out;
}

void AddPlaylistView::keyPressEvent(QKeyEvent* e) {
    // The arrows its inputs and buttons leave unused: up and down from row
    // to row of the form, left and right within the tabs and the buttons,
    // round at the ends.
    const int key = e->key();
    const bool vertical = key == Qt::Key_Up || key == Qt::Key_Down;
    if (!vertical && key != Qt::Key_Left && key != Qt::Key_Right) return QWidget::keyPressEvent(e);
    const QList<QList<QWidget*>> all = rows();
    QWidget* focus = QApplication::focusWidget();
    int r = -1, c = -1;
    for (int i = 0; i < all.size() && r < 0; ++i)
        if (const int at = int(all[i].indexOf(focus)); at >= 0) r = i, c = at;
    if (r < 0) return QWidget::keyPressEvent(e);
    e->accept();
    QWidget* to = nullptr;
    if (vertical) {
        const int n = int(all.size());
        const QList<QWidget*>& row = all[(r + (key == Qt::Key_Down ? 1 : n - 1)) % n];
        // Onto the tabs: the active one; onto the buttons: Save; between the
        // two rows of two (round the end): the same side.
        if (row.size() == all[r].size())
            to = row[c];
        else if (row.contains(generalTab_))
            to = general_ ? generalTab_ : xcTab_;
        else
            to = row.first();
    } else {
        const QList<QWidget*>& row = all[r];
        to = row[(c + (key == Qt::Key_Right ? 1 : int(row.size()) - 1)) % int(row.size())];
    }
    if (to && to != focus) to->setFocus(Qt::OtherFocusReason);
}

void AddPlaylistView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    spinner_->setGeometry(rect());
}

QCoro::Task<void> AddPlaylistView::save() {
    submitted_ = true;
    refreshMarks();
    if (loading_) co_return;
    if (!complete()) {
        // From the keys, straight to the first input to fill.
        if (isAncestorOf(QApplication::focusWidget())) {
            for (NormalInputWidget* in : {name_, url_, username_, password_}) {
                if (in->isVisibleTo(this) && in->text().isEmpty()) {
                    in->lineEdit()->setFocus(Qt::OtherFocusReason);
                    break;
                }
            }
        }
        co_return;
    }

    // Once sent, the add runs to its end even if the form goes meanwhile
    // (Escape, a click on the veil): the portal has the playlist, so the
    // after-add step and the toast must still come. Nothing below reads the
    // form after the first wait except through `self`.
    QPointer<AddPlaylistView> self(this);
    QPointer<QWidget> window(this->window());
    const std::function<void()> onAdded = onAdded_;
    setLoading(true);
    const QString user = general_ ? QString() : username_->text();
    const QString pass = general_ ? QString() : password_->text();
    const QString type = general_ ? QStringLiteral("general") : QStringLiteral("xc");
    const QString name = name_->text();
    const QString url = url_->text();
    // The state machine outlives the form.
    PlayListBloc& playList = playList_;
    const bool added = co_await playList.addPlaylist(name, user, pass, url, type);
    // Long enough for the playlist state to publish the portal's list.
    co_await QCoro::sleepFor(std::chrono::milliseconds(150));
    if (onAdded) onAdded();
    if (self) {
        self->setLoading(false);
        DialogVeil::closeFor(self);
    }
    if (window)
        UiUtil::showToast(window,
                          added ? QStringLiteral("Success to add playlist") : QStringLiteral("Failed to add playlist"));
}
