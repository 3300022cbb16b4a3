/*
 * Holds the one registry of the process; reset deletes created instances that have a deleter and
 * merely forgets the others.
 */
#include "service_registry.h"

ServiceRegistry& ServiceRegistry::instance() {
    static ServiceRegistry registry;
    return registry;
}

void ServiceRegistry::reset() {
    for (auto& [type, e] : entries_)
        if (e.instance && e.deleter) e.deleter(e.instance);
    entries_.clear();
}
