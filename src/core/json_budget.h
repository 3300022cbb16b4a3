#pragma once
// A quick look over a JSON text before it is parsed: how many containers and
// elements a parse would build, and how deep it nests. An answer of millions
// of tiny elements costs many times its size once parsed; this says so
// before any of it is built.

#include <QtGlobal>
#include <string_view>

struct JsonBudget {
    qint64 maxContainers = 2'000'000; // objects and arrays
    qint64 maxElements = 16'000'000;  // members and array elements
    int maxDepth = 64;
};

// True when the text stays within the budget. Strings are skipped (escapes
// included); the text is not validated.
bool withinJsonBudget(std::string_view text, const JsonBudget& budget = {});
