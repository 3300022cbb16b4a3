// The portal payload encoding: request form (markers first) and answer form
// (markers last), as the player and the portal use them.

#include "core/char_sequence.h"
#include "repositories/data_encode_repository.h"
#include "repositories/util_repository.h"

#include <QTest>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace {
// Turns a position in the character sequence into its one-character marker, the reverse of
// CharSequence::indexOf. There is no range check, so i must be a valid index.
QString seq(int i) {
    return QString(QChar(CharSequence::chars[size_t(i)]));
}
// Serializing a parsed value drops the whitespace of its source, so texts compare by content.
// Object keys keep their order, so an expected text that does not pass through here must already
// be compact and in the same key order.
QString jsonText(const boost::json::value& v) {
    return QString::fromStdString(boost::json::serialize(v));
}
} // namespace

class TestEncoding : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void requestRoundTripEveryHeadAndFiller_data();
    void requestRoundTripEveryHeadAndFiller();
    void customEncodeUsesTheRequestLayout();
    void answerForm_data();
    void answerForm();
    void badAnswersRaise_data();
    void badAnswersRaise();
    void appSpecificMachineId_data();
    void appSpecificMachineId();
};

void TestEncoding::requestRoundTripEveryHeadAndFiller_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("device request")
        << R"({"app_device_id":"WINDOWS-4C4C4544-0042-3510-8052-B4C04F4E4D32","app_type":"windows","version":"1.0.0"})";
    // Multi-byte UTF-8 and characters that Base64 turns into "+" and "/".
    QTest::newRow("non-ASCII") << QStringLiteral(
        R"({"playlist_name":"Télé française ✓ ~~~ ??? >>> ëëë","x":1})");
}

void TestEncoding::requestRoundTripEveryHeadAndFiller() {
    QFETCH(QString, text);
    // One filler of 61 characters serves every k, since the loop below goes no higher.
    const QString filler = DataEncodeRepository().randomString(61);
    const QString expected = jsonText(boost::json::parse(text.toStdString()));
    // Pairs 42 head lengths with 62 filler lengths, which makes 2604 round trips for each data
    // row.
    for (int n = 2; n <= 43; ++n) {
        for (int k = 0; k <= 61; ++k) {
            const QString encoded = DataEncodeRepository::customEncodeWith(text, n, k, filler);
            QCOMPARE(encoded.left(2), seq(n) + seq(k));
            const auto decoded = DataEncodeRepository::customDecodeRequest(encoded);
            // The result may hold no value, so that is tested before it is dereferenced. QFAIL
            // leaves the function at the first bad pair and names it.
            if (!decoded || jsonText(*decoded) != expected)
                QFAIL(qPrintable(QStringLiteral("round trip failed for n=%1 k=%2").arg(n).arg(k)));
        }
    }
}

void TestEncoding::customEncodeUsesTheRequestLayout() {
    const QString text = QStringLiteral(
        R"({"mac_address":"00:1A:2B:3C:4D:5E","app_type":"windows","remove_ids":["7"]})");
    // The 75 bytes of text give exactly 100 Base64 characters without padding, so even the longest
    // head, 43, leaves a tail.
    const QString base64 = QString::fromLatin1(text.toUtf8().toBase64());
    DataEncodeRepository enc;
    // customEncode takes no n or k, so each round reads them back from the two markers and checks
    // their ranges.
    for (int i = 0; i < 200; ++i) {
        const QString e = enc.customEncode(text);
        const int n = CharSequence::indexOf(e[0]);
        const int k = CharSequence::indexOf(e[1]);
        QVERIFY(n >= 2 && n <= 43);
        QVERIFY(k >= 0 && k <= 61);
        QCOMPARE(e.size(), 2 + base64.size() + k);
        // With n = 10 and k = 4 the head is at 2 to 11, the filler at 12 to 15 and the tail starts
        // at 16. Head and tail joined must be the plain Base64.
        QCOMPARE(e.mid(2, n) + e.mid(2 + n + k), base64);
        for (QChar c : e.mid(2 + n, k))
            QVERIFY(CharSequence::indexOf(c) >= 0);
    }
}

