#pragma once
// A movie list like a big panel's: n titles of 2 to 4 words (a few of them
// accented or in other scripts, some capitalised), 40 categories, ratings
// and added times; the same list on every run.

#include "records/content_model.h"

#include <random>

namespace bench {

inline ContentList movieList(int n) {
    std::mt19937 rng(7);
    const char* words[] = {"the", "star", "night", "river", "golden", "lost", "city",  "return", "dark", "love",
                           "war", "king", "Café",  "Żółw",  "東京",   "Ночь", "ocean", "storm",  "wild", "silent"};
    ContentList items;
    items.reserve(n);
    for (int i = 0; i < n; ++i) {
        QString title;
        const int count = 2 + int(rng() % 3);
        for (int w = 0; w < count; ++w) {
            if (w) title += QLatin1Char(' ');
            QString word = QString::fromUtf8(words[rng() % std::size(words)]);
            if (rng() % 3 == 0) word[0] = word[0].toUpper();
            title += word;
        }
        items.append(std::make_shared<ContentModel>(
            QString::number(i), QString::number(rng() % 40), title, QString(), QString::number((rng() % 100) / 10.0),
            QString(), QString::number(1600000000 + rng() % 100000000), QString(), QString(), false, false, 0.0));
    }
    return items;
}

} // namespace bench
