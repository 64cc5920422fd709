/*
 * Runs the edit screen's card. It builds a ContentEditorController for the body, follows changes
 * to the title, tags, parents and body, keeps a draft of the unsaved card in storage, and saves
 * the card to the database. Each change goes through notifyMetaCard, which emits the change
 * signals. Once onInit has set m_watching, it also replaces the single pending draft and starts a
 * single-shot timer that writes it. Typed body text lives in m_typedContent apart from m_metaCard
 * until settleContent folds it in. onClose, also run by the destructor, flushes pending drafts and
 * tag touches once.
 */
#include "editor/EditedCardController.h"

#include "shell/DelayForResponse.h"
#include "shell/Logger.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/TitleAmendment.h"
#include "store/UnreadableDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <exception>

namespace {

// Unlike trimmed, this keeps leading whitespace. For example, "a \n" becomes "a", and a text with
// nothing to cut is returned as it is.
QString withoutTrailingWhitespace(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace()) {
        --end;
    }
    return end == text.size() ? text : text.left(end);
}

}  // namespace

EditedCardController::EditedCardController(EditScreenArguments arguments,
                                           MetaCardRepository& repository, MyDatabase& database,
                                           QObject* parent)
    : QObject(parent),
      m_arguments(std::move(arguments)),
      m_repository(repository),
      m_database(database) {
    // The timer is started only when idle. The first change of a burst sets when the draft is
    // written, and later changes only replace the pending draft, so typing on does not put the
    // write off.
    m_draftTimer.setSingleShot(true);
    m_draftTimer.setInterval(kDraftDelayMs);
    connect(&m_draftTimer, &QTimer::timeout, this, &EditedCardController::writeDraft);
    // Quitting the program (its window closed, or a termination signal) keeps the work too.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, &EditedCardController::writePendingNow);
    }
}

// onClose is guarded by m_closed, so an earlier close followed by destruction writes pending work
// only once.
EditedCardController::~EditedCardController() {
    onClose();
}

// A copy with the typed body. m_metaCard itself keeps the last settled content.
MetaCard EditedCardController::metaCard() const {
    MetaCard card = m_metaCard;
    if (m_typedContent) {
        card.content = *m_typedContent;
    }
    return card;
}

bool EditedCardController::hasContent() const {
    // Typed text wins even when it is empty, so a body cleared by the user counts as no content.
    return m_typedContent ? !m_typedContent->isEmpty() : m_metaCard.hasContent();
}

void EditedCardController::settleContent() {
    if (m_typedContent) {
        // The exchange leaves m_typedContent empty, so metaCard and hasContent then read
        // m_metaCard.
        m_metaCard.content = *std::exchange(m_typedContent, std::nullopt);
    }
}

QStringList EditedCardController::fromTitles() const {
    return m_metaCard.from.titles();
}

void EditedCardController::onInit() {
    if (m_arguments.metaCard) {
        m_metaCard = *m_arguments.metaCard;
    }
    // The order matters. A stored draft may replace the card from the arguments, and then the
    // parents from the arguments override the draft's parents for a new card with parents.
    loadFromStorage();
    if (isAddWithFrom()) {
        m_metaCard.from = MetaCard::referencesOf(m_arguments.from);
    }

    // An existing card's body gets "\n\n" after its content. The history starts from the content
    // without them, and updateValue compares trimmed texts, so they are not taken as an edit.
    // withoutTrailingWhitespace drops them on save.
    const QString initialText = isAdd() ? m_metaCard.content.toString()
                                        : m_metaCard.content.toString() + QStringLiteral("\n\n");
    MetaCardRepository* repository = &m_repository;
    m_content = new ContentEditorController(
        initialText, [this](const QString& text) { onContentChanged(text); },
        [this](bool canUndo, bool canRedo) {
            if (m_canUndo != canUndo || m_canRedo != canRedo) {
                m_canUndo = canUndo;
                m_canRedo = canRedo;
                emit historyChanged();
            }
        },
        m_metaCard.content,
        [repository](const QString& text) { return repository->listMetaCardsByFuzzyName(text); },
        this);
    // The history is paused while the body controller is wired up and started again once the focus
    // connection exists.
    m_content->historyManager().pause();

    // From here, changes are queued as drafts. The body's initialText is not reported as a change,
    // so setting it queues nothing.
    m_watching = true;

    DelayForResponse(
        [this] {
            if (focusOnTitle()) {
                emit focusTitleRequested();
            } else if (focusOnContent()) {
                m_content->requestFocus();
            }
        },
        this);
    connect(m_content, &ContentEditorController::focusedChanged, this, [this] {
        // The edit actions are shown exactly while the body field has focus, with a signal only on
        // a change.
        if (m_editActionsShown != m_content->focused()) {
            m_editActionsShown = m_content->focused();
            emit editActionsShownChanged();
        }
    });
    m_content->historyManager().start();
    // The loaded state is announced without queuing a draft of it.
    emitMetaCardChanged();
}

