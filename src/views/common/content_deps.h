#pragma once
// What the movie and series screens use, handed down from the screen that
// opens them: the state machines and the repositories.

#include "blocs/app_blocs.h"

class ContentRepository;
class StorageRepository;
class UtilRepository;

struct ContentDeps {
    AppBlocs blocs;
    StorageRepository* storage = nullptr;
    UtilRepository* util = nullptr;
    ContentRepository* content = nullptr;

    // The repositories of the service registry with the given state machines.
    static ContentDeps fromRegistry(const AppBlocs& blocs);
};
