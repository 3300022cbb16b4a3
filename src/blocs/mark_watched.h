#pragma once
// Marks an item watched through the state machine that keeps its kind's
// marks: an episode by its key through the episodes state machine (which
// also marks its series), anything else by its id through the catalogue's.
// Either state machine may be absent; the mark is then not made.

#include "records/contents_type.h"
#include "records/shared_item.h"

class ContentBloc;
class EpisodsBloc;

void markWatched(ContentBloc* content, EpisodsBloc* episods, ContentsType kind, const SharedItem& item);
