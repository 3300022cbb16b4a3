#pragma once
// The next programmes of the chosen channel under its preview: the one on
// now and up to three after it; a spinner while its guide is being asked, a
// line saying there is none once it is answered empty.

#include "records/channel_model.h"
#include "records/program_model.h"

#include <QWidget>
#include <optional>

class QVBoxLayout;

class GuideStrip : public QWidget {
    Q_OBJECT
public:
    explicit GuideStrip(QWidget* parent = nullptr);

    // settled: the guide was answered (or there is none to ask).
    void showGuide(const ChannelModel* channel, const ProgramList& programs, const ProgramPtr& current, bool settled);

Q_SIGNALS:
    // OK on the strip: the channel's whole guide is asked for.
    void activated();

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // What the strip shows now: most updates change nothing here, and keep
    // the lines (and the spinner's animation).
    struct Shown {
        const ChannelModel* channel;
        const ProgramModel* current;
        qsizetype count;
        bool settled;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;
    QVBoxLayout* lines_;
};
