/*
 * Fills in HTTP answers and supplies the escaping, path, comparison and sleeping helpers for
 * routes. The answer methods set a status and a body with its type; they do not escape, so callers
 * pass text that is already escaped.
 */
#include "http_exchange.h"

#include <chrono>
#include <thread>

void Exchange::json(int status, std::string body) {
    res.status = status;
    res.set_content(std::move(body), "application/json; charset=utf-8");
}

void Exchange::html(int status, std::string body) {
    res.status = status;
    res.set_content(std::move(body), "text/html; charset=utf-8");
}

void Exchange::text(int status, std::string body, const char* contentType) {
    res.status = status;
    res.set_content(std::move(body), contentType);
}

void Exchange::notFound() {
    text(404, "Not Found\n");
}

bool Credentials::matches(const std::string& u, const std::string& p) const {
    // Evaluate both so a wrong user name takes as long as a wrong password.
    const bool userOk = secretEquals(u, user);
    const bool passOk = secretEquals(p, password);
    return userOk && passOk;
}

// Turns "/api//x" into "/api/x" by dropping a slash that follows one already written.
std::string collapseSlashes(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    return out;
}

// Escapes the apostrophe too, so the result also fits in single-quoted attributes.
std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string jsonEscape(std::string_view text) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 8);
    // Reading bytes as unsigned keeps UTF-8 bytes of 0x80 and above out of the control-character
    // branch; they are copied as they are.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

bool secretEquals(std::string_view a, std::string_view b) {
    // The lengths count as a difference of their own, since the shorter text is padded with zeros
    // below and "a" would otherwise equal "a" plus a zero byte.
    unsigned diff = unsigned(a.size() ^ b.size());
    const size_t n = std::max(a.size(), b.size());
    // Runs to the longer length without an early exit, so the time does not show where the first
    // difference lies.
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? a[i] : 0;
        const unsigned char y = i < b.size() ? b[i] : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

// Sleeps in 20 ms steps and checks the flag before each one, so a stop is noticed about one step
// later. A null flag means the full time is slept, and zero or a negative ms returns at once.
void interruptibleSleep(int ms, const std::atomic<bool>* stopping) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (stopping && stopping->load()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
