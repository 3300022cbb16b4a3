#include "views/latest/added_order.h"

qint64 AddedOrder::addedKey(const SharedItem& item) {
    bool ok = false;
    // Only a text with blanks around it needs a QString to be trimmed.
    const std::string_view t = item.addedAt.utf8();
    const auto plain = [](char c) {
        return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80;
    };
    const qint64 v = t.empty() || (plain(t.front()) && plain(t.back()))
                         ? item.addedAt.toLongLong(&ok)
                         : item.addedAt.toString().trimmed().toLongLong(&ok);
    return ok ? v : 0;
}
