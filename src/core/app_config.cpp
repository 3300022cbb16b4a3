#include "app_config.h"

AppConfig& AppConfig::instance() {
    static AppConfig* config = new AppConfig();
    return *config;
}

QCoro::Task<void> AppConfig::init() { co_return; }
