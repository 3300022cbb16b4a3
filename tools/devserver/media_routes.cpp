/*
 * Answers play and picture addresses from a handful of files, whatever channel or film is asked
 * for. handle() splits the path, checks the account and the id where the route has them, and
 * passes on to one serve method, which writes the reply or a 404. The constructor reads the length
 * of the live recording and its segment list once; requests afterwards only read them, so they
 * need no lock. The picture cache does change between requests and has its own mutex. File replies
 * are sent by callbacks that outlive the serve method, so these hold the open file themselves.
 */
#include "media_routes.h"

#include "card_image.h"
#include "catalogue_generator.h"
#include "m3u_route.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The first character is skipped as the leading slash. "/live/u/p/1.ts" gives four parts, "/"
// gives one empty part, and a slash at the end adds an empty part, which changes the count that
// handle() compares.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        parts.push_back(
            path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The segments of the path as sent, each decoded afterwards: a password in a
// stream address may hold an encoded "/".
std::vector<std::string> pathSegments(const httplib::Request& req) {
    // The query is cut off first, since a slash inside it would add segments. The false keeps a
    // "+" as a plus instead of turning it into a space.
    auto parts = splitPath(collapseSlashes(req.target.substr(0, req.target.find('?'))));
    for (auto& p : parts) p = httplib::detail::decode_url(p, false);
    return parts;
}

