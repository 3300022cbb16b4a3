#pragma once
// Whether a file gets opened while a test runs, by any thread: an inotify
// watch for opens of that one file. For the tests that make sure outside
// text or pictures never make the player read a local file.

#include <QString>

class FileOpenWatch {
public:
    explicit FileOpenWatch(const QString& path);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    bool isValid() const { return watch_ >= 0; }
    // Opens of the file since the watch began.
    int opens();

private:
    int fd_ = -1;
    int watch_ = -1;
    int opens_ = 0;
};