void TestEncoding::answerForm_data() {
    QTest::addColumn<QString>("encoded");
    QTest::addColumn<QString>("json"); // "" = no value

    const QString payload = QStringLiteral(R"({"urls":[],"device_key":"123"})");
    const QString b = QString::fromLatin1(payload.toUtf8().toBase64());
    QTest::newRow("head 5, no filler") << b + seq(5) + seq(0) << payload;
    // The body has 43 characters: 5 are kept, 3 skipped, and the other 35 follow from position 8.
    // The last character gives the filler length, the one before it the head length.
    QTest::newRow("head 5, filler 3")
        << b.left(5) + QStringLiteral("abc") + b.mid(5) + seq(5) + seq(3) << payload;
    QTest::newRow("made by the portal's encoder")
        << DataEncodeRepository::customEncodeAnswer(payload, 17, 40,
                                                    DataEncodeRepository().randomString(40))
        << payload;
    // The top level may be an array as well as an object. The filler has the 2 characters that the
    // filler length announces.
    QTest::newRow("array payload")
        << DataEncodeRepository::customEncodeAnswer(QStringLiteral(R"([{"id":"1"}])"), 3, 2,
                                                    QStringLiteral("zz"))
        << R"([{"id":"1"}])";
    // Filler reaching the end of the body leaves no tail.
    QTest::newRow("empty tail") << b.left(5) + QStringLiteral("abc") + seq(5) + seq(3) << QString();
    // A head length of 0 gives no value, although the 40-character body has room for the 2 filler
    // characters.
    QTest::newRow("head length 0") << b + seq(0) + seq(2) << QString();
}

void TestEncoding::answerForm() {
    QFETCH(QString, encoded);
    QFETCH(QString, json);
    const auto v = DataEncodeRepository().customDecode(encoded);
    // No value is a normal return here, unlike the inputs of badAnswersRaise_data, which must
    // throw.
    if (json.isEmpty()) {
        QVERIFY(!v.has_value());
    } else {
        QVERIFY(v.has_value());
        QCOMPARE(jsonText(*v), json);
    }
}

void TestEncoding::badAnswersRaise_data() {
    QTest::addColumn<QString>("encoded");
    const QString b = QString::fromLatin1(QByteArray(R"({"a":1})").toBase64());
    QTest::newRow("marker not in the sequence") << b + QStringLiteral("+") + seq(0);
    QTest::newRow("filler marker not in the sequence") << b + seq(3) + QStringLiteral("=");
    // Head and filler need 2 + 9 = 11 characters but the body has 3. A sum equal to the body
    // length, as in "empty tail", gives no value instead of an error.
    QTest::newRow("markers beyond the body") << QStringLiteral("abc") + seq(2) + seq(9);
    QTest::newRow("too short") << QStringLiteral("k");
    QTest::newRow("bad Base64") << QStringLiteral("ab$cdefgh") + seq(3) + seq(0);
    QTest::newRow("not JSON") << QString::fromLatin1(QByteArray("hello there").toBase64()) +
                                     seq(4) + seq(0);
    // The quotes give the bytes the shape of a JSON string, so it is the invalid UTF-8 inside them
    // that has to be refused.
    QTest::newRow("not UTF-8") << QString::fromLatin1(QByteArray("\"\xff\xfe\"").toBase64()) +
                                      seq(2) + seq(0);
}

void TestEncoding::badAnswersRaise() {
    QFETCH(QString, encoded);
    // Passes only for DecodeError or a type derived from it; another exception or a normal return
    // fails the row.
    QVERIFY_THROWS_EXCEPTION(DataEncodeRepository::DecodeError,
                             DataEncodeRepository().customDecode(encoded));
}

// The Linux machine id never leaves the machine as it is: the device id is
// the program-specific hash of it that machine-id(5) asks for (the same value
// as `systemd-id128 machine-id --app-specific=4cb96ebb990f4734be8c407c5961f088`).
void TestEncoding::appSpecificMachineId_data() {
    QTest::addColumn<QString>("machineId");
    QTest::addColumn<QString>("id");
    QTest::newRow("machine id") << "3d1219c7c4c5404aaa1f6d2a48adfda4"
                                << "828f31a7ffdc4bb8853f2ee40f1818a3";
    QTest::newRow("another") << "0123456789abcdef0123456789abcdef"
                             << "444c0b8f741c4d0eaa2ad455342d15d8";
    QTest::newRow("upper case reads alike") << "0123456789ABCDEF0123456789ABCDEF"
                                            << "444c0b8f741c4d0eaa2ad455342d15d8";
    QTest::newRow("empty") << ""
                           << "";
    // This has 31 digits, one short of the 32 an id needs; the result is empty text, not an error.
    QTest::newRow("too short") << "0123456789abcdef0123456789abcde"
                               << "";
    QTest::newRow("not hex") << "0123456789abcdef0123456789abcdeg"
                             << "";
}

void TestEncoding::appSpecificMachineId() {
    QFETCH(QString, machineId);
    QFETCH(QString, id);
    QCOMPARE(UtilRepository::appSpecificMachineId(machineId), id);
}

QTEST_GUILESS_MAIN(TestEncoding)
#include "test_encoding.moc"
