#pragma once
// One request/answer pair as the route classes see it, plus the small text
// helpers they share.

#include "dev_server.h"

#include <atomic>
#include <httplib.h>
#include <string>
#include <string_view>

struct Exchange {
    const httplib::Request& req;
    httplib::Response& res;
    std::string path; // repeated slashes collapsed
    DevFault fault = DevFault::none;
    const std::atomic<bool>* stopping = nullptr;

    bool isGet() const { return req.method == "GET" || req.method == "HEAD"; }
    bool isPost() const { return req.method == "POST"; }
    std::string param(const char* name) const { return req.get_param_value(name); }
    bool shuttingDown() const { return stopping && stopping->load(); }

    void json(int status, std::string body);
    void html(int status, std::string body);
    void text(int status, std::string body, const char* contentType = "text/plain; charset=utf-8");
    void notFound();
};

// The demo panel account.
struct Credentials {
    std::string user, password;
    bool matches(const std::string& u, const std::string& p) const;
};

std::string collapseSlashes(std::string_view path);
std::string htmlEscape(std::string_view text);
std::string jsonEscape(std::string_view text); // without the surrounding quotes
inline std::string jsonString(std::string_view text) {
    return '"' + jsonEscape(text) + '"';
}
// Constant-time comparison for secrets (device keys, passwords).
bool secretEquals(std::string_view a, std::string_view b);
// Sleeps up to ms, waking early when the server stops.
void interruptibleSleep(int ms, const std::atomic<bool>* stopping);
