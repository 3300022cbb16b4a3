#pragma once
// The kind of a catalogue item or category.

enum class ContentsType { movie, series, episod, channel, program, m3u, none };
