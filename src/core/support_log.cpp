#include "support_log.h"

#include "core/address_mask.h"

#include <QDateTime>
#include <QFile>
#include <memory>
#include <mutex>

namespace {
struct LogFile {
    std::mutex mutex;
    std::unique_ptr<QFile> file;
};

LogFile& logFile() {
    static LogFile f;
    return f;
}
} // namespace

bool openSupportLog(const QString& path, QString* error) {
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        if (error) *error = QStringLiteral("cannot write the log %1: %2").arg(path, file->errorString());
        return false;
    }
    // Masked addresses still name the provider and the user.
    file->setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    std::lock_guard lock(logFile().mutex);
    logFile().file = std::move(file);
    return true;
}

void closeSupportLog() {
    std::lock_guard lock(logFile().mutex);
    logFile().file.reset();
}

bool supportLogOn() {
    std::lock_guard lock(logFile().mutex);
    return logFile().file != nullptr;
}

void supportLog(const char* kind, const QString& text) {
    if (!supportLogOn()) return;
    QString line = maskPlayAddress(text);
    // One event, one line: a provider's text cannot start a line of its own.
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes =
        QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + kind + ' ' + line.toUtf8() + '\n';
    std::lock_guard lock(logFile().mutex);
    // Written at once: the log must hold what led to a crash.
    if (logFile().file) logFile().file->write(bytes);
}
