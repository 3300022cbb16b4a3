/*
 * Writes two one-cue subtitle files, then runs ffmpeg once over a generated picture, two tones and
 * those files, and returns the path of the movie. An empty string means that a subtitle file could
 * not be opened or that ffmpeg did not succeed.
 */
#pragma once
// Test media made on the spot with ffmpeg, so the player tests need nothing
// from outside: a test pattern movie with two audio tracks (eng, fre) and two
// subtitle tracks (eng, fre), one cue for the whole length.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>

inline QString makePlayerTestMovie(const QString& dir, const QString& name = QStringLiteral("movie.mkv"),
                                   int seconds = 90, QSize size = QSize(160, 90), int fps = 10) {
    const QString out = QDir(dir).filePath(name);
    // An existing file is returned whatever the other arguments say, so a movie of another length,
    // size or rate needs its own name or directory.
    if (QFile::exists(out)) return out;
    // The cue's end as SRT writes it: 90 seconds gives 90 / 60 = 1 and 90 % 60 = 30, so
    // "00:01:30,000". The hour is fixed at 00, so the length must stay under 3600 seconds.
    const QString stamp = QStringLiteral("00:%1:%2,000")
                              .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    for (const auto& [lang, text] : {std::pair{"eng", "Hello"}, std::pair{"fre", "Bonjour"}}) {
        QFile srt(QDir(dir).filePath(QLatin1String(lang) + QStringLiteral(".srt")));
        if (!srt.open(QIODevice::WriteOnly)) return {};
        srt.write(QStringLiteral("1\n00:00:00,000 --> %1\n%2\n\n").arg(stamp, QLatin1String(text)).toUtf8());
    }
    const QString d = QString::number(seconds);
    // Inputs count from 0 in the order of their -i: the picture is 0, the tones 1 and 2, the
    // subtitles 3 and 4. The -map order sets the output's track order, and the language tags at
    // the end rely on it: s:a:0 is the 440 Hz tone, s:s:1 is fre.srt. Setting -g to fps puts key
    // frames at most one second apart.
    const QStringList args = {
        QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("testsrc=size=%1x%2:rate=%3:duration=%4").arg(size.width()).arg(size.height()).arg(fps).arg(d),
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=") + d,
        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=660:duration=") + d,
        QStringLiteral("-i"), QDir(dir).filePath(QStringLiteral("eng.srt")),
        QStringLiteral("-i"), QDir(dir).filePath(QStringLiteral("fre.srt")),
        QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
        QStringLiteral("-map"), QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3"),
        QStringLiteral("-map"), QStringLiteral("4"),
        QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
        QStringLiteral("-g"), QString::number(fps), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("32k"),
        QStringLiteral("-c:s"), QStringLiteral("srt"),
        QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
        QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=fre"),
        QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"),
        QStringLiteral("-metadata:s:s:1"), QStringLiteral("language=fre"),
        out};
    QProcess ff;
    ff.start(QStringLiteral("ffmpeg"), args);
    // The wait also fails when ffmpeg cannot be started or runs longer than 120 seconds.
    if (!ff.waitForFinished(120000) || ff.exitCode() != 0) return {};
    return out;
}
