#pragma once
// Ids the user marked (favourites, watched, resume positions), looked up by
// the UTF-8 bytes of a record's id while a list is parsed: the set is built
// once per list, and a lookup converts nothing.

#include <QHash>
#include <QSet>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

template <typename Value> class Utf8Map {
public:
    Utf8Map() = default;
    explicit Utf8Map(const QHash<QString, Value>& map) {
        map_.reserve(size_t(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            map_.emplace(utf8Of(it.key()), it.value());
    }
    bool isEmpty() const { return map_.empty(); }
    const Value* find(std::string_view key) const {
        if (map_.empty()) return nullptr;
        const auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }

protected:
    static std::string utf8Of(const QString& s) { return s.toStdString(); }
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, Value, Hash, std::equal_to<>> map_;
};

class Utf8Keys : private Utf8Map<bool> {
public:
    Utf8Keys() = default;
    explicit Utf8Keys(const QSet<QString>& keys) {
        map_.reserve(size_t(keys.size()));
        for (const QString& k : keys)
            map_.emplace(utf8Of(k), true);
    }
    using Utf8Map<bool>::isEmpty;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
};
