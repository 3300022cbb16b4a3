#pragma once
// Which requests a fault or hold switch applies to, written as a small text:
//
//   "/player_api.php"                                 every request whose path starts so
//   "/player_api.php?username=alice"                  ... and whose parameters include
//   username=alice
//   "/player_api.php?action=get_vod_streams&username=alice"   all listed pairs must be present
//
// The path part is a prefix of the request path, with repeated slashes
// collapsed on both sides ("/api//x" and "/api/x" catch each other). The
// pairs after "?" are compared with the request's decoded query (and form)
// parameters; their order does not matter.

#include <QString>
#include <httplib.h>
#include <string>
#include <utility>
#include <vector>

class RequestMatch {
public:
    RequestMatch() = default;
    explicit RequestMatch(const QString& text);

    bool matches(const httplib::Request& req, const std::string& collapsedPath) const;
    // Longer prefixes and more pairs are more specific: the most specific
    // fault wins when several apply.
    size_t specificity() const { return prefix_.size() + params_.size() * 1024; }
    bool operator==(const RequestMatch& other) const = default;

private:
    std::string prefix_;
    std::vector<std::pair<std::string, std::string>> params_;
};
