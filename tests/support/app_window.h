#pragma once
// The app's root window set up, shown and started, as a user's start-up
// does it (header-only: the app sits above the support library's layer).

#include "views/app/app_root.h"

#include <QTest>
#include <memory>

// The started root, or null when its window never came on screen.
inline std::unique_ptr<AppRoot> showAndStartApp() {
    auto root = std::make_unique<AppRoot>();
    root->setUpWindow();
    root->show();
    if (!QTest::qWaitForWindowExposed(root.get())) return nullptr;
    root->start();
    return root;
}
