#pragma once
// The volume column of the player overlay: up, a vertical slider of
// volume ÷ 200 (0 at the bottom), down. The buttons keep the volume within
// 0…200; dragging the slider sets 200 × its value.

#include <QPointer>
#include <QWidget>

class PlayerEngine;
class PlayerRepository;
class QSlider;
class QAbstractButton;

class PlayerVolumeColumn : public QWidget {
    Q_OBJECT
public:
    PlayerVolumeColumn(PlayerEngine* engine, PlayerRepository& player, QWidget* parent = nullptr);

    static constexpr int sliderSteps = 1000; // slider range for 0…1
    void volumeUp();
    void volumeDown();
    QSlider* slider() const { return slider_; }

private:
    void showVolume();

    QPointer<PlayerEngine> engine_;
    PlayerRepository& player_;
    QSlider* slider_;
};