void EditedCardController::loadFromStorage() {
    qint64 updatedAt = 0;
    // A new card, or a card without an update time, passes 0.
    if (!isAdd() && m_metaCard.updatedAt) {
        updatedAt = m_metaCard.updatedAt->toMSecsSinceEpoch();
    }
    std::optional<MetaCard> draft = m_repository.loadFromStorage(updatedAt, isAdd());
    if (!draft) {
        return;
    }
    // When editing, a draft stored for another card is ignored. A new card takes any draft
    // returned.
    if (!isAdd() && draft->id != m_metaCard.id) {
        return;
    }
    m_metaCard = *draft;
}

void EditedCardController::emitMetaCardChanged() {
    emit metaCardChanged();
    QStringList fromIds = m_metaCard.fromIds();
    // relationsChanged fires only when the tags or parent ids differ from those last shown, so a
    // title or body edit emits metaCardChanged alone.
    if (m_metaCard.tags != m_shownTags || fromIds != m_shownFromIds) {
        m_shownTags = m_metaCard.tags;
        m_shownFromIds = std::move(fromIds);
        emit relationsChanged();
    }
}

void EditedCardController::notifyMetaCard() {
    emitMetaCardChanged();
    if (m_watching) {
        _saveToStorage(isAdd());
    }
}

void EditedCardController::onTitleChanged(const QString& title) {
    m_metaCard.title = title;
    notifyMetaCard();
}

void EditedCardController::onContentChanged(const QString& content) {
    m_typedContent = content;
    notifyMetaCard();
}

// The tag still being typed goes only into the draft, so m_metaCard and the shown relations stay
// unchanged.
void EditedCardController::editingTagChanged(const QString& text) {
    if (text == m_editingTag) {
        return;
    }
    m_editingTag = text;
    emit editingTagUpdated();
    _saveToStorage(isAdd(), m_editingTag);
}

void EditedCardController::_saveToStorage(bool isAdd, const QString& editingTag) {
    MetaCard card = m_metaCard;
    // The draft gets the editing tag added unless the card already has it.
    if (!editingTag.isEmpty() && !card.tags.contains(editingTag)) {
        card = card.copyWith(card.tags + QStringList{editingTag});
    }
    // The typed body is kept apart and merged only when written, so a burst of keys copies no card
    // content until the timer fires.
    m_pendingDraft = PendingDraft{std::move(card), isAdd, m_typedContent};
    if (!m_draftTimer.isActive()) {
        m_draftTimer.start();
    }
}

