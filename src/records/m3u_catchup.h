#pragma once
// Addresses of past programmes of an M3U channel, in the forms providers
// declare with the "catchup" attribute, and which programmes have one.

#include "records/channel_extras.h"

#include <QString>
#include <QtGlobal>

namespace M3uCatchup {

// The address that plays the programme from start to end (seconds since
// 1970, UTC) of a channel whose live address is channelAddress, asked at now.
// Empty when the form does not fit the channel's address (a flussonic form
// on an address that names no stream, an xc form on a non-panel address,
// a default form without a source).
QString address(const QString& channelAddress, const CatchupInfo& catchup, qint64 start, qint64 end, qint64 now);

// A programme can be played back when its channel declares catch-up, it
// started within the last catchup-days days and it has ended.
bool hasArchive(const ChannelExtras* extras, qint64 start, qint64 end, qint64 now);

} // namespace M3uCatchup
