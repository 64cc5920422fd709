/*
 * Holds one service entry per C++ type, keyed by std::type_index. The typed templates in the
 * header erase the type into shared_ptr<void> and call insert, lookup and erase here; find casts
 * back with static_pointer_cast. The entry's kind decides what each call may do.
 */
#include "shell/ServiceRegistry.h"

ServiceRegistry& ServiceRegistry::instance() {
    static ServiceRegistry registry;
    return registry;
}

void ServiceRegistry::insert(const std::type_index& type, Entry entry) {
    const auto it = m_entries.find(type);
    // Any other kind is overwritten by any new entry, an ordinary one by a permanent one too.
    if (it != m_entries.end() && it->second.kind == Kind::Permanent) {
        // A permanent service is never replaced: the first registration stays.
        return;
    }
    m_entries.insert_or_assign(type, std::move(entry));
}

std::shared_ptr<void> ServiceRegistry::lookup(const std::type_index& type) const {
    const auto it = m_entries.find(type);
    if (it == m_entries.end()) {
        // The type name comes from std::type_info::name, whose text is implementation-defined.
        throw ServiceNotFound(std::string("No service registered for ") + type.name());
    }
    if (it->second.kind == Kind::Factory) {
        // A factory runs on every lookup, so two finds give two objects.
        return it->second.factory();
    }
    return it->second.instance;
}

bool ServiceRegistry::erase(const std::type_index& type) {
    const auto it = m_entries.find(type);
    // Permanent and factory entries refuse removal and report false like a missing one.
    if (it == m_entries.end() || it->second.kind != Kind::Ordinary) {
        return false;
    }
    m_entries.erase(it);
    return true;
}

std::optional<ServiceRegistry::Kind> ServiceRegistry::kindOf(const std::type_index& type) const {
    const auto it = m_entries.find(type);
    if (it == m_entries.end()) {
        return std::nullopt;
    }
    return it->second.kind;
}