// "123.ts" → {"123", "ts"}
std::pair<std::string, std::string> splitExt(const std::string& name) {
    // The last dot counts: "a.b.ts" gives "a.b" and "ts".
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {name, ""};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Gives -1 for anything but 1 to 12 digits, so a sign, a space or an empty text fails. The limit
// keeps the sum far from overflow and still fits times in seconds, which have 10 digits today;
// milliseconds, with 13, are refused.
int64_t toId(const std::string& s) {
    if (s.empty() || s.size() > 12) return -1;
    int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// Closes the descriptor when the last owner goes. It is held through a shared_ptr because the
// callbacks are copied: copies of the plain struct would each close the same descriptor.
struct FileHandle {
    int fd = -1;
    ~FileHandle() {
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

MediaRoutes::MediaRoutes(CatalogueGenerator& catalogue, Credentials account, std::string mediaDir)
    : catalogue_(catalogue), account_(std::move(account)), dir_(std::move(mediaDir)) {
    if (dir_.empty()) return;
    QFile duration(QString::fromStdString(dir_ + "/live.duration"));
    if (duration.open(QIODevice::ReadOnly)) {
        bool ok = false;
        // The length of live.ts in seconds. Text that is no positive number leaves the default of
        // 10, so the division in serveLiveTs() has a usable divisor.
        const double d = duration.readAll().trimmed().toDouble(&ok);
        if (ok && d > 0) liveSeconds_ = d;
    }
    QFile playlist(QString::fromStdString(dir_ + "/live.m3u8"));
    if (playlist.open(QIODevice::ReadOnly | QIODevice::Text)) {
        // The length from the latest #EXTINF line, kept until its file name follows; -1 means none
        // is waiting. "#EXTINF:4.000," and then "live_000.ts" store {"live_000.ts", 4.0}. A length
        // that cannot be read becomes 0, and the name after it is skipped.
        double pending = -1;
        QTextStream in(&playlist);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(QLatin1String("#EXTINF:")))
                pending = line.mid(8).section(QLatin1Char(','), 0, 0).toDouble();
            else if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')) && pending > 0) {
                // Only plain file names of our own folder.
                if (!line.contains(QLatin1Char('/')) && !line.contains(QLatin1String("..")))
                    segments_.push_back({line.toStdString(), pending});
                // Cleared for a refused name too, so its length cannot pass to the next one.
                pending = -1;
            }
        }
    }
}

// On false the 403 is already written, so callers return true: the request has been answered.
bool MediaRoutes::authorised(Exchange& ex, const std::string& user, const std::string& pass) {
    if (account_.matches(user, pass)) return true;
    ex.text(403, "Forbidden\n");
    return false;
}

// The number of segments is part of each match. A false return means no route fitted and nothing
// was written; a known route with a bad id is answered with 404 and returns true.
bool MediaRoutes::handle(Exchange& ex) {
    if (!ex.isGet()) return false;
    const auto parts = pathSegments(ex.req);
    if (parts.empty()) return false;
    const std::string& area = parts[0];

    if (area == "images" && parts.size() == 3) {
        const auto [id, ext] = splitExt(parts[2]);
        if (ext != "png") return false;
        servePicture(ex, parts[1], id);
        return true;
    }
    if (area == "streaming" && parts.size() == 2 && parts[1] == "timeshift.php") {
        if (!authorised(ex, ex.param("username"), ex.param("password"))) return true;
        if (!catalogue_.isChannel(toId(ex.param("stream")))) {
            ex.notFound();
            return true;
        }
        // Catch-up plays the movie file: seekable, with a running clock.
        serveFile(ex, "movie.mkv", "video/x-matroska");
        return true;
    }
    // Takes the whole area without an account check; serveWild() answers unknown paths with 404
    // itself.
    if (area == "wild") {
        serveWild(ex, parts);
        return true;
    }
    // The panel's catch-up in path form: /timeshift/U/P/MINUTES/START/ID.EXT.
    if (area == "timeshift" && parts.size() == 6) {
        if (!authorised(ex, parts[1], parts[2])) return true;
        // The minutes must be a number, though their value is not used. START, in parts[4], is not
        // looked at: the film plays from its beginning whatever it says.
        if (!catalogue_.isChannel(toId(splitExt(parts[5]).first)) || toId(parts[3]) < 0) {
            ex.notFound();
            return true;
        }
        serveFile(ex, "movie.mkv", "video/x-matroska");
        return true;
    }
    if (area == "hls" && parts.size() == 5) {
        if (!authorised(ex, parts[1], parts[2])) return true;
        const auto [seq, ext] = splitExt(parts[4]);
        if (!catalogue_.isChannel(toId(parts[3])) || ext != "ts") {
            ex.notFound();
            return true;
        }
        serveSegment(ex, seq);
        return true;
    }
    if ((area == "live" || area == "movie" || area == "series") && parts.size() == 4) {
        if (!authorised(ex, parts[1], parts[2])) return true;
        const auto [idText, ext] = splitExt(parts[3]);
        const int64_t id = toId(idText);
        // Only live looks at the extension: "5.m3u8" gets a playlist, while "5.ts" or a bare "5"
        // gets the endless stream.
        if (area == "live") {
            if (!catalogue_.isChannel(id))
                ex.notFound();
            else if (ext == "m3u8")
                serveLiveHls(ex, "/hls/" + parts[1] + "/" + parts[2] + "/" + idText + "/");
            else
                serveLiveTs(ex);
        } else if (area == "movie") {
            if (!catalogue_.isMovie(id))
                ex.notFound();
            else
                serveFile(ex, "movie.mkv", "video/x-matroska");
        } else {
            if (!catalogue_.isEpisode(id))
                ex.notFound();
            else
                serveFile(ex, "episode.mkv", "video/x-matroska");
        }
        return true;
    }
    return false;
}

void MediaRoutes::serveFile(Exchange& ex, const std::string& name, const char* type) {
    if (dir_.empty()) return ex.notFound();
    auto file = std::make_shared<FileHandle>();
    file->fd = ::open((dir_ + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (file->fd < 0 || ::fstat(file->fd, &st) != 0) return ex.notFound();
    const size_t size = size_t(st.st_size);
    // Copied out of the exchange because the callback below runs after this method has returned.
    const bool cutShort = ex.fault == DevFault::closeMidBody;
    const std::atomic<bool>* stopping = ex.stopping;
    // No explicit status: the dispatcher answers 206 or 416 from the Range
    // header (byte_ranges.h).
    ex.res.set_header("Accept-Ranges", "bytes");
    // Called again and again with a growing offset, sending up to 64 KiB each time; returning
    // false breaks off the reply. pread() takes the offset directly, so no file position has to be
    // kept between calls.
    ex.res.set_content_provider(
        size, type, [=](size_t offset, size_t length, httplib::DataSink& sink) {
            if (stopping && stopping->load()) return false;
            // Tests where a chunk begins. A full read of 200000 bytes in whole chunks starts them
            // at 0, 65536 and 131072; the third is past 100000, so the reply breaks after 131072
            // bytes.
            if (cutShort && offset >= size / 2) return false;
            char buf[64 * 1024];
            const ssize_t n = ::pread(file->fd, buf, std::min(length, sizeof buf), off_t(offset));
            if (n <= 0) return false;
            return sink.write(buf, size_t(n));
        });
}

void MediaRoutes::serveLiveTs(Exchange& ex) {
    if (dir_.empty()) return ex.notFound();
    auto file = std::make_shared<FileHandle>();
    file->fd = ::open((dir_ + "/live.ts").c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (file->fd < 0 || ::fstat(file->fd, &st) != 0 || st.st_size < 188) return ex.notFound();
    // Rounded down to whole transport stream packets of 188 bytes, so the loop joins at a packet
    // border: 1000 bytes become 940.
    const size_t size = size_t(st.st_size) / 188 * 188;
    const double bytesPerSecond = double(size) / liveSeconds_;
    const auto started = std::chrono::steady_clock::now();
    const std::atomic<bool>* stopping = ex.stopping;
    const bool cutShort = ex.fault == DevFault::closeMidBody;
    ex.res.status = 200;
    // Endless: a live channel never ends by itself. The first two seconds go
    // at once so a player starts quickly; then at about the real-time rate.
    ex.res.set_chunked_content_provider("video/mp2t", [=](size_t offset, httplib::DataSink& sink) {
        constexpr size_t chunk = 188 * 70;
        // Waits in short sleeps on the thread that serves this viewer. The stop flag is read on
        // each round, so a shutdown need not wait until the next chunk is due.
        while (true) {
            if (stopping && stopping->load()) return false;
            if (cutShort && offset >= size / 2) return false;
            const double elapsed =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            // With 1880000 bytes over 10 seconds the rate is 188000 a second, so 376000 bytes may
            // go at once: 28 chunks of 13160. The 29th would reach 381640 and waits about 0.03
            // seconds.
            if (double(offset + chunk) <= bytesPerSecond * (elapsed + 2.0)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        char buf[chunk];
        const size_t pos = offset % size;
        // The offset counts the whole stream while pos wraps inside the file. The read before the
        // wrap is shortened: at 1868720 of 1880000 bytes only 11280 are left, and the next call
        // starts at 0.
        const size_t want = std::min(chunk, size - pos);
        const ssize_t n = ::pread(file->fd, buf, want, off_t(pos));
        if (n <= 0) return false;
        return sink.write(buf, size_t(n));
    });
}

void MediaRoutes::serveLiveHls(Exchange& ex, const std::string& prefix) {
    if (dir_.empty() || segments_.empty()) return ex.notFound();
    // The segments repeat forever on the wall clock; the playlist shows the
    // last three, with a discontinuity where the loop starts over.
    double loop = 0, target = 0;
    for (const auto& s : segments_) {
        loop += s.seconds;
        target = std::max(target, s.seconds);
    }
    const int64_t n = int64_t(segments_.size());
    const double now = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // The place in the loop comes from the clock alone, so all viewers get the same numbers and a
    // restart does not reset them. With three segments of 4 seconds and now = 100: loops is 8, j
    // is 1, current is 25 and first is 23.
    const int64_t loops = int64_t(now / loop);
    double within = now - double(loops) * loop;
    int64_t j = 0;
    // The bound n - 1 keeps j inside the list if rounding leaves a little too much time over.
    while (j < n - 1 && within >= segments_[size_t(j)].seconds)
        within -= segments_[size_t(j++)].seconds;
    const int64_t current = loops * n + j;
    const int64_t first = std::max<int64_t>(0, current - 2);
    // The discontinuity sequence counts the loop starts that have left the window. For first = 23
    // and n = 3 it is 7, for the starts at 3, 6 and so on up to 21.
    std::string out = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" +
                      std::to_string(int(std::ceil(target))) +
                      "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) +
                      "\n#EXT-X-DISCONTINUITY-SEQUENCE:" + std::to_string(first / n) + "\n";
    for (int64_t q = first; q <= current; ++q) {
        // 24 gets the tag in a window of 23 to 25. Once 24 is the first entry, its tag is dropped
        // and first / n has grown to 8 instead.
        if (q != first && q % n == 0) out += "#EXT-X-DISCONTINUITY\n";
        char dur[32];
        std::snprintf(dur, sizeof dur, "%.3f", segments_[size_t(q % n)].seconds);
        out += "#EXTINF:" + std::string(dur) + ",\n" + prefix + std::to_string(q) + ".ts\n";
    }
    ex.text(200, out, "application/vnd.apple.mpegurl");
}

void MediaRoutes::serveSegment(Exchange& ex, const std::string& seq) {
    const int64_t q = toId(seq);
    if (q < 0 || segments_.empty()) return ex.notFound();
    // The number is mapped back to a file by the same modulo as in the playlist: 25 of three
    // segments is entry 1. The name comes from the list, not from the request.
    serveFile(ex, segments_[size_t(q % int64_t(segments_.size()))].file, "video/mp2t");
}

void MediaRoutes::servePicture(Exchange& ex, const std::string& kind, const std::string& id) {
    // Comes before the cache, so an unknown kind or id is not drawn or stored.
    const auto title = catalogue_.pictureTitle(kind, id);
    if (!title) return ex.notFound();
    const std::string key = kind + "/" + id;
    QByteArray png;
    {
        // The lock covers the lookup and later the store, but not the drawing, so a slow picture
        // does not hold up others. Two requests may draw the same one; the later result replaces
        // the earlier.
        std::lock_guard lock(pictureMutex_);
        if (auto it = pictures_.find(key); it != pictures_.end()) png = it->second;
    }
    if (png.isEmpty()) {
        int w = 200, h = 300; // posters and covers
        if (kind == "channel")
            h = 200;
        else if (kind == "episode")
            w = 320, h = 180;
        png = CardImage::png(*title, w, h);
        std::lock_guard lock(pictureMutex_);
        // At 4000 pictures the whole cache is emptied, and later requests draw theirs again.
        if (pictures_.size() >= 4000) pictures_.clear();
        pictures_[key] = png;
    }
    ex.res.set_header("Cache-Control", "public, max-age=86400");
    ex.text(200, png.toStdString(), "image/png");
}

// The streams of the wild playlist (/m3u/wild.m3u). Live channels loop
// live.ts; a past programme plays movie.mkv.
void MediaRoutes::serveWild(Exchange& ex, const std::vector<std::string>& parts) {
    const std::string path = parts.size() > 1 ? parts[1] : std::string();
    const std::string& last = parts.back();
    if (parts.size() == 3 && path == "ua" && last == "live.ts") {
        // Answers only the player that names itself as the provider asks.
        if (ex.req.get_header_value("User-Agent") != M3uRoute::wildUserAgent) return ex.text(403, "Forbidden\n");
        return serveLiveTs(ex);
    }
    if (parts.size() == 4 && path == "ua" && (parts[2] == "movie" || parts[2] == "series")) {
        if (ex.req.get_header_value("User-Agent") != M3uRoute::wildUserAgent) return ex.text(403, "Forbidden\n");
        return serveFile(ex, "movie.mkv", "video/x-matroska");
    }
    if (parts.size() == 3 && path == "referer" && last == "live.ts") {
        const std::string referer = ex.req.get_header_value("Referer");
        // Only the end is compared, so the host and port do not matter. The length test comes
        // first because size() - 6 would wrap around for a shorter text.
        if (referer.size() < 6 || referer.compare(referer.size() - 6, 6, "/wild/") != 0)
            return ex.text(403, "Forbidden\n");
        return serveLiveTs(ex);
    }
    if (parts.size() == 3 && path == "plain" && last == "live.ts") return serveLiveTs(ex);
    if (parts.size() == 4 && path == "archive") {
        // {utc}/{utcend}.mkv: a start before its end.
        const int64_t start = toId(parts[2]), end = toId(splitExt(parts[3]).first);
        // An unreadable end is -1 and so fails the second test as well.
        if (start < 0 || end <= start) return ex.notFound();
        return serveFile(ex, "movie.mkv", "video/x-matroska");
    }
    if (parts.size() == 3 && path == "shift" && last == "live.ts") {
        // One address serves both: with utc and lutc as positive numbers it plays the past
        // programme, otherwise the live stream.
        if (toId(ex.param("utc")) > 0 && toId(ex.param("lutc")) > 0)
            return serveFile(ex, "movie.mkv", "video/x-matroska");
        return serveLiveTs(ex);
    }
    if (parts.size() == 4 && path == "fs" && parts[2] == "news") {
        if (last == "mpegts") return serveLiveTs(ex);
        // timeshift_abs-START.ts
        const std::string prefix = "timeshift_abs-";
        // "timeshift_abs-1700000000.ts" leaves "1700000000.ts", whose number must be above 0.
        if (last.compare(0, prefix.size(), prefix) == 0 && toId(splitExt(last.substr(prefix.size())).first) > 0)
            return serveFile(ex, "movie.mkv", "video/x-matroska");
        return ex.notFound();
    }
    if (parts.size() == 2 && path == "radio.wav") return serveRadio(ex);
    ex.notFound();
}

// A radio station: a minute of a soft two-tone chime as 8 kHz mono WAV,
// made here, so the media folder needs no audio-only file.
void MediaRoutes::serveRadio(Exchange& ex) {
    // Built on the first request and kept; other threads arriving meanwhile wait for it. The
    // result is 44 header bytes and 960000 of sound.
    static const std::string wav = [] {
        constexpr int rate = 8000, seconds = 60;
        constexpr uint32_t samples = rate * seconds, dataBytes = samples * 2;
        std::string w;
        w.reserve(44 + dataBytes);
        // WAV numbers are little-endian, so the low byte goes first whatever the machine's own
        // order.
        auto u32 = [&w](uint32_t v) {
            for (int i = 0; i < 4; ++i) w.push_back(char((v >> (8 * i)) & 0xff));
        };
        auto u16 = [&w](uint16_t v) {
            w.push_back(char(v & 0xff));
            w.push_back(char(v >> 8));
        };
        w += "RIFF";
        // The size of what follows this field: the 44 header bytes less the first 8, plus the
        // sound.
        u32(36 + dataBytes);
        w += "WAVEfmt ";
        u32(16);
        u16(1); // PCM
        u16(1); // mono
        u32(rate);
        u32(rate * 2);
        u16(2);
        u16(16);
        w += "data";
        u32(dataBytes);
        for (uint32_t i = 0; i < samples; ++i) {
            const double t = double(i) / rate;
            // Integer division gives the second, so even seconds sound at 440 Hz and odd ones at
            // 660. Both fit whole cycles into a second, so the tone changes at a zero crossing,
            // without a click.
            const double f = (i / rate) % 2 ? 660.0 : 440.0;
            u16(uint16_t(int16_t(std::lround(6000 * std::sin(2 * M_PI * f * t)))));
        }
        return w;
    }();
    ex.res.set_header("Accept-Ranges", "bytes");
    ex.res.set_content(wav, "audio/wav");
}
