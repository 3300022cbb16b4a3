#pragma once
// A playlist's whole catalogue: the category lists of the three kinds and
// their records, as a panel answers them or an M3U playlist gives them.

#include "records/category_model.h"
#include "records/channel_model.h"
#include "records/content_model.h"

struct Catalogue {
    CategoryList movieCategories;
    CategoryList seriesCategories;
    CategoryList channelCategories;
    ContentList movies;
    ContentList series;
    ChannelList channels;

    // Element by element, records by identity.
    bool operator==(const Catalogue&) const = default;
};
