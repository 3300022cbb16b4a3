/*
 * Answers HTTP requests on the loopback address with one picture encoded once at construction. A
 * new connection hooks its socket to answer(), which takes the path from the request line, records
 * it and picks the reply by the path's prefix. The record is made before the reply, so delayed,
 * cut and refused requests count too.
 */
#include "picture_server.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

PictureServer::PictureServer() {
    QImage img(pictureSize(), QImage::Format_RGB32);
    img.fill(Qt::red);
    QBuffer buf(&png_);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    // Port 0 lets the system pick a free port; url() reads the chosen one back from the server.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

QString PictureServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
}

void PictureServer::answer(QTcpSocket* s) {
    const QByteArray head = s->readAll();
    // "GET /img/a.png HTTP/1.1" splits at the spaces, so parts[1] is "/img/a.png".
    const QList<QByteArray> parts = head.split(' ');
    if (parts.size() < 2) return;
    const QString path = QString::fromLatin1(parts[1]);
    hits_[path]++;
    order_.append(path);
    auto ok = [](const QByteArray& type, const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: " + type +
               "\r\nCache-Control: max-age=3600\r\nContent-Length: " +
               QByteArray::number(body.size()) + "\r\n\r\n" + body;
    };
    QByteArray reply;
    if (path.startsWith(QLatin1String("/img/")))
        reply = ok("image/png", png_);
    else if (path.startsWith(QLatin1String("/html/")))
        reply =
            ok("image/png", "<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1></body></html>");
    else if (path.startsWith(QLatin1String("/truncated/"))) {
        // Headers promise the whole file; the body stops halfway and the
        // connection closes.
        reply = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                QByteArray::number(png_.size()) + "\r\n\r\n" + png_.left(png_.size() / 2);
        s->write(reply);
        // Closes only after the written bytes have gone out, so the client gets the half body and
        // then the end. This branch and the next ignore the delay.
        s->disconnectFromHost();
        return;
    } else if (path.startsWith(QLatin1String("/close/"))) {
        s->disconnectFromHost();
        return;
    } else
        reply = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
    if (delayMs_ <= 0) {
        s->write(reply);
        return;
    }
    // With the socket as context, the timer's call is dropped if the client disconnects and the
    // socket is deleted first.
    QTimer::singleShot(delayMs_, s, [s, reply] { s->write(reply); });
}
