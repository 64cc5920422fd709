#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

// The process-wide registry of services, looked up by type.
//  - permanent entries live for the whole process and cannot be removed;
//  - ordinary entries (screen-level controllers) can be removed again;
//  - factory entries hold no instance: every lookup makes a new one.
class ServiceRegistry {
public:
    enum class Kind { Permanent, Ordinary, Factory };

    static ServiceRegistry& instance();

    template <class T>
    std::shared_ptr<T> putPermanent(std::shared_ptr<T> service) {
        insert(typeid(T), Entry{Kind::Permanent, service, {}});
        return service;
    }

    // Registers an ordinary entry, replacing an ordinary one of the same type.
    template <class T>
    std::shared_ptr<T> put(std::shared_ptr<T> service) {
        insert(typeid(T), Entry{Kind::Ordinary, service, {}});
        return service;
    }

    template <class T>
    void putFactory(std::function<std::shared_ptr<T>()> make) {
        insert(typeid(T),
               Entry{Kind::Factory, {}, [make] { return std::shared_ptr<void>(make()); }});
    }

    // A permanent entry for an object the registry does not own (a process-wide instance, or
    // one whose life another owner keeps).
    template <class T>
    std::shared_ptr<T> putPermanentUnowned(T& service) {
        return putPermanent(unowned(service));
    }
    // An ordinary entry the registry does not own.
    template <class T>
    std::shared_ptr<T> putUnowned(T& service) {
        return put(unowned(service));
    }

    template <class T>
    bool has() const {
        return m_entries.count(typeid(T)) > 0;
    }

    // The service of that type (a new one for a factory entry). Throws when none is registered.
    template <class T>
    std::shared_ptr<T> find() const {
        return std::static_pointer_cast<T>(lookup(typeid(T)));
    }

    // Removes an ordinary entry; permanent and factory entries stay. Returns whether one went.
    template <class T>
    bool remove() {
        return erase(typeid(T));
    }

    std::optional<Kind> kindOf(const std::type_index& type) const;

    // Drops every entry (tests only: a fresh registry between cases).
    void resetForTests() { m_entries.clear(); }

private:
    template <class T>
    static std::shared_ptr<T> unowned(T& object) {
        return std::shared_ptr<T>(&object, [](T*) {});
    }

    struct Entry {
        Kind kind;
        std::shared_ptr<void> instance;
        std::function<std::shared_ptr<void>()> factory;
    };

    void insert(const std::type_index& type, Entry entry);
    std::shared_ptr<void> lookup(const std::type_index& type) const;
    bool erase(const std::type_index& type);

    std::unordered_map<std::type_index, Entry> m_entries;
};

class ServiceNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
