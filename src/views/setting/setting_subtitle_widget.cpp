/*
 * Shows the subtitle size between a minus and a plus button and saves each change as it is made.
 * The size is read once at construction; from then on step changes the local copy, renews the
 * shown text and stores the value. There is no OK or cancel, so closing the dialog does not undo a
 * step.
 */
#include "views/setting/setting_subtitle_widget.h"

#include "core/language_text.h"
#include "repositories/storage_repository.h"
#include "repositories/util_repository.h"
#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/labels.h"
#include "widgets/normal_btn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

namespace {
NormalBtn* stepButton(const QString& title, int width, std::function<void()> action) {
    return new NormalBtn({.title = title,
                          .width = width,
                          .height = 40,
                          .radius = 4,
                          .color = AppColors::buttonGrey,
                          .borderColor = Qt::white,
                          .textStyle = AppFonts::titleMedium(),
                          .action = std::move(action)});
}
// The cast drops the fraction, so 21.7 shows as "21px" while the stored text keeps it.
QString shownSize(double size) { return QString::number(qint64(size)) + QStringLiteral("px"); }
} // namespace

SettingSubtitleWidget::SettingSubtitleWidget(UtilRepository& util, StorageRepository& storage, QWidget* parent)
    : QWidget(parent), storage_(storage), size_(util.getSubtitleSize()) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(makeLabel(getText(QStringLiteral("subtitle_size"), QStringLiteral("Subtitle Size")),
                             AppFonts::bodyLarge(), Qt::white));
    row->addStretch(1);
    minus_ = stepButton(QStringLiteral("-"), 40, [this] { step(-1); });
    // Built like the step buttons for the same look, but with an empty action.
    value_ = stepButton(shownSize(size_), 60, {});
    // It only shows the size: the keys go from "-" straight to "+".
    value_->setFocusPolicy(Qt::NoFocus);
    plus_ = stepButton(QStringLiteral("+"), 40, [this] { step(1); });
    row->addWidget(minus_);
    row->addWidget(value_);
    row->addWidget(plus_);
}

// A whole size such as 21 is written with one decimal, "21.0", and 21.5 takes the second form as
// "21.5". Infinity equals its own floor, so the finite check is what keeps it out of the first
// form.
QString SettingSubtitleWidget::sizeText(double size) {
    if (std::isfinite(size) && size == std::floor(size)) return QString::number(size, 'f', 1);
    return QString::number(size, 'g', 15);
}

void SettingSubtitleWidget::step(int delta) {
    // Changed first, because both the shown and the stored text are made from it.
    size_ += delta;
    value_->setTitle(shownSize(size_));
    storage_.saveCoreData(QStringLiteral("subtitle-size"), sizeText(size_));
}
