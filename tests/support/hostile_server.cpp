/*
 * Serves deliberately awkward HTTP answers from plain sockets. start() binds a loopback port and
 * launches the accepting thread; that thread gives each connection a worker, which reads the
 * request, records its target and then behaves as the mode says. The stopping flag is shared by
 * all these threads: the accept loop and the endless answers check it, and the destructor sets it
 * before joining. The recorded targets are guarded by a mutex, the request count is atomic.
 */
#include "hostile_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <list>

namespace {

// A send may take only part of the data, so this loops until all is gone. MSG_NOSIGNAL turns a
// client that hung up into a false result; without it SIGPIPE could end the test process.
bool sendAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool sendAll(int fd, const QByteArray& b) {
    return sendAll(fd, b.constData(), size_t(b.size()));
}

// Reads until the end of the request headers (bodies of our requests are
// small and ignored) and gives back what was read.
QByteArray readRequest(int fd) {
    QByteArray got;
    char buf[4096];
    while (!got.contains("\r\n\r\n")) {
        pollfd p{fd, POLLIN, 0};
        // Each wait for more bytes lasts at most 2 seconds; a client that stalls or closes gets
        // whatever was read so far handled as its request.
        if (::poll(&p, 1, 2000) <= 0) return got;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return got;
        got.append(buf, n);
    }
    return got;
}

} // namespace

QByteArray tinyElementsList(qsizetype n) {
    QByteArray out;
    // Three bytes an element, comma included, plus the brackets: n = 3 gives "[{},{},{}]", 10
    // bytes within the 11 reserved.
    out.reserve(n * 3 + 2);
    out.append('[');
    for (qsizetype i = 0; i < n; ++i)
        out.append(i ? ",{}" : "{}");
    out.append(']');
    return out;
}

HostileServer::HostileServer(Hostility mode) : mode_(mode) {}

HostileServer::~HostileServer() {
    // The flag goes first so the loops can end. The descriptor is closed only after the join,
    // since the accepting thread still polls it until then and its number could otherwise be
    // reused.
    stopping_ = true;
    if (listenFd_ >= 0) ::shutdown(listenFd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) ::close(listenFd_);
}

// Call this before requests arrive: the workers read these fields without a lock.
void HostileServer::setFixedAnswer(QByteArray contentType, QByteArray body, int status) {
    fixedStatus_ = status;
    fixedType_ = std::move(contentType);
    fixedBody_ = std::move(body);
}

QList<QByteArray> HostileServer::targets() const {
    std::lock_guard<std::mutex> hold(targetsLock_);
    return targets_;
}

QString HostileServer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port_).arg(path);
}

bool HostileServer::start() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listenFd_ < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reports for url().
    addr.sin_port = 0;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    if (::listen(listenFd_, 16) != 0) return false;
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the listening socket and port_ are set.
    thread_ = std::thread([this] { serve(); });
    return true;
}

void HostileServer::serve() {
    // One answer at a time per connection, each on its own thread; the
    // server's thread only accepts.
    std::list<std::thread> workers;
    while (!stopping_) {
        // The 100 ms limit brings the loop back to check the stopping flag even when nobody
        // connects.
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        const int fd = ::accept(listenFd_, nullptr, nullptr);
        if (fd < 0) continue;
        // Counted before the request is read, so requests() can briefly be ahead of targets().
        ++requests_;
        workers.emplace_back([this, fd] {
            answer(fd);
            ::close(fd);
        });
    }
    // The workers use this object, so they are joined here; joining the server's thread therefore
    // waits for them too.
    for (auto& w : workers)
        w.join();
}

void HostileServer::answer(int fd) {
    using namespace std::chrono;
    const QByteArray request = readRequest(fd);
    {
        // "GET /target HTTP/1.1"
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        std::lock_guard<std::mutex> hold(targetsLock_);
        // A request without a second word still adds an empty entry, keeping one entry per request
        // read.
        targets_.append(words.size() > 1 ? words[1] : QByteArray());
    }
    // Sleeps in 20 ms slices so that a long pause still notices the stop.
    auto sleepMs = [this](int ms) {
        for (int waited = 0; waited < ms && !stopping_; waited += 20)
            std::this_thread::sleep_for(milliseconds(20));
    };
    switch (mode_) {
    case Hostility::silent:
        while (!stopping_)
            sleepMs(100);
        return;
    case Hostility::closing:
        return;
    case Hostility::drip:
        // At the default 200 ms a byte, the promised 1,000,000 bytes would take over 55 hours,
        // while data never stops arriving for long.
        if (!sendAll(fd, QByteArray("HTTP/1.1 200 OK\r\nContent-Type: "
                                    "application/json\r\nContent-Length: 1000000\r\n\r\n")))
            return;
        while (!stopping_) {
            if (!sendAll(fd, " ", 1)) return;
            sleepMs(dripMs_);
        }
        return;
    case Hostility::huge: {
        if (!sendAll(fd, QByteArray("HTTP/1.1 200 OK\r\nContent-Type: "
                                    "application/json\r\nConnection: close\r\n\r\n[")))
            return;
        // Eight bytes repeated 8192 times make 64 KiB per send; the list opened in the header send
        // is never closed.
        const QByteArray chunk = QByteArray("{\"a\":1},").repeated(8192);
        while (!stopping_ && sendAll(fd, chunk)) {
        }
        return;
    }
    case Hostility::bigLength:
        // 4294967296 is 2^32, one more than an unsigned 32-bit length can hold. After five bytes
        // of body the connection just stays open.
        sendAll(fd, QByteArray("HTTP/1.1 200 OK\r\nContent-Type: "
                               "application/json\r\nContent-Length: 4294967296\r\n\r\n[{},"));
        while (!stopping_)
            sleepMs(100);
        return;
    case Hostility::stream: {
        if (!sendAll(
                fd,
                QByteArray(
                    "HTTP/1.1 200 OK\r\nContent-Type: video/mp2t\r\nConnection: close\r\n\r\n")))
            return;
        // MPEG-TS packets (sync byte 0x47), about 256 kbit/s.
        QByteArray packet(188, '\xff');
        packet[0] = 0x47;
        // Twenty packets make a burst of 3760 bytes, sent about every 100 ms until the client
        // leaves or the server stops.
        const QByteArray burst = packet.repeated(20);
        while (!stopping_ && sendAll(fd, burst))
            sleepMs(100);
        return;
    }
    case Hostility::fixed: {
        const QByteArray head =
            "HTTP/1.1 " + QByteArray::number(fixedStatus_) + (fixedStatus_ == 200 ? " OK" : " Answer") +
            "\r\nContent-Type: " + fixedType_ +
            "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(fixedBody_.size()) +
            "\r\n\r\n";
        // The body follows only when the whole head went out; the worker closes the connection
        // afterwards.
        if (sendAll(fd, head)) sendAll(fd, fixedBody_);
        return;
    }
    }
}
