#pragma once
// The quick reader of a panel's bulk list: the list as panels write it (an
// array of flat objects; nested arrays and objects only under keys nobody
// reads; plain numbers, no exponents), read at a few bytes per instruction
// straight into the records. Anything else it leaves untouched for the full
// reader (Boost.JSON's streaming parser), which then decides: a text that is
// not JSON, nested values deeper than a few levels, control characters in
// strings, a key with an escape, a number it cannot read exactly as the full
// reader does, trailing text. So whatever the quick reader accepts, the full
// reader accepts too, with the same records.

#include "repositories/xtream_list_fields.h"

#include <string_view>

namespace XtreamListScanner {

enum class Outcome {
    Read,         // every element went into the builder
    LeftToParser, // not read: the builder is to be thrown away
    RecordFailed, // valid up to an element that cannot become a record
};

Outcome read(std::string_view text, XtreamListFields::ListBuilder& builder);

} // namespace XtreamListScanner
