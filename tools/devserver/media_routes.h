#pragma once
// Play addresses of the demo panel and the generated pictures:
//   /live/U/P/ID.ts        an endless, paced loop of live.ts
//   /live/U/P/ID.m3u8      a sliding live HLS window over live_NNN.ts
//   /hls/U/P/ID/SEQ.ts     its segments
//   /movie/U/P/ID.EXT      movie.mkv, /series/U/P/ID.EXT  episode.mkv (Range)
//   /streaming/timeshift.php?username&password&stream&start&duration  catch-up
//   /timeshift/U/P/MIN/START/ID.EXT  catch-up in the path form (movie.mkv)
//   /images/KIND/ID.png    posters, logos and covers
//   /wild/…                the streams of /m3u/wild.m3u (see serveWild)
// Files come from the folder made by scripts/make-media; without it the
// stream routes answer 404.

#include "http_exchange.h"

#include <QByteArray>
#include <map>
#include <mutex>
#include <vector>

class CatalogueGenerator;

class MediaRoutes {
public:
    MediaRoutes(CatalogueGenerator& catalogue, Credentials account, std::string mediaDir);
    bool handle(Exchange& ex);

private:
    void serveFile(Exchange& ex, const std::string& name, const char* type);
    void serveLiveTs(Exchange& ex);
    void serveLiveHls(Exchange& ex, const std::string& prefix);
    void serveSegment(Exchange& ex, const std::string& seq);
    void servePicture(Exchange& ex, const std::string& kind, const std::string& id);
    void serveWild(Exchange& ex, const std::vector<std::string>& parts);
    void serveRadio(Exchange& ex);
    bool authorised(Exchange& ex, const std::string& user, const std::string& pass);

    CatalogueGenerator& catalogue_;
    Credentials account_;
    std::string dir_;
    double liveSeconds_ = 10;
    struct Segment {
        std::string file;
        double seconds;
    };
    std::vector<Segment> segments_;

    std::mutex pictureMutex_;
    std::map<std::string, QByteArray> pictures_; // bounded cache
};
