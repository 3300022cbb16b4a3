// Renders one SVG source to a PNG or JPEG of a given size, with the
// program's own fonts registered so that text in the drawings is Roboto.
// Built and run by scripts/make-assets only.
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "usage: render FONTS_DIR IN.svg OUT.(png|jpg) WIDTH HEIGHT\n");
        return 2;
    }
    for (const QString& f : QDir(args[1]).entryList({QStringLiteral("*.ttf")}))
        QFontDatabase::addApplicationFont(args[1] + QLatin1Char('/') + f);
    QSvgRenderer svg(args[2]);
    if (!svg.isValid()) {
        std::fprintf(stderr, "render: cannot read %s\n", qPrintable(args[2]));
        return 1;
    }
    const bool jpeg = args[3].endsWith(QLatin1String(".jpg"));
    QImage img(args[4].toInt(), args[5].toInt(), jpeg ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    img.fill(jpeg ? Qt::black : Qt::transparent);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    svg.render(&p);
    p.end();
    if (!img.save(args[3], nullptr, jpeg ? 90 : -1)) {
        std::fprintf(stderr, "render: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
