#pragma once
// Starts ilo-devserver in-process on a free loopback port for a test.

#include "dev_server.h"

#include <memory>

// Starts a server keeping its data in dataDir, with the test media (unless
// extra names another media folder). Fails the current test and returns
// nullptr when it cannot start: check with QVERIFY(server).
std::unique_ptr<DevServer> startDevServer(const QString& dataDir, DevServerOptions extra = {});
