#pragma once
// The bar under the guide grid: the focused programme's title, its day and
// time, its category and description, and on its left the preview of the
// channel being played from the grid.

#include <QString>
#include <QWidget>

class ElidedLabel;
class QLabel;
class QVBoxLayout;

class GuideInfoBar : public QWidget {
    Q_OBJECT
public:
    struct Shown {
        QString title;
        QString when; // day and time range
        QString category;
        QString description;
        QString note; // "On now", "Catch-up: OK to play", …
    };
    explicit GuideInfoBar(QWidget* parent = nullptr);

    void showProgramme(const Shown& shown);
    const Shown& shown() const { return shown_; }
    // Where the preview goes; the box shows while it holds a player.
    QVBoxLayout* previewSlot() const { return slot_; }
    void setPreviewShown(bool shown);
    // The heights of the normal and the large layout.
    void setLarge(bool large);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Shown shown_;
    QWidget* previewBox_;
    QVBoxLayout* slot_;
    ElidedLabel* title_;
    QLabel* when_;
    QLabel* note_;
    QLabel* category_;
    QLabel* description_;
};
