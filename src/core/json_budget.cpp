/*
 * Makes one pass over the text, counting brackets and commas outside strings, and gives up at the
 * first count that exceeds its limit.
 */
#include "json_budget.h"

bool withinJsonBudget(std::string_view text, const JsonBudget& budget) {
    qint64 containers = 0, separators = 0;
    int depth = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char c = *p++;
        switch (c) {
        case '"':
            // Skip the string: to the next quote not escaped by a backslash.
            while (p < end) {
                const char s = *p++;
                if (s == '\\')
                    ++p;
                else if (s == '"')
                    break;
            }
            break;
        case '{':
        case '[':
            // Limits are inclusive: with maxDepth 64 the 64th nested bracket passes and the 65th
            // ends the check.
            if (++containers > budget.maxContainers || ++depth > budget.maxDepth) return false;
            break;
        case '}':
        case ']':
            --depth;
            break;
        case ',':
            // Commas stand in for elements, so [1,2,3] adds 2.
            if (++separators > budget.maxElements) return false;
            break;
        default:
            break;
        }
    }
    return true;
}
