/*
 * Serves the trash screen: a CardListModel shows the deleted cards a keeper loads from the trash
 * repository, and the controller restores, deletes or empties. Restoring runs in one transaction:
 * the title is changed if another card has it, references are rebuilt from the titles the body
 * names, the trash row is deleted and the card is saved. Clearing empties the trash, then compacts
 * the database: on this thread when the database has no file another connection can open,
 * otherwise on a background thread. While that runs, the compacting flag refuses a second clear.
 */
#include "project/TrashController.h"

#include "model/HumanizedTime.h"
#include "shell/Background.h"
#include "shell/Logger.h"
#include "shell/ServiceRegistry.h"
#include "store/AllCardsReader.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/TrashRepository.h"

#include <QDateTime>

#include <exception>

namespace {

void logFailure(const QString& what, const QString& id, const std::exception& error) {
    logger.error(what, {{QStringLiteral("id"), id},
                        {QStringLiteral("error"), QString::fromUtf8(error.what())}});
}

}  // namespace

// The three services are taken from the registry and dereferenced, so they must be registered
// before this is built.
TrashController::TrashController(QObject* parent)
    : TrashController(*ServiceRegistry::instance().find<MyDatabase>(),
                      *ServiceRegistry::instance().find<MetaCardRepository>(),
                      *ServiceRegistry::instance().find<TrashRepository>(), parent) {}

TrashController::TrashController(MyDatabase& database, MetaCardRepository& cards,
                                 TrashRepository& trash, QObject* parent)
    : QObject(parent),
      m_database(database),
      m_repository(cards),
      m_trash(trash),
      m_keeper(database, trash, m_cards) {
    connect(&m_cards, &CardListModel::countChanged, this, &TrashController::countChanged);
    m_cards.showList(&m_keeper.cards());
    // The keeper's loading updates reach the view as loadingChanged.
    m_keeper.start([this] { emit loadingChanged(); });
}

bool TrashController::restore(const QString& id) {
    // Only a card in the current list can be restored; its data comes from the model row, not from
    // a new read.
    const int row = m_cards.indexOf(id);
    if (row < 0) {
        return false;
    }
    MetaCard card = m_cards.cardAt(row);
    try {
        m_database.transaction([&] {
            if (m_repository.hasDuplicatedTitle(card.title, card.id)) {
                const QString amended =
                    card.title + u'_' + humanizedTime(QDateTime::currentDateTime());
                logger.info(QStringLiteral("restored card's title is taken, renamed"),
                            {{QStringLiteral("title"), card.title},
                             {QStringLiteral("new title"), amended}});
                card.title = amended;
            }
            // The trash keeps no links; the cards the body names with [[title]] are linked
            // again, as a save in the editor would link them.
            card.references.clear();
            // Titles that name no existing card add no reference.
            const QStringList titles = card.referenceTitles();
            if (!titles.isEmpty()) {
                for (const MetaCard& referred : m_repository.listMetaCardsByTitles(titles)) {
                    card.references.append(referred);
                }
            }
            card.updatedAt = QDateTime::currentDateTime();
            // The trash row is deleted and the card written inside the same transaction call.
            m_trash.deleteDeletedMetaCardById(card.id);
            m_repository.createOrUpdateMetaCard(card);
        });
    } catch (const std::exception& error) {
        // Any exception, from the title check to the save, is logged and gives false.
        logFailure(QStringLiteral("restore failed"), id, error);
        return false;
    }
    return true;
}

bool TrashController::deleteForever(const QString& id) {
    try {
        // Works on the id alone, with no check against the list.
        m_trash.deleteDeletedMetaCardById(id);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("delete from trash failed"), id, error);
        return false;
    }
    return true;
}

bool TrashController::clear() {
    if (m_compacting) {
        // A second clear is refused while a background compaction runs.
        return false;
    }
    QString file;
    try {
        m_trash.clear();
        // The watches read the emptied trash now, before the compaction holds the file.
        m_database.flushNotifications();
        file = AllCardsReader::fileForSecondConnection(m_database);
    } catch (const std::exception& error) {
        logFailure(QStringLiteral("clear trash failed"), QString(), error);
        return false;
    }
    if (file.isEmpty()) {
        // A database no other connection can open (in memory): compacted here.
        try {
            m_database.vacuum();
        } catch (const std::exception& error) {
            logFailure(QStringLiteral("compacting the database failed"), QString(), error);
        }
        // Emitted even when the vacuum failed, since the trash itself was emptied.
        emit cleared();
        return true;
    }
    m_compacting = true;
    emit compactingChanged();
    // The compaction changes no row: unless someone else wrote meanwhile, the list of all cards
    // need not read everything at the next change.
    const MyDatabase::FileMark before = m_database.markFile();
    runInBackground<bool>(
        this,
        [file] {
            MyDatabase::vacuumFile(file);
            return true;
        },
        [this, before](const std::function<bool()>& result) {
            try {
                // Called inside the try so a failure from the background compaction is logged
                // here.
                result();
                m_database.ownCommitDone(before);
            } catch (const std::exception& error) {
                logFailure(QStringLiteral("compacting the database failed"), QString(), error);
            }
            // The flag is reset and both signals are emitted whether the compaction succeeded or
            // failed.
            m_compacting = false;
            emit compactingChanged();
            emit cleared();
        });
    // True means the trash was emptied and compaction started, not that it finished.
    return true;
}
