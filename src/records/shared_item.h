#pragma once
// The fields that a movie, an episode and a channel share by name, so the
// player, the control bar and the latest screen can treat them alike. The
// fields are the records' own; flags change in place on the shared record.

#include "records/channel_extras.h"
#include "records/contents_type.h"
#include "records/record_text.h"

#include <QString>
#include <memory>

class SharedItem {
public:
    virtual ~SharedItem() = default;

    RecordText id;
    RecordText title;
    RecordText icon;
    RecordText addedAt;
    RecordText extension;
    RecordText m3uUrl;
    bool liked = false;
    bool watched = false;
    // What an M3U entry declared beyond the basic record (a channel's guide
    // names, number and archive; the stream headers of any item); null for
    // items from a panel.
    std::shared_ptr<const ChannelExtras> extras;

    virtual ContentsType kind() const = 0;
    // Movie and episode: the part already seen (0.0 to 1.0); channels 0.0.
    virtual double progressValue() const { return 0.0; }
    // Channel and movie/series: the category; episodes "".
    virtual QString categoryIdValue() const { return QString(); }
    // Episode: its series; others "".
    virtual QString seriesIdValue() const { return QString(); }

protected:
    SharedItem() = default;
    SharedItem(RecordText id_, RecordText title_, RecordText icon_, RecordText addedAt_, RecordText extension_,
               RecordText m3uUrl_, bool liked_, bool watched_)
        : id(std::move(id_)), title(std::move(title_)), icon(std::move(icon_)), addedAt(std::move(addedAt_)),
          extension(std::move(extension_)), m3uUrl(std::move(m3uUrl_)), liked(liked_), watched(watched_) {}
    SharedItem(const SharedItem&) = default;
    SharedItem& operator=(const SharedItem&) = default;
};
