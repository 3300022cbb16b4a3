#include "views/latest/added_order.h"

qint64 AddedOrder::addedKey(const SharedItem& item) {
    bool ok = false;
    const qint64 v = item.addedAt.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}
