#pragma once
// Orders a catalogue list by the time its items were added to the panel,
// earliest first: addedAt read as a decimal whole number, a text that is not
// one counting as 0 (as in the content screen's "Added" sort). Stable, so
// items added at the same time (an M3U playlist's, which have none) keep
// their order. An already ordered list is left untouched after one pass.

#include "records/shared_item.h"

#include <QList>
#include <algorithm>
#include <memory>
#include <numeric>
#include <vector>

namespace AddedOrder {

qint64 addedKey(const SharedItem& item);

// Returns true when it had to reorder.
template <class Record> bool sortInPlace(QList<std::shared_ptr<Record>>& items) {
    std::vector<qint64> keys(size_t(items.size()));
    for (qsizetype i = 0; i < items.size(); ++i)
        keys[size_t(i)] = addedKey(*items[i]);
    if (std::is_sorted(keys.begin(), keys.end())) return false;
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[size_t(a)] < keys[size_t(b)]; });
    QList<std::shared_ptr<Record>> sorted;
    sorted.reserve(items.size());
    for (int i : order)
        sorted.append(items[i]);
    // Element by element, so the list keeps its own storage.
    for (qsizetype i = 0; i < items.size(); ++i)
        items[i] = std::move(sorted[i]);
    return true;
}

} // namespace AddedOrder
