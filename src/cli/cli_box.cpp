// ilo-cli box dump DIR NAME / box put DIR NAME KEY VALUE

#include "cli_commands.h"
#include "storage/box.h"
#include "storage/box_codec.h"
#include "storage/box_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <algorithm>
#include <cstdio>

namespace {

int boxCommand(const QStringList& args) {
    const bool dump = args.size() == 3 && args[0] == QLatin1String("dump");
    const bool put = args.size() == 5 && args[0] == QLatin1String("put");
    if (!dump && !put) {
        std::fprintf(stderr, "usage: ilo-cli box dump DIR NAME | box put DIR NAME KEY VALUE\n");
        return 2;
    }
    QString error;
    Box* box = BoxStore::openBoxIn(args[1], args[2], &error);
    if (!box) {
        std::fprintf(stderr, "ilo-cli: %s\n", qPrintable(error));
        return 1;
    }
    if (put) {
        box->put(args[3], args[4]);
        BoxStore::closeAll();
        return 0;
    }
    QStringList keys = box->keys();
    std::sort(keys.begin(), keys.end());
    for (const QString& key : keys) {
        QJsonObject line;
        if (BoxCodec::isIntKey(key)) line.insert(QStringLiteral("key"), key.mid(1).toLongLong());
        else line.insert(QStringLiteral("key"), key);
        line.insert(QStringLiteral("value"), QJsonValue::fromVariant(box->get(key)));
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
    }
    BoxStore::closeAll();
    return 0;
}

const bool registered = registerCliCommand(
    {"box", "  box dump DIR NAME            print a box's live keys and values (JSON lines)\n"
            "  box put DIR NAME KEY VALUE   write one text value\n",
     boxCommand});

} // namespace
