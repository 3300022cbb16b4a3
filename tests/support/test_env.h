#pragma once
// Shared fixture pieces for the tests: a fresh data directory with the
// services registered and the core box open.

#include <QString>
#include <QTemporaryDir>
#include <memory>

class TestEnv {
public:
    // Registers the services, points localDataPath at a new temporary
    // directory and opens the core box there.
    TestEnv();
    ~TestEnv(); // closes every box and resets the registry

    QString dataDir() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// The folder with the generated test media (scripts/make-media).
QString testMediaDir();
// The source tree's root.
QString sourceDir();
