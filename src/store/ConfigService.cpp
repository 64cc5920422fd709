#include "store/ConfigService.h"

#include "store/MyDatabase.h"

#include <QHash>

#include <memory>
#include <stdexcept>

namespace ConfigService {
namespace {

struct State {
    MyDatabase* database = nullptr;
    std::unique_ptr<ConfigRepository> repository;
    ChangeCounter watch;
    // The watched map, made at the first get or set.
    bool watching = false;
    QHash<QString, QString> values;
    Subscription subscription;
};

State& state() {
    static State instance;
    return instance;
}

void ensureWatchedMap() {
    State& s = state();
    if (s.watching) {
        return;
    }
    // A change that did not come through `set` (the database file was replaced) raises `watch`
    // too, so that the pinned lists are shown again.
    s.subscription = configRepository().watchListConfig([](QHash<QString, QString> values) {
        State& current = state();
        const bool changed = current.watching && values != current.values;
        current.values = std::move(values);
        if (changed) {
            current.watch.increment();
        }
    });
    s.watching = true;
}

}  // namespace

void useDatabase(MyDatabase& database) {
    State& s = state();
    s.subscription.cancel();
    s.watching = false;
    s.values.clear();
    s.repository.reset();
    s.database = &database;
}

ConfigRepository& configRepository() {
    State& s = state();
    if (!s.repository) {
        s.repository =
            std::make_unique<ConfigRepository>(s.database ? *s.database : MyDatabase::instance());
    }
    return *s.repository;
}

ChangeCounter& watch() {
    return state().watch;
}

QString get(const QString& key) {
    ensureWatchedMap();
    return state().values.value(key, QStringLiteral(""));
}

void set(const QString& key, const QString& value) {
    ensureWatchedMap();
    configRepository().createOrUpdateConfig(key, value);
    // The watch brings the same value on the event loop; keeping it now means a read right
    // after this write (the next pin change) never works on the old list.
    state().values.insert(key, value);
    state().watch.increment();
}

QStringList split(const QString& text) {
    const QString trimmed = text.trimmed();
    QStringList out;
    if (trimmed.isEmpty()) {
        return out;
    }
    for (const QString& piece : trimmed.split(u',')) {
        if (!piece.trimmed().isEmpty()) {
            out.append(piece);
        }
    }
    return out;
}

QStringList pinned(const QString& key) {
    return split(get(key));
}

void pin(const QString& key, const QString& id) {
    QStringList ids = pinned(key);
    ids.prepend(id);
    set(key, ids.join(u','));
}

void unpin(const QString& key, const QString& id) {
    QStringList ids = pinned(key);
    ids.removeOne(id);
    set(key, ids.join(u','));
}

void reorder(const QString& id, int index) {
    QStringList ids = pinned(kTagStickToTopIds);
    ids.removeOne(id);
    if (index < 0 || index > ids.size()) {
        throw std::out_of_range("reorder: index out of range");
    }
    ids.insert(index, id);
    set(kTagStickToTopIds, ids.join(u','));
}

QStringList pinnedTags() {
    return pinned(kTagStickToTopIds);
}
void pinTag(const QString& id) {
    pin(kTagStickToTopIds, id);
}
void unpinTag(const QString& id) {
    unpin(kTagStickToTopIds, id);
}
void reorderTag(const QString& id, int index) {
    reorder(id, index);
}

QStringList pinnedProjects() {
    return pinned(kProjectStickToTopIds);
}
void pinProject(const QString& id) {
    pin(kProjectStickToTopIds, id);
}
void unpinProject(const QString& id) {
    unpin(kProjectStickToTopIds, id);
}

}  // namespace ConfigService
