#pragma once
// The box store: named key-value boxes, one append-only file each, in a home
// directory. Reads come from memory, big texts from the file; writes change
// memory at once and reach the disk on a background writer thread (flush()
// waits for them).

#include <QString>
#include <QStringList>
#include <QVariant>

class Box;

class BoxStore {
public:
    // Sets the directory where boxes live (created when missing).
    static void init(const QString& home);
    static QString home();

    // Opens (or returns the already open) box of that name. Names are
    // case-insensitive. Returns nullptr and sets *error when the box cannot
    // be opened (locked by another process, unreadable, bad key kind).
    static Box* openBox(const QString& name, QString* error = nullptr);
    static Box* openBoxIn(const QString& dir, const QString& name, QString* error = nullptr);
    static bool isBoxOpen(const QString& name);

    // The file name of a box's data file: the lower-cased name, escaped so
    // that any text stays one plain file name in the directory.
    static QString fileNameFor(const QString& name);
    static constexpr const char* extension = ".ilobox";

    // Flushes, closes and deletes one box (deleting a playlist closes its box).
    static void closeBox(Box* box);

    // Waits until every accepted write of every open box is on disk.
    static void flushAll();
    // Flushes and closes every open box (end of process, and tests).
    static void closeAll();
};
