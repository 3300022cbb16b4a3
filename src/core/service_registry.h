#pragma once
// A tiny registry of lazily created singletons: a factory per type, the
// instance built at the first lookup and kept for the whole process.

#include <QtGlobal>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

class ServiceRegistry {
public:
    static ServiceRegistry& instance();

    template <typename T> void registerLazySingleton(std::function<T*()> factory) {
        Entry& e = entries_[std::type_index(typeid(T))];
        e.factory = [factory]() -> void* { return factory(); };
        e.deleter = [](void* p) { delete static_cast<T*>(p); };
    }

    // Registers an instance that was made elsewhere (the registry does not own it).
    template <typename T> void registerSingleton(T* instance) {
        Entry& e = entries_[std::type_index(typeid(T))];
        e.instance = instance;
        e.deleter = nullptr;
    }

    template <typename T> bool isRegistered() const {
        return entries_.count(std::type_index(typeid(T))) != 0;
    }

    template <typename T> bool isCreated() const {
        auto it = entries_.find(std::type_index(typeid(T)));
        return it != entries_.end() && it->second.instance;
    }

    // Looking up an unregistered type is a programming error.
    template <typename T> T& get() {
        auto it = entries_.find(std::type_index(typeid(T)));
        Q_ASSERT_X(it != entries_.end(), "ServiceRegistry::get", typeid(T).name());
        if (it == entries_.end()) qFatal("ServiceRegistry: %s is not registered", typeid(T).name());
        Entry& e = it->second;
        if (!e.instance) {
            // The factory may look up other types, which can rehash the map;
            // write the result through a fresh lookup.
            void* made = e.factory();
            entries_[std::type_index(typeid(T))].instance = made;
            return *static_cast<T*>(made);
        }
        return *static_cast<T*>(e.instance);
    }

    // Tests only: forget every instance and registration.
    void reset();

private:
    struct Entry {
        std::function<void*()> factory;
        std::function<void(void*)> deleter;
        void* instance = nullptr;
    };
    std::unordered_map<std::type_index, Entry> entries_;
};

template <typename T> T& locator() { return ServiceRegistry::instance().get<T>(); }
