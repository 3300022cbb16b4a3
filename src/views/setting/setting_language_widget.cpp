/*
 * Turns a JSON text of languages into records and shows them as a scrolling column of radio rows.
 * The caller runs parse first and gives the records to the constructor, which builds one row per
 * record and remembers where the keyboard should start. A click passes the row's index to choose,
 * which closes the dialog, selects the language and then runs the caller's action.
 */
#include "views/setting/setting_language_widget.h"

#include "blocs/localization/localization_bloc.h"
#include "core/app_identity.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/dialog_veil.h"
#include "ui/hover_button.h"
#include "ui/material_icons.h"
#include "ui/ui_util.h"

#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <boost/json/parse.hpp>

namespace {
// One language: a radio mark (amber when it is the language in use) and
// the language's name.
class LanguageRow : public HoverButton {
public:
    LanguageRow(const LanguageRecord& record, bool current, std::function<void()> action)
        : HoverButton(std::move(action)), record_(record), current_(current) {
        // The dialog height counts 50 per language, so a taller row here has to be weighed against
        // dialogHeight.
        setFixedHeight(40);
        setAccessibleName(record.name);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool lit = hovered() || hasFocus();
        if (hasFocus()) {
            // The row the keys are on: a faint band behind it, outlined in
            // the highlight's orange (orange text alone is hard to see from
            // across a room).
            p.setPen(QPen(AppColors::orange, 2));
            p.setBrush(AppColors::white(0.12));
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
        }
        // A focused row moves its mark 6 pixels right to keep clear of the outline. In a 40-high
        // row the mark's top is at (40 - 24) / 2 = 8.
        const QRectF mark(hasFocus() ? 6 : 0, (height() - 24) / 2.0, 24, 24);
        MaterialIcons::paint(
            p, mark, current_ ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"),
            current_ ? AppColors::amber : QColor(Qt::gray), 24);
        p.setFont(AppFonts::bodyLarge());
        p.setPen(lit ? AppColors::orange : QColor(Qt::white));
        p.drawText(QRectF(mark.right() + 10, 0, width() - mark.right() - 10, height()), Qt::AlignVCenter, record_.name);
    }

private:
    LanguageRecord record_;
    bool current_;
};

// A missing key and a value that is not a JSON string both give an empty string, so parse can
// treat them alike.
QString text(const boost::json::object& o, const char* key) {
    const auto* v = o.if_contains(key);
    if (!v || !v->is_string()) return {};
    const auto& s = v->get_string();
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

SettingLanguageWidget::SettingLanguageWidget(QList<LanguageRecord> languages, LocalizationBloc& localization,
                                             std::function<void()> afterChoice, QWidget* parent)
    : QWidget(parent), languages_(std::move(languages)), localization_(localization),
      afterChoice_(std::move(afterChoice)) {
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < languages_.size(); ++i) {
        const bool current = languages_[i].code == currentLanguageCode();
        // The row captures its index, which stays valid because languages_ is not changed after
        // construction.
        auto* row = new LanguageRow(languages_[i], current, [this, i] { choose(i); });
        // The first row is the fallback until the row of the language in use replaces it. An empty
        // list leaves currentRow_ null.
        if (current || !currentRow_) currentRow_ = row;
        rows->addWidget(row);
    }
    // Keeps the rows together at the top when they do not fill the viewport.
    rows->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    UiUtil::setTransparentBackground(scroll);
    scroll->setWidget(list);
    // setWidget turns the list's background on; the dialog's grey shows through.
    list->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    UiUtil::setScrollBehavior(scroll);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(scroll);
}

QList<LanguageRecord> SettingLanguageWidget::parse(const QString& json) {
    QList<LanguageRecord> out;
    const QByteArray bytes = json.toUtf8();
    boost::system::error_code ec;
    const boost::json::value v =
        boost::json::parse(boost::json::string_view(bytes.constData(), size_t(bytes.size())), ec);
    // The error code overload reports bad JSON through ec instead of throwing, so a broken text
    // ends as an empty list.
    if (ec || !v.is_array()) return out;
    for (const auto& item : v.get_array()) {
        const auto* o = item.if_object();
        if (!o) continue;
        LanguageRecord r{text(*o, "code"), text(*o, "name")};
        // Only the code is required: a record without a name is kept and draws as a radio mark
        // with no text.
        if (!r.code.isEmpty()) out.append(r);
    }
    return out;
}

// Three languages give 50 * 3 + 50 = 200, and nine reach the limit of 500. Beyond that the height
// stays and the list scrolls as needed.
int SettingLanguageWidget::dialogHeight(int count) { return qMin(50 * count + 50, 500); }

void SettingLanguageWidget::choose(int row) {
    if (row < 0 || row >= languages_.size()) return;
    // Copied, like the action and the bloc reference below, because no member may be read once the
    // dialog has been closed.
    const QString code = languages_[row].code;
    // The dialog (and this widget) go first; the choice and the redraw follow.
    auto after = afterChoice_;
    LocalizationBloc& localization = localization_;
    DialogVeil::closeFor(this);
    localization.selectLanguage(code);
    if (after) after();
}
