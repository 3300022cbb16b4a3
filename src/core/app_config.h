#pragma once
// The process-wide configuration object. It has no fields; its asynchronous
// initialisation completes at once.

#include <QCoroTask>

class AppConfig {
public:
    // Returns the one instance, made at the first call.
    static AppConfig& instance();
    QCoro::Task<void> init();

private:
    AppConfig() = default;
};
