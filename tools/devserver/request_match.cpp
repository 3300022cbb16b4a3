/*
 * Parses the text once into a path prefix and decoded pairs, so that checking a request needs only
 * string comparisons.
 */
#include "request_match.h"

#include "http_exchange.h"

#include <QUrlQuery>

RequestMatch::RequestMatch(const QString& text) {
    const qsizetype q = text.indexOf(QLatin1Char('?'));
    prefix_ = collapseSlashes((q < 0 ? text : text.left(q)).toStdString());
    if (q < 0) return;
    const QUrlQuery query(text.mid(q + 1));
    for (const auto& [name, value] : query.queryItems(QUrl::FullyDecoded))
        params_.emplace_back(name.toStdString(), value.toStdString());
}

bool RequestMatch::matches(const httplib::Request& req, const std::string& collapsedPath) const {
    if (collapsedPath.rfind(prefix_, 0) != 0 && req.path.rfind(prefix_, 0) != 0) return false;
    for (const auto& [name, value] : params_) {
        // A parameter name may occur more than once, and one equal value is enough: for a=1&a=2
        // the pair a=2 is found on the second round.
        const auto [first, last] = req.params.equal_range(name);
        bool found = false;
        for (auto it = first; it != last && !found; ++it)
            found = it->second == value;
        if (!found) return false;
    }
    return true;
}
