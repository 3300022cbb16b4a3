#pragma once
// Box access for tools (ilo-cli box): a read-only dump that streams values
// out as JSON without building them, and a single synchronous put whose
// failure the caller sees.

#include <QString>
#include <cstdio>

class BoxTool {
public:
    // Prints each live key and value of box `name` in `dir` as one JSON
    // object per line ({"key":…,"value":…}), keys sorted. Opens the file
    // read-only and changes nothing, not even a damaged tail; *note tells
    // about skipped damage. False + *error when the box cannot be read.
    static bool dump(const QString& dir, const QString& name, std::FILE* out, QString* error,
                     QString* note);

    // Writes one text value and waits until it is on disk. False + *error
    // when the key is too long, the box cannot be opened or the write fails.
    static bool put(const QString& dir, const QString& name, const QString& key,
                    const QString& value, QString* error);
};
