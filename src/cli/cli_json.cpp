#include "cli_json.h"

#include <algorithm>
#include <boost/json/serialize.hpp>

namespace json = boost::json;

// Indented JSON, for reading in a terminal.
void prettyJson(std::string& out, const json::value& v, int depth) {
    const std::string pad(size_t(depth) * 2, ' '), inner(size_t(depth + 1) * 2, ' ');
    if (v.is_object() && !v.get_object().empty()) {
        out += "{\n";
        bool first = true;
        for (const auto& kv : v.get_object()) {
            if (!first) out += ",\n";
            first = false;
            out += inner + json::serialize(json::string(kv.key())) + ": ";
            prettyJson(out, kv.value(), depth + 1);
        }
        out += "\n" + pad + "}";
    } else if (v.is_array() && !v.get_array().empty()) {
        const auto& a = v.get_array();
        // Short lists of scalars stay on one line.
        if (a.size() <= 12 && std::all_of(a.begin(), a.end(), [](const json::value& e) {
                return !e.is_structured();
            })) {
            out += json::serialize(v);
            return;
        }
        out += "[\n";
        bool first = true;
        for (const auto& e : a) {
            if (!first) out += ",\n";
            first = false;
            out += inner;
            prettyJson(out, e, depth + 1);
        }
        out += "\n" + pad + "]";
    } else {
        out += json::serialize(v);
    }
}
