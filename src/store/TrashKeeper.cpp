/*
 * Keeps an in-memory list of trashed cards and tells a CardListListener about each change. m_keys
 * runs parallel to m_cards, index for index, sorted by Key::sortsBefore. start subscribes to trash
 * changes, then loads either here or on a background connection. Changes that arrive during a
 * background load are merged into m_sinceLoad and replayed once the load lands. Large or
 * whole-trash changes re-read everything; small ones re-read just the named ids and patch them in.
 */
#include "store/TrashKeeper.h"

#include "shell/Background.h"
#include "shell/Logger.h"
#include "store/AllCardsReader.h"
#include "store/MyDatabase.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace {

void logFailure(const QString& what, const std::exception& error) {
    logger.error(what, {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
}

}  // namespace

TrashKeeper::TrashKeeper(MyDatabase& database, TrashRepository& trash, CardListListener& listener)
    : m_db(database), m_trash(trash), m_listener(listener) {}

TrashKeeper::~TrashKeeper() = default;

qsizetype TrashKeeper::placeOf(const Key& key) const {
    // partition_point needs m_keys sorted by sortsBefore. It gives the first key that does not
    // sort before `key`, so a new key lands ahead of any equal ones.
    const auto at = std::partition_point(m_keys.begin(), m_keys.end(), [&](const Key& other) {
        return Key::sortsBefore(other, key);
    });
    return qsizetype(at - m_keys.begin());
}

void TrashKeeper::start(std::function<void()> loaded) {
    // Subscribed before any read, so writes made during the read are not missed.
    m_watch = m_trash.watchDeletedMetaCardChanges(
        [this](const CardChanges& changes) { onChanges(changes); });
    QString file;
    try {
        file = AllCardsReader::fileForSecondConnection(m_db);
        // An empty file means there is no second connection, so the trash is read here,
        // synchronously.
        if (file.isEmpty()) {
            readEverything();
        }
    } catch (const std::exception& error) {
        // An unreadable database: an empty trash (the home page says what is wrong).
        logFailure(QStringLiteral("cannot read the trash"), error);
    }
    // Also reached after a failed read, so loaded() runs either way.
    if (file.isEmpty()) {
        if (loaded) {
            loaded();
        }
        return;
    }
    // Set before the background read starts, so onChanges buffers from now on.
    m_loading = true;
    runInBackground<TrashRepository::DeletedCards>(
        &m_context, [file] { return TrashRepository::listDeletedMetaCardsOf(file); },
        [this,
         loaded = std::move(loaded)](const std::function<TrashRepository::DeletedCards()>& result) {
            m_loading = false;
            try {
                // result() is called inside the try, so anything it throws is logged like a
                // failure here.
                replaceAll(result());
                // What was written while the read ran, read again; the watch's own re-run, if
                // it is still pending, finds nothing more.
                onChanges(std::exchange(m_sinceLoad, CardChanges()));
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("cannot read the trash"), error);
            }
            if (loaded) {
                loaded();
            }
        });
}

void TrashKeeper::onChanges(const CardChanges& changes) {
    if (m_loading) {
        m_sinceLoad.merge(changes);
        return;
    }
    // A change set that names no trash ids and has allTrash unset does nothing.
    if (changes.allTrash || changes.trash.size() > kPatchLimit) {
        readEverything();
    } else if (!changes.trash.isEmpty()) {
        patch(changes.trash);
    }
}

void TrashKeeper::readEverything() {
    replaceAll(m_trash.listDeletedMetaCards());
}

void TrashKeeper::replaceAll(TrashRepository::DeletedCards read) {
    // The listener hears of the new cards before m_cards changes, then replacedAll and finished.
    m_listener.aboutToReplaceAll(read.cards);
    m_cards = MetaCardMap(std::move(read.cards));
    m_keys.clear();
    m_keys.reserve(size_t(m_cards.size()));
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        // rowids runs parallel to cards, index for index.
        m_keys.push_back(Key::of(m_cards.cards()[i], read.rowids[size_t(i)]));
    }
    m_listener.replacedAll();
    m_listener.finished(true);
}

void TrashKeeper::patch(const QSet<QString>& ids) {
    const TrashRepository::DeletedCards read =
        m_trash.listDeletedMetaCardsByIds(QStringList(ids.begin(), ids.end()));
    // An id missing from `stored` has left the trash, and its key stays the default Key().
    const MetaCardMap stored(read.cards);
    bool any = false;
    for (const QString& id : ids) {
        const qsizetype at = m_cards.indexOf(id);
        const qsizetype found = stored.indexOf(id);
        const Key key =
            found >= 0 ? Key::of(stored.cards()[found], read.rowids[size_t(found)]) : Key();
        // The same key means the card keeps its sorted place, so it is replaced in place.
        if (found >= 0 && at >= 0 && m_keys[size_t(at)] == key) {
            // Where it was: the row itself changed.
            m_listener.aboutToChange(at);
            m_cards.replace(at, stored.cards()[found]);
            m_listener.changed(at);
            any = true;
            continue;
        }
        // Otherwise the card is removed first, so placeOf then searches keys that no longer hold
        // it, and the insert index is valid.
        if (at >= 0) {
            m_listener.aboutToRemove(at);
            m_cards.removeAt(at);
            m_keys.erase(m_keys.begin() + at);
            m_listener.removed();
            any = true;
        }
        if (found >= 0) {
            const qsizetype place = placeOf(key);
            m_listener.aboutToInsert(place, 1);
            m_cards.insert(place, stored.cards()[found]);
            m_keys.insert(m_keys.begin() + place, key);
            m_listener.inserted();
            any = true;
        }
    }
    // finished is sent once per patch, and only when some card changed.
    if (any) {
        m_listener.finished(true);
    }
}
