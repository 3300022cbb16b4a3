#pragma once
// Pieces of panel addresses. User names and passwords are the provider's and
// may hold any character ("+", "&", "#", "%", "/", blanks): they enter an
// address only percent-encoded, and come out of one decoded.

#include <QString>

class QUrl;

namespace UrlText {

// The text as one query value or one path segment: every byte of its UTF-8
// form outside A-Z a-z 0-9 - . _ ~ percent-encoded (the panel decodes it).
QString encodePart(const QString& text);
// A path segment decoded (percent escapes only; "+" stays "+").
QString decodeSegment(const QString& segment);

// scheme "://" host, then ":" port when it is not the scheme's default
// (80 for http, 443 for https). The host is lower case; an IPv6 host keeps
// its brackets ("http://[::1]:8080").
QString serverOf(const QUrl& url);

// server "/player_api.php?username=" user "&password=" password.
QString apiUrl(const QString& server, const QString& username, const QString& password);
// server "/get.php?username=" user "&password=" password.
QString getPhpUrl(const QString& server, const QString& username, const QString& password);
// server "/" kind "/" user "/" password "/" id "." extension.
QString streamUrl(const QString& server, const QString& kind, const QString& username,
                  const QString& password, const QString& id, const QString& extension);
// server "/streaming/timeshift.php?username=…&password=…&stream=…&start=…&duration=…".
QString timeshiftUrl(const QString& server, const QString& username, const QString& password,
                     const QString& streamId, const QString& start, qint64 minutes);

} // namespace UrlText
