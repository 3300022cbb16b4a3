#pragma once
// The catalogue screens' search box tied to the content state machine: every
// edit becomes the state's search text, and a box opened again shows the
// search typed earlier.

#include "records/contents_type.h"

class ContentBloc;
class SearchView;

SearchView* contentSearch(ContentBloc& content, ContentsType kind);
