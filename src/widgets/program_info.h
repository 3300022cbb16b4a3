#pragma once
// One programme line of the player's channel block: a red "Live" badge while
// the programme runs today, its start time in the user's time format, and
// its title (the guide sends it Base64-encoded).

#include "records/program_model.h"

#include <QDateTime>
#include <QWidget>

class ProgramInfo : public QWidget {
    Q_OBJECT
public:
    explicit ProgramInfo(const ProgramModel& program, QWidget* parent = nullptr);

    // Starts on today's local date and start < now < stop (whole seconds).
    static bool isLive(const ProgramModel& program, const QDateTime& now);
    // The decoded title; a title that is not Base64 shows as it came.
    static QString titleText(const ProgramModel& program);
    // The start in the user's time format ("" when it is not a number).
    static QString startText(const ProgramModel& program);
};
