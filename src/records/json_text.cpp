/*
 * Turns provider JSON into values and text. parsePanelJson first mends surrogate escapes that
 * would make the parser reject the whole input, then parses with lenient UTF-8 options. The
 * getters look a key up in a parsed object and return a typed value, fall back, or throw
 * RecordError through fail. textForm does not reject by kind: it walks a value, recursing into
 * arrays and objects, and realText formats the reals it meets.
 */
#include "json_text.h"

#include <boost/json/parse.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace JsonText {

boost::json::parse_options panelParseOptions() {
    boost::json::parse_options options;
    options.allow_invalid_utf8 = true;
    return options;
}

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of a "\uXXXX" escape starting at p, or -1.
int escapedUnit(std::string_view t, size_t p) {
    // The size test comes first, so an escape cut off at the end of the text, or a p past the end,
    // gives -1 without reading out of bounds.
    if (p + 6 > t.size() || t[p] != '\\' || t[p + 1] != 'u') return -1;
    int unit = 0;
    for (size_t i = p + 2; i < p + 6; ++i) {
        const int d = hexDigit(t[i]);
        if (d < 0) return -1;
        unit = unit * 16 + d;
    }
    return unit;
}
} // namespace

std::string_view mendLoneSurrogates(std::string_view text, std::string& storage) {
    bool mended = false;
    size_t p = 0;
    while (p < text.size()) {
        const void* hit = std::memchr(text.data() + p, '\\', text.size() - p);
        if (!hit) break;
        p = size_t(static_cast<const char*>(hit) - text.data());
        const int unit = escapedUnit(text, p);
        if (unit < 0xD800 || unit > 0xDFFF) {
            p += 2; // any other escape, "\\\\" included
            continue;
        }
        if (unit <= 0xDBFF) {
            const int low = escapedUnit(text, p + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                p += 12;
                continue;
            }
        }
        // Same length: the text's positions stay as they were.
        if (!mended) storage.assign(text.data(), text.size());
        mended = true;
        storage.replace(p + 2, 4, "fffd");
        p += 6;
    }
    return mended ? std::string_view(storage) : text;
}

boost::json::value parsePanelJson(std::string_view text, boost::json::error_code& ec,
                                  boost::json::storage_ptr sp) {
    std::string mended;
    // text may now view mended, which therefore has to live until parse returns.
    text = mendLoneSurrogates(text, mended);
    return boost::json::parse(boost::json::string_view(text.data(), text.size()), ec, std::move(sp),
                              panelParseOptions());
}

QString realText(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    char buf[64];
    const double a = std::fabs(d);
    // Very large and very small magnitudes read better as an exponent, the way
    // the panel-side tools print them (1e+21, 1.5e-7).
    if (a != 0.0 && (a >= 1e21 || a < 1e-6)) {
        // For 1.5e-7 this writes "1.5e-07"; the mantissa, sign and digits are then split at the e
        // and joined again as "1.5e-7".
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
        std::string s(buf, r.ptr);
        // to_chars pads the exponent to two digits ("e-07"): drop the padding.
        const auto e = s.find('e');
        if (e != std::string::npos) {
            std::string mant = s.substr(0, e);
            char sign = s[e + 1];
            std::string digits = s.substr(e + 2);
            while (digits.size() > 1 && digits[0] == '0')
                digits.erase(0, 1);
            s = mant + 'e' + sign + digits;
        }
        return QString::fromLatin1(s.data(), qsizetype(s.size()));
    }
    // The magnitude is below 1e21 here, so the fixed form fits buf; 1e300 would need 301 digits.
    // 5.0 comes out as "5" and gets its ".0" below.
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    std::string_view s(buf, size_t(r.ptr - buf));
    QString out = QString::fromLatin1(s.data(), qsizetype(s.size()));
    if (s.find('.') == std::string_view::npos) out += QStringLiteral(".0");
    return out;
}

namespace {
void appendTextForm(QString& out, const boost::json::value* v) {
    if (!v) {
        out += QStringLiteral("null");
        return;
    }
    switch (v->kind()) {
    case boost::json::kind::string:
        out += toQString(v->get_string());
        break;
    case boost::json::kind::int64:
        out += QString::number(v->get_int64());
        break;
    case boost::json::kind::uint64:
        out += QString::number(v->get_uint64());
        break;
    case boost::json::kind::double_:
        out += realText(v->get_double());
        break;
    case boost::json::kind::bool_:
        out += v->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
        break;
    case boost::json::kind::null:
        out += QStringLiteral("null");
        break;
    case boost::json::kind::array: {
        out += QLatin1Char('[');
        bool first = true;
        for (const auto& e : v->get_array()) {
            if (!first) out += QStringLiteral(", ");
            first = false;
            // Nested text goes in without quotes or escapes, so ["a", 1.0, null] becomes [a, 1.0,
            // null], which cannot be read back as JSON.
            appendTextForm(out, &e);
        }
        out += QLatin1Char(']');
        break;
    }
    case boost::json::kind::object: {
        out += QLatin1Char('{');
        bool first = true;
        for (const auto& kv : v->get_object()) {
            if (!first) out += QStringLiteral(", ");
            first = false;
            out += toQString(std::string_view(kv.key()));
            out += QStringLiteral(": ");
            appendTextForm(out, &kv.value());
        }
        out += QLatin1Char('}');
        break;
    }
    }
}

[[noreturn]] void fail(std::string_view key, const char* what) {
    throw RecordError(std::string("\"") + std::string(key) + "\" " + what);
}
} // namespace

QString textForm(const boost::json::value* v) {
    if (v && v->is_string()) return toQString(v->get_string());
    QString out;
    appendTextForm(out, v);
    return out;
}

QString text(const boost::json::object& o, std::string_view key, const QString& fallback) {
    const auto* v = o.if_contains(key);
    if (!v || v->is_null()) return fallback;
    if (!v->is_string()) fail(key, "must be text");
    return toQString(v->get_string());
}

QString requiredText(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v) fail(key, "is missing");
    if (!v->is_string()) fail(key, "must be text");
    return toQString(v->get_string());
}

bool flag(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v || v->is_null()) return false;
    if (!v->is_bool()) fail(key, "must be a boolean");
    return v->get_bool();
}

double real(const boost::json::object& o, std::string_view key) {
    const auto* v = o.if_contains(key);
    if (!v || v->is_null()) return 0.0;
    // The parser stores 5 as an integer and 5.0 as a double, so 5 throws here and 5.0 is accepted.
    if (!v->is_double()) fail(key, "must be a real number");
    return v->get_double();
}

} // namespace JsonText
