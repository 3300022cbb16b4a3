#pragma once
// Reads a log for a sequence of steps, each on a line after the previous one.

#include <QString>
#include <QStringList>

// The index of the first of `steps` that no line after the previous step's
// line contains, or -1 when all are there in order. `searchedFrom` gets the
// index of the line where the search for the missing step began.
inline qsizetype firstMissingStep(const QStringList& lines, const QStringList& steps, qsizetype* searchedFrom) {
    qsizetype at = 0;
    for (qsizetype s = 0; s < steps.size(); ++s) {
        qsizetype found = -1;
        for (qsizetype i = at; i < lines.size() && found < 0; ++i)
            if (lines[i].contains(steps[s])) found = i;
        if (found < 0) {
            *searchedFrom = at;
            return s;
        }
        at = found + 1;
    }
    return -1;
}
