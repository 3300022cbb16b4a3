/*
 * Turns text into Base64 with a run of filler inside it, and turns such strings back into JSON
 * values. Two marker characters, each standing for its index in CharSequence, give the length of
 * the Base64 head and of the filler after it. Requests carry the markers in front and answers
 * carry them at the end, so each form needs its matching reader. Both readers check the markers
 * against the body, cut the filler out and share one strict decoding step.
 */
#include "data_encode_repository.h"

#include "core/char_sequence.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <boost/json/parse.hpp>

namespace {

QChar seqChar(int i) { return QChar(CharSequence::chars[static_cast<size_t>(i)]); }

// An unknown character throws here, so the callers' length arithmetic does not meet a negative
// index.
int markerValue(QChar c) {
    const int v = CharSequence::indexOf(c);
    if (v < 0) throw DataEncodeRepository::DecodeError("marker not in the character sequence");
    return v;
}

// Base64 → UTF-8 → JSON, each step strict.
boost::json::value decodePayload(const QString& base64) {
    // Characters outside Latin-1 become "?" in toLatin1, which is not in the Base64 alphabet, so
    // the strict option rejects them too.
    const auto r = QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!r) throw DataEncodeRepository::DecodeError("bad Base64");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(*r);
    if (utf8.hasError()) throw DataEncodeRepository::DecodeError("bad UTF-8");
    boost::system::error_code ec;
    const QByteArray bytes = text.toUtf8();
    boost::json::value v = boost::json::parse(boost::json::string_view(bytes.constData(), size_t(bytes.size())), ec);
    if (ec) throw DataEncodeRepository::DecodeError("bad JSON");
    return v;
}

QString base64Of(const QString& text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

} // namespace

QString DataEncodeRepository::randomString(int count) const {
    QString s;
    s.reserve(count);
    auto* rng = QRandomGenerator::global();
    // bounded(62) yields 0 to 61, an index for seqChar.
    for (int i = 0; i < count; ++i) s += seqChar(int(rng->bounded(62)));
    return s;
}

// With the text [1], whose Base64 is WzFd, n = 2, k = 3 and filler xyz, the result is the two
// markers followed by WzxyzFd. filler needs at least k characters: left(k) takes what there is,
// while the marker still says k.
QString DataEncodeRepository::customEncodeWith(const QString& text, int n, int k, const QString& filler) {
    const QString b = base64Of(text);
    return QString(seqChar(n)) + seqChar(k) + b.left(n) + filler.left(k) + b.mid(n);
}

QString DataEncodeRepository::customEncode(const QString& text) const {
    auto* rng = QRandomGenerator::global();
    const int n = 2 + int(rng->bounded(42));
    const int k = int(rng->bounded(62));
    return customEncodeWith(text, n, k, randomString(k));
}

// The same body as in customEncodeWith, with the markers moved to the end, where customDecode
// looks for them.
QString DataEncodeRepository::customEncodeAnswer(const QString& text, int n, int k, const QString& filler) {
    const QString b = base64Of(text);
    return b.left(n) + filler.left(k) + b.mid(n) + QString(seqChar(n)) + seqChar(k);
}

// For the body WzxyzFd with markers for 2 and 3, the head is Wz and the tail starts at 2 + 3 = 5,
// giving Fd; joined they are WzFd, which decodes to [1].
std::optional<boost::json::value> DataEncodeRepository::customDecode(const QString& value) const {
    const qsizetype len = value.size();
    if (len < 2) throw DecodeError("too short");
    const int a = markerValue(value[len - 2]);
    const int f = markerValue(value[len - 1]);
    const QString body = value.left(len - 2);
    // left and mid would quietly shorten an overlong range, so markers that do not fit are
    // rejected first. A sum equal to the body size passes and leaves an empty tail.
    if (a + f > body.size()) throw DecodeError("markers beyond the body");
    const QString head = body.left(a);
    const QString tail = body.mid(a + f);
    if (head.isEmpty() || tail.isEmpty()) return std::nullopt;
    return decodePayload(head + tail);
}

std::optional<boost::json::value> DataEncodeRepository::customDecodeRequest(const QString& value) {
    if (value.size() < 2) throw DecodeError("too short");
    const int n = markerValue(value[0]);
    const int k = markerValue(value[1]);
    const QString body = value.mid(2);
    if (n + k > body.size()) throw DecodeError("markers beyond the body");
    const QString head = body.left(n);
    const QString tail = body.mid(n + k);
    // Gives nothing only when both parts are empty; with one part present, that part is decoded
    // alone.
    if (head.isEmpty() && tail.isEmpty()) return std::nullopt;
    return decodePayload(head + tail);
}