void EditedCardController::writeDraft() {
    // Stopping the timer keeps a direct call, from writePendingNow, from being followed by a
    // needless timeout.
    m_draftTimer.stop();
    if (!m_pendingDraft) {
        return;
    }
    PendingDraft draft = *std::exchange(m_pendingDraft, std::nullopt);
    if (draft.typedContent) {
        draft.card.content = *draft.typedContent;
    }
    // A failed draft write is logged and not thrown, because this runs from a timer or from
    // quitting.
    try {
        m_repository.saveToStorage(draft.card, draft.isAdd);
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("saving the draft failed"),
                     {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
}

void EditedCardController::cancelPendingDrafts() {
    m_draftTimer.stop();
    m_pendingDraft.reset();
}

void EditedCardController::addTag(const QString& name) {
    if (!m_editingTag.isEmpty()) {
        m_editingTag.clear();
        emit editingTagUpdated();
    }
    // Each delayed call takes the oldest name, so rows are touched in the order the tags were
    // added.
    m_pendingTagTouches.append(name.trimmed());
    DelayForResponse([this] { touchNextTag(); }, this);
    m_metaCard.addTag(name);
    // The focus stays in the tag input, for the next tag.
    notifyMetaCard();
}

void EditedCardController::touchNextTag() {
    // writePendingNow may have drained the queue before the delayed call runs.
    if (m_pendingTagTouches.isEmpty()) {
        return;
    }
    const QString name = m_pendingTagTouches.takeFirst();
    try {
        m_repository.touchTagRow(name);
    } catch (const std::exception& error) {
        logger.error(QStringLiteral("touchTagRow failed"),
                     {{QStringLiteral("error"), QString::fromUtf8(error.what())}});
    }
}

void EditedCardController::removeTag(const QString& name) {
    m_metaCard.removeTag(name);
    notifyMetaCard();
}

void EditedCardController::addFrom(const MetaCard& card) {
    m_metaCard.addFrom(card);
    notifyMetaCard();
    if (m_content) {
        m_content->focusContentEditorIfInDesktop();
    }
}

void EditedCardController::removeFrom(const MetaCard& card) {
    m_metaCard.removeFrom(card);
    notifyMetaCard();
}

void EditedCardController::removeFromById(const QString& id) {
    // A card holding just the id is passed to removeFrom.
    removeFrom(MetaCard{.id = id});
}

QStringList EditedCardController::suggestionTags(const QString& query) {
    QStringList names = m_repository.listTagNamesByFuzzyName(query, m_metaCard.tags);
    // When a list of known names is set, names missing from it are dropped. The repository's order
    // is kept.
    if (m_knownTagNames) {
        const QStringList known = m_knownTagNames();
        const QSet<QString> knownSet(known.begin(), known.end());
        names.removeIf([&](const QString& name) { return !knownSet.contains(name); });
    }
    return names;
}

QString EditedCardController::amendedTitle(const QString& title, const QDateTime& now) const {
    // A candidate counts as taken when another card, not this id, already has that title.
    return TitleAmendment::amend(title, now, [this](const QString& candidate) {
        return m_repository.hasDuplicatedTitle(candidate, m_metaCard.id);
    });
}

bool EditedCardController::saveToDatabase() {
    logger.info(QStringLiteral("save to database"));
    if (m_content) {
        m_content->suggestionsManager()->closeSuggestionsOverlay();
    }
    // The card is settled on a copy: a save that fails leaves the card as the user left it.
    settleContent();
    MetaCard card = m_metaCard;

    if (!m_editingTag.isEmpty()) {
        card.addTag(m_editingTag);
        logger.info(QStringLiteral("add editing tag: ") + m_editingTag);
    }

    const QDateTime now = QDateTime::currentDateTime();
    // An empty title is made from an empty string and the time. A title another card already has
    // is amended.
    if (!card.hasTitle()) {
        card.title = amendedTitle(QString(), now);
    } else if (m_repository.hasDuplicatedTitle(card.title, card.id)) {
        card.title = amendedTitle(card.title, now);
    }

    card.content = withoutTrailingWhitespace(card.content);

    const QStringList titles = card.referenceTitles();
    const bool touchFirstParent = isAddWithFrom() && !card.from.isEmpty();
    // Any exception inside the transaction leaves before m_metaCard is replaced, and
    // saveToDatabaseForUi turns it into saveFailed.
    m_database.transaction([&] {
        if (titles.isEmpty()) {
            card.references.clear();
        } else {
            QHash<QString, MetaCardReference> byTitle;
            for (const MetaCard& found : m_repository.listMetaCardsByTitles(titles)) {
                byTitle.insert(found.title, found.reference());
            }
            // Missing titles become children of this card; the card's own title is the card.
            const QDateTime createdAt = now.addSecs(-2);
            for (const QString& title : titles) {
                // A referenced title that no card has yet becomes a new card whose parent is this
                // card. Referencing the card's own title creates nothing.
                if (byTitle.contains(title) || title == card.title) {
                    continue;
                }
                const MetaCard child{
                    .title = title, .createdAt = createdAt, .from = {card.reference()}};
                m_repository.createOrUpdateMetaCard(child);
                byTitle.insert(title, child.reference());
            }
            CardLinks references;
            references.reserve(titles.size());
            for (const QString& title : titles) {
                const auto it = byTitle.constFind(title);
                // A title that resolves to this card's own id is not listed as a reference.
                if (it != byTitle.constEnd() && it->id() != card.id) {
                    references.append(*it);
                }
            }
            card.references = references;
            logger.debug(QStringLiteral("references ") +
                         references.titles().join(QStringLiteral(", ")));
        }
        if (touchFirstParent) {
            m_repository.touchMetaCardRow(card.from.constFirst().id());
        }
        m_repository.createOrUpdateMetaCard(card);
    });
    m_metaCard = std::move(card);
    // The card as saved is newer than any draft of it, whatever the draft's time says: a draft
    // still waiting would bring back the card as it was a moment before the save, and one
    // already written could be offered instead of it the next time the card is opened.
    cancelPendingDrafts();
    m_repository.removeFromStorage(m_metaCard.id, isAdd());
    emitMetaCardChanged();

    // The backup request is copied, and the delayed call has no context object, so it does not
    // touch this controller when it runs later.
    std::function<void()> backup = m_backupRequest;
    DelayForResponse([backup] {
        if (backup) {
            backup();
        }
    });
    // Only a new card's save empties the new-card draft: saving another card keeps it.
    if (isAdd()) {
        // clean writes an empty card as the new-card draft.
        clean();
    }
    return true;
}

bool EditedCardController::saveToDatabaseForUi() {
    try {
        if (!saveToDatabase()) {
            return false;
        }
        if (m_arguments.toEditedCardView) {
            emit openCardViewRequested(m_metaCard.id);
        } else {
            emit leaveRequested(true);
        }
        return true;
    } catch (const std::exception& error) {
        const QString raw = QString::fromUtf8(error.what());
        logger.error(QStringLiteral("save failed"), {{QStringLiteral("error"), raw}});
        // A file that is not a database says so in the user's words, as home does.
        emit saveFailed(UnreadableDatabase::matches(error)
                            ? UnreadableDatabase::message(m_database.connection().path())
                            : raw);
        return false;
    }
}

void EditedCardController::clean() {
    m_repository.saveToStorage(MetaCard{}, true);
}

void EditedCardController::writePendingNow() {
    writeDraft();
    // Every queued tag touch runs now, and the delayed calls then find the queue empty.
    while (!m_pendingTagTouches.isEmpty()) {
        touchNextTag();
    }
}

void EditedCardController::onClose() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    // Clearing m_watching first means changes made after this, such as closing the suggestions,
    // queue no new draft.
    m_watching = false;
    // Leaving the screen in any way keeps the work: drafts still waiting are written now.
    writePendingNow();
    if (m_content) {
        m_content->dispose();
    }
}
