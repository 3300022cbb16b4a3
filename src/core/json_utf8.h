#pragma once
// UTF-8 JSON texts to and from QString, for every place that reads or builds
// JSON with Boost.JSON.

#include <QByteArray>
#include <QString>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <optional>
#include <string_view>

// UTF-8 bytes (a JSON string, a key, a slice of a document) → QString.
inline QString utf8ToQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// QString → a JSON string value.
inline boost::json::string toJsonString(const QString& s) {
    const QByteArray b = s.toUtf8();
    return boost::json::string(boost::json::string_view(b.constData(), size_t(b.size())));
}

// The member as a text, or nothing when it is absent or not a text.
inline std::optional<QString> textMember(const boost::json::object& o, std::string_view key) {
    const boost::json::value* v = o.if_contains(key);
    if (!v || !v->is_string()) return std::nullopt;
    return utf8ToQString(v->get_string());
}
