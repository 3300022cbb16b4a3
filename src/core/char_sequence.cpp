#include "char_sequence.h"

#include <array>

namespace CharSequence {
int indexOf(QChar c) {
    static const std::array<signed char, 128> table = [] {
        std::array<signed char, 128> t{};
        t.fill(-1);
        for (size_t i = 0; i < chars.size(); ++i) t[static_cast<unsigned char>(chars[i])] = static_cast<signed char>(i);
        return t;
    }();
    const ushort u = c.unicode();
    return u < 128 ? table[u] : -1;
}
} // namespace CharSequence
