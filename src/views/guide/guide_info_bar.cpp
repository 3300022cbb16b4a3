/*
 * Builds the bar out of one horizontal row, the preview box first and then three lines of text,
 * and refills it on request. The constructor makes the widgets once; showProgramme only swaps
 * their texts, and setLarge and setPreviewShown only change sizes and visibility. No guide is read
 * here: the caller hands over finished strings and puts a player into the preview slot itself.
 */
#include "views/guide/guide_info_bar.h"

#include "ui/app_colors.h"
#include "ui/app_fonts.h"
#include "ui/elided_label.h"
#include "ui/labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

GuideInfoBar::GuideInfoBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("guideInfoBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 20, 10);
    row->setSpacing(20);
    previewBox_ = new QWidget;
    previewBox_->setObjectName(QStringLiteral("guidePreview"));
    slot_ = new QVBoxLayout(previewBox_);
    slot_->setContentsMargins(0, 0, 0, 0);
    // Hidden explicitly, so it stays hidden when the bar is shown, and the layout gives its width
    // to the text until setPreviewShown(true).
    previewBox_->hide();
    row->addWidget(previewBox_);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    auto* top = new QHBoxLayout;
    top->setSpacing(16);
    title_ = new ElidedLabel;
    title_->setObjectName(QStringLiteral("guideTitle"));
    title_->setFont(AppFonts::titleLarge());
    setTextColor(title_, Qt::white);
    top->addWidget(title_, 1);
    note_ = makeLabel(QString(), AppFonts::titleSmall(), AppColors::amber);
    note_->setObjectName(QStringLiteral("guideNote"));
    top->addWidget(note_);
    text->addLayout(top);
    auto* second = new QHBoxLayout;
    second->setSpacing(16);
    when_ = makeLabel(QString(), AppFonts::titleSmall(), AppColors::orange);
    when_->setObjectName(QStringLiteral("guideWhen"));
    second->addWidget(when_);
    category_ = makeLabel(QString(), AppFonts::titleSmall(), AppColors::teal);
    category_->setObjectName(QStringLiteral("guideCategory"));
    second->addWidget(category_);
    second->addStretch(1);
    text->addLayout(second);
    description_ = makeLabel(QString(), AppFonts::bodyMedium(), AppColors::white(0.85), Qt::AlignLeft | Qt::AlignTop);
    description_->setObjectName(QStringLiteral("guideDescription"));
    description_->setWordWrap(true);
    // The description takes what height is left and never widens the bar.
    description_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    text->addWidget(description_, 1);
    row->addLayout(text, 1);
    setLarge(false);
}

// The preview is the bar's height less the 10 pixel margins above and below, at 16:9 in whole
// pixels: 150 gives 231 x 130, 200 gives 320 x 180. previewBox_ must exist before the first call.
void GuideInfoBar::setLarge(bool large) {
    const int h = large ? 200 : 150;
    setFixedHeight(h);
    const int previewHeight = h - 20;
    previewBox_->setFixedSize(previewHeight * 16 / 9, previewHeight);
}

// Replaces every text, so an empty field clears what the last programme left there; a default
// Shown blanks the bar.
void GuideInfoBar::showProgramme(const Shown& shown) {
    shown_ = shown;
    title_->setText(shown.title);
    when_->setText(shown.when);
    category_->setText(shown.category);
    description_->setText(shown.description);
    note_->setText(shown.note);
}

void GuideInfoBar::setPreviewShown(bool shown) { previewBox_->setVisible(shown); }

void GuideInfoBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), AppColors::black(0.55));
    p.fillRect(QRect(0, 0, width(), 1), AppColors::white(0.15));
}
