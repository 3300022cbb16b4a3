#include "address_mask.h"

#include <QStringList>
#include <QUrl>

namespace {
const QString kMask = QStringLiteral("*****");

// Set at each selection, read by every masking; UI thread only.
QString& selectedPassword() {
    static QString password;
    return password;
}

bool isSchemeChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('.') ||
           c == QLatin1Char('-');
}

// An address in a line ends at a blank or at what usually closes a quote.
bool endsAddress(QChar c) {
    return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') ||
           c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('`');
}

// Query names that carry a secret, compared decoded and in lower case, so
// "PASSWORD=", "pa%73s=" and "pass=" alike.
bool isSecretName(QStringView encodedName) {
    QString name = encodedName.toString();
    name.replace(QLatin1Char('+'), QLatin1Char(' '));
    name = QUrl::fromPercentEncoding(name.toUtf8()).toLower();
    static const QStringList secret = {QStringLiteral("password"), QStringLiteral("passwd"),
                                       QStringLiteral("pass"),     QStringLiteral("pwd"),
                                       QStringLiteral("pw"),       QStringLiteral("secret"),
                                       QStringLiteral("token")};
    return secret.contains(name);
}

// Panel paths: /live|movie|series|timeshift/USER/PASS/…, /playlist/USER/PASS
// and the short live form /USER/PASS/ID.
QString maskPath(QStringView path) {
    QStringList parts = path.toString().split(QLatin1Char('/'));
    // parts[0] is the empty text before the leading "/".
    static const QStringList kinds = {QStringLiteral("live"),     QStringLiteral("movie"),
                                      QStringLiteral("series"),   QStringLiteral("timeshift"),
                                      QStringLiteral("playlist"), QStringLiteral("hls")};
    for (qsizetype i = 1; i + 2 < parts.size(); ++i) {
        if (kinds.contains(parts[i].toLower()) && !parts[i + 2].isEmpty()) {
            parts[i + 2] = kMask;
            return parts.join(QLatin1Char('/'));
        }
    }
    auto isStreamId = [](const QString& s) {
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        const QStringView digits = QStringView(s).left(dot < 0 ? s.size() : dot);
        if (digits.isEmpty()) return false;
        for (QChar c : digits)
            if (!c.isDigit()) return false;
        return true;
    };
    if (parts.size() == 4 && !parts[1].isEmpty() && !parts[2].isEmpty() && isStreamId(parts[3]))
        parts[2] = kMask;
    return parts.join(QLatin1Char('/'));
}

QString maskQuery(QStringView query) {
    QString out;
    const auto pairs = query.split(QLatin1Char('&'));
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (i) out += QLatin1Char('&');
        const QStringView pair = pairs[i];
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq > 0 && isSecretName(pair.left(eq)))
            out += pair.left(eq + 1).toString() + kMask;
        else
            out += pair;
    }
    return out;
}

// One address: scheme "://" [user [":" password] "@"] host path ["?" query] ["#" fragment].
QString maskAddress(QStringView url) {
    const qsizetype authorityStart = url.indexOf(QLatin1String("://")) + 3;
    qsizetype authorityEnd = authorityStart;
    while (authorityEnd < url.size() && url[authorityEnd] != QLatin1Char('/') &&
           url[authorityEnd] != QLatin1Char('?') && url[authorityEnd] != QLatin1Char('#'))
        ++authorityEnd;
    QString out = url.left(authorityStart).toString();
    const QStringView authority = url.mid(authorityStart, authorityEnd - authorityStart);
    const qsizetype at = authority.lastIndexOf(QLatin1Char('@'));
    const qsizetype colon = at < 0 ? -1 : authority.left(at).indexOf(QLatin1Char(':'));
    if (colon >= 0)
        out += authority.left(colon + 1).toString() + kMask + authority.mid(at).toString();
    else
        out += authority;

    const QStringView rest = url.mid(authorityEnd);
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    const QStringView beforeFragment = hash < 0 ? rest : rest.left(hash);
    const qsizetype question = beforeFragment.indexOf(QLatin1Char('?'));
    out += maskPath(question < 0 ? beforeFragment : beforeFragment.left(question));
    if (question >= 0) out += QLatin1Char('?') + maskQuery(beforeFragment.mid(question + 1));
    if (hash >= 0) out += rest.mid(hash);
    return out;
}
} // namespace

QString maskPlayAddress(const QString& text) {
    QString out;
    qsizetype pos = 0;
    while (true) {
        const qsizetype sep = text.indexOf(QLatin1String("://"), pos);
        if (sep < 0) break;
        qsizetype start = sep;
        while (start > pos && isSchemeChar(text[start - 1]))
            --start;
        qsizetype end = sep + 3;
        while (end < text.size() && !endsAddress(text[end]))
            ++end;
        out += QStringView(text).mid(pos, start - pos);
        out += maskAddress(QStringView(text).mid(start, end - start));
        pos = end;
    }
    out += QStringView(text).mid(pos);
    // Whatever the shape, the selected panel's password never shows, as typed
    // or as it appears encoded in an address.
    const QString& password = selectedPassword();
    if (password.size() >= 3) {
        out.replace(password, kMask);
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(password));
        if (encoded != password) out.replace(encoded, kMask);
    }
    return out;
}

void maskPasswordEverywhere(const QString& password) { selectedPassword() = password; }
