#pragma once
// The portal payload encoding: Base64 with random filler characters and two
// marker characters telling where the filler sits.

#include <QString>
#include <boost/json/value.hpp>
#include <optional>
#include <stdexcept>

class DataEncodeRepository {
public:
    // Request form: markers first (head length n in 2..43, filler count k in 0..61).
    QString customEncode(const QString& text) const;
    // Same, with chosen n and k (tests, and the portal's own answers).
    static QString customEncodeWith(const QString& text, int n, int k, const QString& filler);

    // Answer form: markers last. Returns the JSON value, or nothing when the
    // head or the tail is empty. Throws DecodeError on bad markers, Base64,
    // UTF-8 or JSON.
    std::optional<boost::json::value> customDecode(const QString& value) const;
    // Answer form, producing (used by the portal to answer).
    static QString customEncodeAnswer(const QString& text, int n, int k, const QString& filler);
    // Request form, reading (used by the portal to read requests).
    static std::optional<boost::json::value> customDecodeRequest(const QString& value);

    QString randomString(int count) const;

    struct DecodeError : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
};
