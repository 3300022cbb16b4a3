#pragma once
// Reading panel and parser maps into records: the text form of any JSON value
// and the typed getters the records' fromJson use. A getter that finds the
// wrong kind of value throws RecordError; loaders catch it at their edge.

#include "core/json_utf8.h"

#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/parse_options.hpp>
#include <boost/json/storage_ptr.hpp>
#include <boost/json/value.hpp>
#include <stdexcept>
#include <string_view>

struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace JsonText {

// How panel answers are read: a byte that is not UTF-8 (panels mix encodings)
// stays in the string and reads as a replacement character, instead of
// failing the whole answer.
boost::json::parse_options panelParseOptions();
// The text with every lone UTF-16 surrogate escape ("\ud800" without its
// low half, or a low half alone) written as "\ufffd", so that it reads as a
// replacement character the way invalid UTF-8 does instead of failing the
// whole answer. Returns text itself when there is none, else a mended copy
// kept in storage.
std::string_view mendLoneSurrogates(std::string_view text, std::string& storage);
// Parses a panel's JSON text with those options (lone surrogates mended).
boost::json::value parsePanelJson(std::string_view text, boost::json::error_code& ec,
                                  boost::json::storage_ptr sp = {});

// UTF-8 JSON string → QString.
inline QString toQString(std::string_view s) {
    return utf8ToQString(s);
}

// The text form of a value: strings unchanged, whole numbers in decimal, reals
// in their shortest form with at least one fractional digit ("1.0"), booleans
// as "true"/"false", and null (or an absent value, nullptr) as "null".
QString textForm(const boost::json::value* v);
inline QString textForm(const boost::json::value& v) {
    return textForm(&v);
}
// The shortest decimal form of a real with at least one fractional digit.
QString realText(double d);

// The value under key, or nullptr when absent.
inline const boost::json::value* find(const boost::json::object& o, std::string_view key) {
    return o.if_contains(key);
}

// A text key: absent or null gives fallback; a non-string throws.
QString text(const boost::json::object& o, std::string_view key,
             const QString& fallback = QString());
// A required text key: absent or not a string throws.
QString requiredText(const boost::json::object& o, std::string_view key);
// The text form of key ("null" when absent).
inline QString textFormOf(const boost::json::object& o, std::string_view key) {
    return textForm(find(o, key));
}
// A flag: absent gives false; anything but a boolean throws.
bool flag(const boost::json::object& o, std::string_view key);
// A real: absent gives 0.0; anything but a JSON real throws.
double real(const boost::json::object& o, std::string_view key);

} // namespace JsonText
