#pragma once
// UTF-8 JSON texts to and from QString, for every place that reads or builds
// JSON with Boost.JSON.

#include <QByteArray>
#include <QString>
#include <boost/json/string.hpp>
#include <string_view>

// UTF-8 bytes (a JSON string, a key, a slice of a document) → QString.
inline QString utf8ToQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// QString → a JSON string value.
inline boost::json::string toJsonString(const QString& s) {
    const QByteArray b = s.toUtf8();
    return boost::json::string(boost::json::string_view(b.constData(), size_t(b.size())));
}
