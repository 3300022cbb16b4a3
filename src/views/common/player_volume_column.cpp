/*
 * Ties two buttons and a slider to the engine's volume in both directions. Moving the slider sets
 * the volume directly, while the buttons go through the PlayerRepository. The engine's
 * volumeChanged signal leads back to showVolume, which places the slider with its signals blocked,
 * so the two directions cannot feed each other.
 */
#include "views/common/player_volume_column.h"

#include "player/player_engine.h"
#include "repositories/player_repository.h"
#include "ui/app_colors.h"
#include "ui/icon_button.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr double kMaxVolume = 200;
}

PlayerVolumeColumn::PlayerVolumeColumn(PlayerEngine* engine, PlayerRepository& player, QWidget* parent)
    : QWidget(parent), engine_(engine), player_(player) {
    setObjectName(QStringLiteral("volumeColumn"));
    setFixedWidth(100);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* up = new IconButton(QStringLiteral("volume_up"), 40, Qt::white);
    up->setObjectName(QStringLiteral("volumeUp"));
    up->setFocusPolicy(Qt::NoFocus);
    connect(up, &QAbstractButton::clicked, this, &PlayerVolumeColumn::volumeUp);
    col->addWidget(up, 0, Qt::AlignHCenter);

    slider_ = new QSlider(Qt::Vertical);
    slider_->setObjectName(QStringLiteral("volumeSlider"));
    slider_->setFocusPolicy(Qt::NoFocus);
    slider_->setRange(0, sliderSteps);
    slider_->setFixedHeight(140);
    // The slider's parts in the palette's colours: the rest of the track,
    // the part up to the volume, the thumb.
    const QString rest = QStringLiteral("rgba(255,255,255,61)");
    const QString blue = AppColors::blueAccent.name();
    // In a vertical slider the sub-page lies above the handle and the add-page below it, so the
    // add-page gets the blue of the filled part.
    slider_->setStyleSheet(
        QStringLiteral("QSlider::groove:vertical { background: %1; width: 4px; border-radius: 2px; }"
                       "QSlider::sub-page:vertical { background: %1; border-radius: 2px; }"
                       "QSlider::add-page:vertical { background: %2; border-radius: 2px; }"
                       "QSlider::handle:vertical { background: %2; height: 14px; width: 14px; margin: 0 -5px;"
                       " border-radius: 7px; }")
            .arg(rest, blue));
    connect(slider_, &QSlider::valueChanged, this, [this](int value) {
        // Slider step 250 of 1000 becomes volume 50. The product is a double, so small steps are
        // not lost to integer division.
        if (engine_) engine_->setVolume(kMaxVolume * value / sliderSteps);
    });
    col->addWidget(slider_, 0, Qt::AlignHCenter);

    auto* down = new IconButton(QStringLiteral("volume_down"), 40, Qt::white);
    down->setObjectName(QStringLiteral("volumeDown"));
    down->setFocusPolicy(Qt::NoFocus);
    connect(down, &QAbstractButton::clicked, this, &PlayerVolumeColumn::volumeDown);
    col->addWidget(down, 0, Qt::AlignHCenter);

    if (engine_) connect(engine_, &PlayerEngine::volumeChanged, this, &PlayerVolumeColumn::showVolume);
    // Takes over the current volume, as the signal only tells of later changes. Building the
    // column leaves the engine's volume as it is.
    showVolume();
}

void PlayerVolumeColumn::volumeUp() {
    // At 200 or above no further step is taken; volumeDown likewise stops at 0.
    if (engine_ && engine_->volume() < kMaxVolume) player_.volumUp(*engine_);
    showVolume();
}

void PlayerVolumeColumn::volumeDown() {
    if (engine_ && engine_->volume() > 0) player_.volumDown(*engine_);
    showVolume();
}

void PlayerVolumeColumn::showVolume() {
    if (!engine_) return;
    // Showing the engine's volume must not set it back (the keys may have
    // taken it beyond 200).
    const QSignalBlocker block(slider_);
    // Volume 50 puts the slider at 250. A volume of 300 is clamped to the top, 1000, while the
    // engine keeps its 300.
    slider_->setValue(int(std::clamp(engine_->volume() / kMaxVolume, 0.0, 1.0) * sliderSteps));
}
