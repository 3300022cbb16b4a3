#pragma once
// The JSON summaries of ilo-cli, indented for reading in a terminal.

#include <boost/json/value.hpp>
#include <string>

// Appends v to out, indented as nested at depth.
void prettyJson(std::string& out, const boost::json::value& v, int depth);
