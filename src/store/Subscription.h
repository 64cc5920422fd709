#pragma once

#include "store/CardChanges.h"
#include "store/Tables.h"

#include <functional>
#include <memory>

namespace detail {
// One watched read registered with a database: the tables it reads and how to run it again.
struct WatchEntry {
    Tables tables;
    std::function<void()> run;
    bool alive = true;
    // For a watch that reads again by card: what the writes announced since its last run did
    // to the cards (merged here as they are announced).
    std::shared_ptr<CardChanges> cardChanges;
};
}  // namespace detail

// Keeps a watched read running. Dropping (or cancelling) it stops the watch for good: nothing
// runs for it afterwards. Move-only; an empty Subscription watches nothing.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::WatchEntry> entry) : m_entry(std::move(entry)) {}
    // A composite watch: keeps `state` (which holds its inner subscriptions) alive.
    explicit Subscription(std::shared_ptr<void> state) : m_state(std::move(state)) {}

    Subscription(Subscription&& other) noexcept = default;
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            m_entry = std::move(other.m_entry);
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        if (m_entry) {
            m_entry->alive = false;
            m_entry.reset();
        }
        m_state.reset();
    }
    const std::shared_ptr<detail::WatchEntry>& entry() const { return m_entry; }
    bool isActive() const { return (m_entry && m_entry->alive) || m_state; }

private:
    std::shared_ptr<detail::WatchEntry> m_entry;
    std::shared_ptr<void> m_state;
};
