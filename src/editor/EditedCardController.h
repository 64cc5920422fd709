#pragma once

#include "editor/ContentEditorController.h"
#include "editor/EditScreenArguments.h"
#include "model/MetaCard.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>

class MetaCardRepository;
class MyDatabase;

// The card being written on the edit screen: opened from the card or its draft, kept as a draft
// shortly after each change (changes in quick succession make one draft), and saved with its
// references, parents and tags. One per opening of the screen; `onInit` runs the opening,
// `onClose` releases it.
//
// Navigation and focus are left to the view: it follows the signals below.
class EditedCardController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString cardId READ cardId NOTIFY metaCardChanged)
    Q_PROPERTY(QString title READ title NOTIFY metaCardChanged)
    Q_PROPERTY(QStringList tags READ tags NOTIFY relationsChanged)
    Q_PROPERTY(QStringList fromTitles READ fromTitles NOTIFY relationsChanged)
    Q_PROPERTY(QStringList fromIds READ fromIds NOTIFY relationsChanged)
    Q_PROPERTY(bool isAdd READ isAdd CONSTANT)
    Q_PROPERTY(bool isNewCard READ isNewCard NOTIFY metaCardChanged)
    Q_PROPERTY(QString editingTag READ editingTag WRITE editingTagChanged NOTIFY editingTagUpdated)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY historyChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY historyChanged)
    Q_PROPERTY(bool editActionsShown READ editActionsShown NOTIFY editActionsShownChanged)
    Q_PROPERTY(ContentEditorController* contentController READ contentController CONSTANT)
public:
    // Known tag names: suggestions are kept only when they name one of them.
    using KnownTagNames = std::function<QStringList()>;

    EditedCardController(EditScreenArguments arguments, MetaCardRepository& repository,
                         MyDatabase& database, QObject* parent = nullptr);
    ~EditedCardController() override;

    // Where tag suggestions are checked against (the process-wide tag list); none checks nothing.
    void setKnownTagNames(KnownTagNames knownTagNames) {
        m_knownTagNames = std::move(knownTagNames);
    }
    // How long after a change its draft is written (changes meanwhile join it).
    static constexpr int kDraftDelayMs = 500;

    // Called 100 ms after each save (the cloud backup request).
    void setBackupRequest(std::function<void()> request) { m_backupRequest = std::move(request); }

    // The card as it stands now, the body as last typed.
    MetaCard metaCard() const;
    const EditScreenArguments& arguments() const { return m_arguments; }
    QString cardId() const { return m_metaCard.id; }
    QString title() const { return m_metaCard.title; }
    QStringList tags() const { return m_metaCard.tags; }
    QStringList fromTitles() const;
    QStringList fromIds() const { return m_metaCard.fromIds(); }
    QString editingTag() const { return m_editingTag; }
    bool canUndo() const { return m_canUndo; }
    bool canRedo() const { return m_canRedo; }
    bool editActionsShown() const { return m_editActionsShown; }
    ContentEditorController* contentController() const { return m_content; }

    bool isAdd() const { return !m_arguments.metaCard.has_value(); }
    bool isAddWithFrom() const { return isAdd() && !m_arguments.from.isEmpty(); }
    bool focusOnTitle() const { return isAdd() && !hasContent(); }
    bool focusOnContent() const { return isAdd() && hasContent(); }
    // The card has never been stored (the screen is titled "Add").
    bool isNewCard() const { return !m_metaCard.createdAt.has_value(); }

    // The opening sequence; runs once, right after construction.
    void onInit();
    Q_INVOKABLE void onTitleChanged(const QString& title);
    Q_INVOKABLE void onContentChanged(const QString& content);
    // The text typed in the tag input and not yet confirmed.
    Q_INVOKABLE void editingTagChanged(const QString& text);
    Q_INVOKABLE void addTag(const QString& name);
    Q_INVOKABLE void removeTag(const QString& name);
    void addFrom(const MetaCard& card);
    void removeFrom(const MetaCard& card);
    Q_INVOKABLE void removeFromById(const QString& id);
    Q_INVOKABLE QStringList suggestionTags(const QString& query);

    // The save flow; repository errors propagate (the transaction is then rolled back whole).
    bool saveToDatabase();
    // Saves, then asks the view to leave (leaveRequested or openCardViewRequested); a failure
    // is logged and reported through saveFailed, and the screen stays.
    Q_INVOKABLE bool saveToDatabaseForUi();
    // Replaces the new-card draft by an empty new card.
    Q_INVOKABLE void clean();
    // Releases everything; a draft still waiting to be written is written now.
    Q_INVOKABLE void onClose();

signals:
    void metaCardChanged();
    // The tags or the parents changed (a subset of metaCardChanged).
    void relationsChanged();
    void editingTagUpdated();
    void historyChanged();
    void editActionsShownChanged();
    void focusTitleRequested();
    // Go back to the previous screen with `result`.
    void leaveRequested(bool result);
    // Replace the edit screen by the card view of the saved card.
    void openCardViewRequested(const QString& cardId);
    void saveFailed(const QString& message);

private:
    bool hasContent() const;
    // Puts the body as last typed into m_metaCard.
    void settleContent();
    void notifyMetaCard();
    void emitMetaCardChanged();
    void loadFromStorage();
    void _saveToStorage(bool isAdd, const QString& editingTag = {});
    void writeDraft();
    void cancelPendingDrafts();
    // Writes the drafts and tag times still waiting for their delayed write.
    void writePendingNow();
    void touchNextTag();
    // A title for the card that no other card holds: `title` (or nothing, for an untitled card)
    // with the time appended.
    QString amendedTitle(const QString& title, const QDateTime& now) const;

    EditScreenArguments m_arguments;
    MetaCardRepository& m_repository;
    MyDatabase& m_database;
    KnownTagNames m_knownTagNames;
    std::function<void()> m_backupRequest;

    MetaCard m_metaCard;
    // The body as last typed, when it is newer than m_metaCard's: the card keeps its body as
    // UTF-8, and a long body is converted when the card is needed (a draft, a save) rather than
    // on every key.
    std::optional<QString> m_typedContent;
    // The relations last announced, to tell relationsChanged apart from text changes.
    QStringList m_shownTags;
    QStringList m_shownFromIds;
    ContentEditorController* m_content = nullptr;
    QString m_editingTag;
    bool m_canUndo = false;
    bool m_canRedo = false;
    bool m_editActionsShown = false;
    bool m_watching = false;
    bool m_closed = false;

    // The draft waiting for its delayed write: the card as last changed. Changes that come
    // while one waits replace it, so typing writes a draft at most once per kDraftDelayMs
    // however fast the keys come, and a long body is serialised that often, not per key.
    struct PendingDraft {
        MetaCard card;
        bool isAdd = true;
        std::optional<QString> typedContent;  // the body, when newer than the card's
    };
    std::optional<PendingDraft> m_pendingDraft;
    QTimer m_draftTimer;
    // Confirmed tags whose "used now" time is still to be written, oldest first.
    QStringList m_pendingTagTouches;
};
