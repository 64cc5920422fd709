/*
 * Tests EditedCardController end to end against a real database file and a counting in-memory
 * draft store. init gives each test its own database file, draft store and repository, and cleanup
 * drops the repository before the database it refers to. Each test builds cards with store, opens
 * a controller with open (which always runs onInit), drives it through title, content, tag and
 * from-card changes, then saves. It checks the repository rows, the emitted signals and the JSON
 * drafts. Draft checks use QTRY or waits because draft writes are delayed, and closing or quitting
 * writes any pending draft at once.
 */
#include "../model/CardTitles.h"
#include "editor/EditedCardController.h"
#include "editor/EditorFactories.h"
#include "editor/FromCardsInputController.h"
#include "editor/TagInputController.h"
#include "model/HumanizedTime.h"
#include "model/Id.h"
#include "shell/ServiceRegistry.h"
#include "store/CardTables.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/TagTables.h"
#include "store/UnreadableDatabase.h"

#include "shell/DelayForResponse.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <QTimer>

#include <memory>

namespace {

// The short times of the minutes around a call (a save may cross a minute).
QStringList shortTimesAround(const QDateTime& before, const QDateTime& after) {
    // Both times are returned even when they are equal; callers only test membership with
    // contains, so a duplicate entry is harmless.
    return {humanizedTime(before), humanizedTime(after)};
}

// Counts the drafts written.
class CountingDraftStorage : public MemoryDraftStorage {
public:
    // Counts the call and then stores the value as usual, so a test can tell how many drafts were
    // written without changing what is stored.
    void setValue(const QString& key, const QVariant& value) override {
        ++writes;
        MemoryDraftStorage::setValue(key, value);
    }
    // Tests read this as a difference from a value taken after open, so writes made while storing
    // or opening cards do not affect the checks.
    int writes = 0;
};

}  // namespace

// Every test slot runs on a fresh database file in the one temporary directory, so cards from one
// test never show up in another.
class EditedCardTest : public QObject {
    Q_OBJECT

private:
    // Outlives all per-test databases; every file made in init sits under it and goes when the
    // test object is destroyed.
    QTemporaryDir m_dir;
    std::unique_ptr<MyDatabase> m_db;
    std::unique_ptr<CountingDraftStorage> m_drafts;
    // Built from references to m_db and m_drafts, so it must be destroyed before either of them.
    std::unique_ptr<MetaCardRepository> m_repo;

    // Writes the card in a transaction and reads it back by id, so the result carries the fields
    // the repository fills in, such as updatedAt and createdAt. Later tests use these.
    MetaCard store(MetaCard card) {
        m_db->transaction([&] { m_repo->createOrUpdateMetaCard(card); });
        return *m_repo->retrieveMetaCardById(card.id);
    }
    // onInit must run before the controller is used; draft resuming and focus requests in the
    // tests below all depend on it. Empty arguments open a new card.
    std::unique_ptr<EditedCardController> open(EditScreenArguments arguments = {}) {
        auto controller =
            std::make_unique<EditedCardController>(std::move(arguments), *m_repo, *m_db);
        controller->onInit();
        return controller;
    }
    // Types into the body field at its end, one character per change.
    static void typeInBody(EditedCardController& controller, const QString& text) {
        // Appends each character at the end with the cursor collapsed after it, then runs the
        // right-pair hook as the view would, so typing "[[" behaves as in the app.
        ContentEditorController* editor = controller.contentController();
        for (const QChar c : text) {
            const QString next = editor->text() + c;
            editor->updateFromField(next, int(next.size()), int(next.size()));
            editor->insertRightPairOfReferenceIfPossible();
        }
    }
    // A key with no draft gives an invalid variant and so an empty string; that parses to an empty
    // object, whose values read as empty strings.
    QJsonObject draft(const QString& key) const {
        return QJsonDocument::fromJson(m_drafts->value(key).toString().toUtf8()).object();
    }

private slots:
    // The database file gets a fresh id as its name, so repeated runs in one directory never reuse
    // a file.
    void init() {
        m_db = std::make_unique<MyDatabase>(
            MyDatabase::constructDb(m_dir.filePath(Id::newId() + ".db")));
        m_drafts = std::make_unique<CountingDraftStorage>();
        m_repo = std::make_unique<MetaCardRepository>(*m_db, *m_drafts);
    }
    // Repository first, because it holds references into the database; the draft store is left for
    // the next init to replace.
    void cleanup() {
        m_repo.reset();
        m_db.reset();
    }

    // Example: with "Taken" already stored, saving "Taken" yields "Taken_" plus the short time. An
    // empty title becomes the short time alone. " " is stored unchanged because a blank title
    // still counts as a title.
    void titleAmendedOnSave_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("expectedPrefix");  // then a short time, or "" for the title kept
        QTest::addColumn<bool>("withTime");
        QTest::newRow("empty title becomes the time") << ""
                                                      << "" << true;
        QTest::newRow("duplicate gets the time") << "Taken"
                                                 << "Taken_" << true;
        QTest::newRow("unique title kept") << "Fresh"
                                           << "Fresh" << false;
        QTest::newRow("blank title is a title") << " "
                                                << " " << false;
    }
    // "Taken" is stored first so that the duplicate row collides with an existing card.
    void titleAmendedOnSave() {
        QFETCH(QString, title);
        QFETCH(QString, expectedPrefix);
        QFETCH(bool, withTime);
        store({.title = "Taken"});
        auto controller = open();
        controller->onTitleChanged(title);
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(controller->saveToDatabase());
        const QDateTime after = QDateTime::currentDateTime();
        const QString saved = m_repo->retrieveMetaCardById(controller->cardId())->title;
        if (withTime) {
            // The part after the prefix must equal the humanized time of the moment just before or
            // just after the save.
            QVERIFY2(shortTimesAround(before, after).contains(saved.mid(expectedPrefix.size())),
                     qPrintable(saved));
            QVERIFY(saved.startsWith(expectedPrefix));
        } else {
            QCOMPARE(saved, expectedPrefix);
        }
    }

    // Saves of the same title (or of no title) within one minute: each save gets a title no
    // other card holds, and leaving for the card view finds the saved card.
    void amendedTitlesStayUnique_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("duplicate title") << "Twin";
        QTest::newRow("no title") << "";
    }
    // Three saves with the same title and the same minute would get the same time suffix, so the
    // uniqueness has to come from the amending itself.
    void amendedTitlesStayUnique() {
        QFETCH(QString, title);
        // All saves fall within the same minute.
        while (QTime::currentTime().second() > 50) {
            QTest::qWait(500);
        }
        if (!title.isEmpty()) {
            store({.title = title});
        }
        QStringList titles;
        for (int i = 0; i < 3; ++i) {
            // toEditedCardView makes a successful UI save request the card view instead of
            // leaving.
            auto controller = open({.toEditedCardView = true});
            controller->onTitleChanged(title);
            QSignalSpy failed(controller.get(), &EditedCardController::saveFailed);
            QSignalSpy view(controller.get(), &EditedCardController::openCardViewRequested);
            QVERIFY(controller->saveToDatabaseForUi());
            QCOMPARE(failed.size(), 0);
            QCOMPARE(view.size(), 1);
            // The card view is requested for the id of the card just saved.
            QCOMPARE(view.at(0).at(0).toString(), controller->cardId());
            titles << m_repo->retrieveMetaCardById(controller->cardId())->title;
        }
        QCOMPARE(QSet<QString>(titles.begin(), titles.end()).size(), 3);
        for (const QString& saved : titles) {
            QCOMPARE(m_repo->listMetaCardsByTitles({saved}).size(), 1);
            // For the no-title row the prefix is an empty string, which every title starts with,
            // so that row only checks uniqueness.
            QVERIFY2(saved.startsWith(title.isEmpty() ? QString() : title + "_"),
                     qPrintable(saved));
        }
    }

    // Saving a body with references creates a card for each unknown title, with the saving card as
    // its parent. It creates none for titles that already exist and none for the card's own title.
    void referencesCreateMissingChildren() {
        const MetaCard a = store({.title = "A"});
        auto controller = open();
        controller->onTitleChanged("Self");
        typeInBody(*controller, "see A and B");
        // Replaces the typed body in one change and leaves trailing blank lines, which the save
        // must strip.
        controller->contentController()->updateFromField("[[A]] [[A]] [[B]] [[Self]]\n \n", 0, 0);
        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(controller->saveToDatabase());
        const QDateTime after = QDateTime::currentDateTime();

        // References keep their order and duplicates, and the self-reference "[[Self]]" is left
        // out.
        QCOMPARE(titlesOf(controller->metaCard().references), (QStringList{"A", "A", "B"}));
        const MetaCard saved = *m_repo->retrieveMetaCardById(controller->cardId());
        QCOMPARE(saved.content, QString("[[A]] [[A]] [[B]] [[Self]]"));  // trailing blanks gone
        QCOMPARE(m_repo->listMetaCardsByTitles({"Self"}).size(), 1);  // none made for its own title
        const QList<MetaCard> found = m_repo->listMetaCardsByTitles({"B"});
        QCOMPARE(found.size(), 1);
        const MetaCard b = *m_repo->retrieveMetaCardById(found.constFirst().id);
        QCOMPARE(titlesOf(b.from), QStringList{"Self"});
        QVERIFY(b.createdAt);
        // The created child's createdAt lies between 3 seconds before the save started and 2
        // seconds before it ended, so it is stamped a few seconds earlier than the save.
        QVERIFY(*b.createdAt >= before.addSecs(-3) && *b.createdAt <= after.addSecs(-2));
        QVERIFY(!titlesOf(saved.references).contains("Self"));
        QCOMPARE(m_repo->listMetaCardsByTitles({"A"}).size(), 1);
        // The card is only stored so that "A" exists; the check above shows that no second "A" was
        // made.
        Q_UNUSED(a);
    }

    // A body with no reference left must empty the stored references, not keep the old list.
    void noReferencesClearsThem() {
        const MetaCard a = store({.title = "A"});
        MetaCard card = store({.title = "Card", .content = "[[A]]", .references = {a}});
        QCOMPARE(card.references.size(), 1);
        auto controller = open({.metaCard = card});
        controller->onContentChanged("nothing");
        controller->saveToDatabase();
        QVERIFY(m_repo->retrieveMetaCardById(card.id)->references.isEmpty());
    }

    // The editor shows an existing body followed by two line breaks without counting that as an
    // edit. The card content stays "body" until more text is typed after the breaks.
    void editedCardGetsTwoLineBreaks() {
        const MetaCard card = store({.title = "T", .content = "body"});
        auto controller = open({.metaCard = card});
        QCOMPARE(controller->contentController()->text(), QString("body\n\n"));
        QVERIFY(!controller->canUndo());
        QCOMPARE(controller->metaCard().content, QString("body"));
        typeInBody(*controller, "x");
        QVERIFY(controller->canUndo());
        controller->saveToDatabase();
        // Once text follows them, the two breaks become part of the saved content.
        QCOMPARE(m_repo->retrieveMetaCardById(card.id)->content, QString("body\n\nx"));
    }

    // The parent's updatedAt is moved three days back so that a touch by the save is visible.
    void newChildTouchesFirstParent() {
        const MetaCard parent = store({.title = "P"});
        CardTables(*m_db).updateMetaCardRowUpdatedAt(parent.id,
                                                     QDateTime::currentDateTime().addDays(-3));
        const MetaCard other = store({.title = "Q"});
        auto controller = open({.from = {parent, other}});
        // Parents keep the order they were given in.
        QCOMPARE(controller->fromTitles(), (QStringList{"P", "Q"}));
        QVERIFY(controller->isAddWithFrom());
        controller->onTitleChanged("Child");
        const QDateTime before = QDateTime::currentDateTime();
        controller->saveToDatabase();
        const MetaCard touched = *m_repo->retrieveMetaCardById(parent.id);
        // The touched time falls between 6 seconds before the save and 4 seconds before now, a few
        // seconds behind the save rather than at it.
        QVERIFY(*touched.updatedAt >= before.addSecs(-6));
        QVERIFY(*touched.updatedAt <= QDateTime::currentDateTime().addSecs(-4));
        // The new card keeps both parents, although only the first parent's time is checked.
        QCOMPARE(titlesOf(m_repo->retrieveMetaCardById(controller->cardId())->from).size(), 2);
    }

    // A trigger aborts the insert of the card titled "Boom", so the save fails after its other
    // steps. The test shows the child card "Missing", the parent touch and the tag rows all roll
    // back together.
    void failedWriteRollsBackTheWholeSave() {
        const MetaCard parent = store({.title = "P"});
        const QDateTime oldTime = QDateTime::currentDateTime().addDays(-3);
        CardTables(*m_db).updateMetaCardRowUpdatedAt(parent.id, oldTime);
        m_db->connection().execute(
            "CREATE TRIGGER refuse_boom BEFORE INSERT ON meta_card_rows WHEN NEW.title = 'Boom' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        auto controller = open({.from = {parent}});
        controller->onTitleChanged("Boom");
        controller->onContentChanged("[[Missing]]");
        QSignalSpy failed(controller.get(), &EditedCardController::saveFailed);
        QSignalSpy left(controller.get(), &EditedCardController::leaveRequested);
        QVERIFY(!controller->saveToDatabaseForUi());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(left.size(), 0);
        QVERIFY(m_repo->listMetaCardsByTitles({"Missing", "Boom"}).isEmpty());
        // Stored times keep whole seconds, so the old time is cut to seconds before comparing.
        QCOMPARE(*m_repo->retrieveMetaCardById(parent.id)->updatedAt,
                 QDateTime::fromSecsSinceEpoch(oldTime.toSecsSinceEpoch()));
        QVERIFY(TagTables(*m_db).listMetaCardTagRowsByCardIds({controller->cardId()}).isEmpty());
        // The work is not lost: the draft still comes.
        QTRY_COMPARE(draft(MetaCardRepository::kAddedMetaCardKey).value("title").toString(),
                     QString("Boom"));
    }

    // A save that rolls back leaves the card as the user left it: no amended title, and the
    // typed tag still only typed.
    void failedSaveKeepsTheCardAsTyped() {
        // The plain "Boom" passes the trigger below, because LIKE 'Boom_%' needs at least one
        // character after "Boom". Only the amended duplicate title is refused.
        store({.title = "Boom"});
        m_db->connection().execute(
            "CREATE TRIGGER refuse_boom BEFORE INSERT ON meta_card_rows WHEN NEW.title LIKE "
            "'Boom_%' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        auto controller = open();
        controller->onTitleChanged("Boom");
        controller->editingTagChanged("typed");
        QVERIFY(!controller->saveToDatabaseForUi());
        // The title amended during the save is given back after the rollback.
        QCOMPARE(controller->title(), QString("Boom"));
        QCOMPARE(controller->tags(), QStringList());
        // The typed tag is moved into the tags only by the save, and that move is undone in the
        // controller too.
        QCOMPARE(controller->editingTag(), QString("typed"));
        QCOMPARE(m_repo->listMetaCardsByTitles({"Boom"}).size(), 1);
    }

    // The draft written a moment before a save is older than the save, though card times keep
    // whole seconds and it carries milliseconds: opening the saved card shows the saved body.
    void saveDropsTheDraftWrittenJustBefore() {
        // The draft carries milliseconds while the card's time keeps whole seconds. Within one
        // second the draft can therefore look newer than the card, so the save itself must remove
        // it.
        const MetaCard card = store({.title = "Draft", .content = "start"});
        // Draft and save in the first half of one second, so the draft looks newer than the card.
        while (QTime::currentTime().msec() > 200) {
            QTest::qWait(20);
        }
        {
            auto controller = open({.metaCard = card});
            controller->onContentChanged("start typed");
            // Waits until the delayed draft write has happened, so there is a draft for the save
            // to drop.
            QTRY_COMPARE(draft(MetaCardRepository::kEditedMetaCardKey).value("content").toString(),
                         QString("start typed"));
            controller->onContentChanged("start typed line");
            QVERIFY(controller->saveToDatabase());
        }  // closing writes no draft either
        const MetaCard saved = *m_repo->retrieveMetaCardById(card.id);
        QCOMPARE(saved.content, QString("start typed line"));
        auto reopened = open({.metaCard = saved});
        QCOMPARE(reopened->metaCard().content, QString("start typed line"));
        // The edited-card draft is gone, so reopening cannot bring back "start typed".
        QVERIFY(!m_drafts->value(MetaCardRepository::kEditedMetaCardKey).isValid());
    }

    // Keys typed in quick succession write one draft, of the text after the last of them: a
    // long body is not serialised and stored once per key.
    void typingWritesOneDraftForManyKeys() {
        // A 20000-character body makes the cost of a write per key large enough to matter.
        const MetaCard card = store({.title = "Long", .content = QString(20000, u'x')});
        auto controller = open({.metaCard = card});
        const int before = m_drafts->writes;
        typeInBody(*controller, QStringLiteral("a few typed words"));
        // Checked right after typing: the change path itself writes nothing.
        QCOMPARE(m_drafts->writes, before);  // nothing on the typing path
        QTRY_COMPARE(m_drafts->writes, before + 1);
        const QString typed = controller->contentController()->text();
        QVERIFY(typed.endsWith(QStringLiteral("a few typed words")));
        QCOMPARE(draft(MetaCardRepository::kEditedMetaCardKey).value("content").toString(), typed);
        // After twice the delay no further write arrives, so one quiet period writes exactly once.
        QTest::qWait(2 * EditedCardController::kDraftDelayMs);
        QCOMPARE(m_drafts->writes, before + 1);
        // Typing on after a write writes again.
        typeInBody(*controller, QStringLiteral("!"));
        QTRY_COMPARE(m_drafts->writes, before + 2);
    }

    // Saving one card leaves the draft of another card alone.
    void saveKeepsTheDraftOfAnotherCard() {
        // Both cards share the one edited-card draft slot, told apart by the stored id.
        const MetaCard other = store({.title = "Other"});
        const MetaCard card = store({.title = "Card"});
        {
            auto controller = open({.metaCard = other});
            // No wait here: closing the controller at the end of the block writes the pending
            // draft for "Other".
            controller->onContentChanged("other draft");
        }
        auto controller = open({.metaCard = card});
        QVERIFY(controller->saveToDatabase());
        // The save of "Card" left the draft alone because its id belongs to the other card.
        QCOMPARE(draft(MetaCardRepository::kEditedMetaCardKey).value("id").toString(), other.id);
    }

    // A save on a file that is not a database says so in the user's words (the same text home
    // shows), not in SQLite's; the work stays as a draft.
    void saveOnAnUnreadableFileSaysSo() {
        // The file holds plain text, so opening it as a database fails on use.
        const QString path = m_dir.filePath(Id::newId() + ".db");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("just some text\n");
        }
        MyDatabase database(MyDatabase::constructDb(path));
        // Shares the test's draft store, so the draft helper can read what this repository writes.
        MetaCardRepository repository(database, *m_drafts);
        // Declared after the repository and the database, so it is destroyed before both.
        EditedCardController controller({}, repository, database);
        controller.onInit();
        controller.onTitleChanged("Lost?");
        QSignalSpy failed(&controller, &EditedCardController::saveFailed);
        QVERIFY(!controller.saveToDatabaseForUi());
        QCOMPARE(failed.size(), 1);
        // The failure text is the one UnreadableDatabase builds for this path, not the driver's
        // error text.
        QCOMPARE(failed.at(0).at(0).toString(), UnreadableDatabase::message(path));
        QVERIFY(failed.at(0).at(0).toString().contains(path));
        QTRY_COMPARE(draft(MetaCardRepository::kAddedMetaCardKey).value("title").toString(),
                     QString("Lost?"));
    }

    // After a save, a controller opened for the card view asks for that view, and a plain one asks
    // to leave.
    void leavingAfterSave() {
        auto controller = open({.toEditedCardView = true});
        controller->onTitleChanged("Shown");
        QSignalSpy view(controller.get(), &EditedCardController::openCardViewRequested);
        QVERIFY(controller->saveToDatabaseForUi());
        QCOMPARE(view.size(), 1);
        QCOMPARE(view.at(0).at(0).toString(), controller->cardId());
        auto back = open();
        QSignalSpy left(back.get(), &EditedCardController::leaveRequested);
        // Nothing was typed in this second controller, yet its UI save still emits leaveRequested
        // once, with true.
        back->saveToDatabaseForUi();
        QCOMPARE(left.size(), 1);
        QCOMPARE(left.at(0).at(0).toBool(), true);
    }

    // A new card's draft is written under the added-card key. Opening again resumes the same id,
    // title and body, and moves the focus from the title to the content.
    void newCardDraftWrittenAndResumed() {
        QString id;
        {
            auto controller = open();
            QVERIFY(controller->focusOnTitle());
            // The spy is attached after onInit and still catches the request, so the focus request
            // is emitted later, not during onInit.
            QSignalSpy titleFocus(controller.get(), &EditedCardController::focusTitleRequested);
            id = controller->cardId();
            QTRY_COMPARE(titleFocus.size(), 1);
            controller->onTitleChanged("Draft title");
            typeInBody(*controller, "some body");
            QTRY_COMPARE(draft(MetaCardRepository::kAddedMetaCardKey).value("content").toString(),
                         QString("some body"));
        }
        auto resumed = open();
        QCOMPARE(resumed->cardId(), id);
        QCOMPARE(resumed->title(), QString("Draft title"));
        // The resumed body has no added line breaks, unlike an opened stored card.
        QCOMPARE(resumed->contentController()->text(), QString("some body"));
        QVERIFY(resumed->focusOnContent());
    }

    void closingWritesThePendingDraft() {
        {
            auto controller = open();
            controller->onTitleChanged("Left quickly");
        }  // closed before the delayed write
        // Compared without waiting: the write happened while the controller was destroyed.
        QCOMPARE(draft(MetaCardRepository::kAddedMetaCardKey).value("title").toString(),
                 QString("Left quickly"));
    }

    // Quitting the program (a closed window, a termination signal) writes the draft that was
    // still waiting for its delayed write.
    void quittingWritesThePendingDraft() {
        // The quit is queued with a zero delay so exec starts first. The check runs as soon as
        // exec returns, so the draft is written while the loop quits.
        auto controller = open();
        controller->onTitleChanged("Typed before quitting");
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        QCOMPARE(draft(MetaCardRepository::kAddedMetaCardKey).value("title").toString(),
                 QString("Typed before quitting"));
    }

    void saveCleansTheNewCardDraft() {
        auto controller = open();
        controller->onTitleChanged("Saved at once");  // its draft write is still pending
        controller->saveToDatabase();
        // Waits past any delayed write that could still land after the save.
        QTest::qWait(2 * kDelayForResponseMs);
        const QJsonObject stored = draft(MetaCardRepository::kAddedMetaCardKey);
        // The added-card slot now holds a new empty draft under another id, not the saved card.
        QCOMPARE(stored.value("title").toString(), QString());
        QVERIFY(stored.value("id").toString() != controller->cardId());
        auto next = open();
        QVERIFY(next->cardId() != controller->cardId());
        QCOMPARE(next->title(), QString());
    }

    // The "Half written" draft is written when its controller closes, and a save of an existing
    // card must leave it in place.
    void savingAnotherCardKeepsTheNewCardDraft() {
        {
            auto adding = open();
            adding->onTitleChanged("Half written");
        }
        const MetaCard card = store({.title = "Old"});
        auto editing = open({.metaCard = card});
        editing->onContentChanged("changed");
        QVERIFY(editing->saveToDatabase());
        QCOMPARE(draft(MetaCardRepository::kAddedMetaCardKey).value("title").toString(),
                 QString("Half written"));
    }

    void editedCardDrafts_data() {
        // Negative values put the draft after the card's update; -1000 stamps it one second later.
        QTest::addColumn<qint64>("draftAgeMs");  // draft written this long before the card's update
        QTest::addColumn<bool>("sameId");
        QTest::addColumn<bool>("used");
        QTest::newRow("newer draft") << qint64(-1000) << true << true;
        QTest::newRow("stale draft") << qint64(1000) << true << false;
        QTest::newRow("draft of another card") << qint64(-1000) << false << false;
    }
    // Builds an edited-card draft by hand with a chosen timestamp and id. A draft is used only if
    // its id matches the opened card and its timestamp is after the card's update.
    void editedCardDrafts() {
        QFETCH(qint64, draftAgeMs);
        QFETCH(bool, sameId);
        QFETCH(bool, used);
        const MetaCard card = store({.title = "Stored", .content = "stored body"});
        QJsonObject json =
            MetaCard{
                .id = sameId ? card.id : Id::newId(), .title = "Drafted", .content = "draft body"}
                .toJson();
        // Timestamp = card update in ms minus the age. For the "stale draft" row, 1000 gives a
        // draft one second older than the card.
        json.insert(MetaCardRepository::kCacheTimestampKey,
                    card.updatedAt->toMSecsSinceEpoch() - draftAgeMs);
        m_drafts->setValue(MetaCardRepository::kEditedMetaCardKey,
                           QString::fromUtf8(QJsonDocument(json).toJson()));
        auto controller = open({.metaCard = card});
        QCOMPARE(controller->title(), used ? QString("Drafted") : QString("Stored"));
        QCOMPARE(controller->metaCard().id, card.id);
        // Opening an existing card requests focus on neither field, whether or not a draft was
        // used.
        QVERIFY(!controller->focusOnTitle() && !controller->focusOnContent());
    }

    void editedCardDraftCarriesTypedTag() {
        const MetaCard card = store({.title = "T"});
        auto controller = open({.metaCard = card});
        controller->editingTagChanged("half");
        // The timestamp key only appears once the delayed draft is written, so this waits for the
        // write.
        QTRY_VERIFY(draft(MetaCardRepository::kEditedMetaCardKey).contains("cacheTimestamp"));
        // The half-typed tag is kept in the draft's tags array even though it was never confirmed.
        QCOMPARE(draft(MetaCardRepository::kEditedMetaCardKey).value("tags").toArray().size(), 1);
        QVERIFY(controller->metaCard().tags.isEmpty());  // the card itself is unchanged
        controller->saveToDatabase();  // an unconfirmed tag is saved with the card
        QCOMPARE(m_repo->retrieveMetaCardById(card.id)->tags, QStringList{"half"});
    }

    // Options come from the known-tag callback, not from the store: "alps" is stored but not
    // known.
    void tagInput() {
        store({.title = "X", .tags = {"alpha", "alps", "beta"}});
        auto controller = open();
        controller->setKnownTagNames([] { return QStringList{"alpha", "beta"}; });
        TagInputController tags;
        tags.attach(controller.get());
        tags.setText("al");
        QCOMPARE(controller->editingTag(), QString("al"));
        QCOMPARE(tags.options(), QStringList{"alpha"});  // "alps" is not a known tag
        // The first move down highlights the first option.
        tags.moveDown();
        QCOMPARE(tags.highlighted(), QString("alpha"));
        tags.enter();  // takes the highlighted tag
        QCOMPARE(controller->tags(), QStringList{"alpha"});
        QCOMPARE(tags.text(), QString());
        QCOMPARE(controller->editingTag(), QString());
        // "alpha" is already on the card, so typing its prefix offers nothing.
        tags.setText("al");
        QVERIFY(tags.options().isEmpty());  // the card has it already
        // Surrounding spaces are trimmed when the typed name is taken.
        tags.setText("  new one ");
        tags.enter();  // nothing highlighted: the typed name
        QCOMPARE(controller->tags(), (QStringList{"alpha", "new one"}));
        tags.setFocused(true);
        tags.setText("left");
        // Losing focus adds the text as a tag but leaves it in the field.
        tags.setFocused(false);  // leaving the field adds its text
        QCOMPARE(controller->tags(), (QStringList{"alpha", "new one", "left"}));
        QCOMPARE(tags.text(), QString("left"));
        // Removal trims the name too, so " left " removes "left".
        tags.removeTag(" left ");
        QCOMPARE(controller->tags(), (QStringList{"alpha", "new one"}));
    }

    // Options for "note" leave out the card itself and any card already a parent, which leaves
    // only "Plain note".
    void fromCardsInput() {
        const MetaCard parent = store({.title = "Parent note"});
        store({.title = "Plain note"});
        const MetaCard self = store({.title = "Self note"});
        auto controller = open({.metaCard = self});
        // Parents added before the input is attached show up in fromTitles and in the filtering.
        controller->addFrom(parent);
        FromCardsInputController from(*m_repo);
        from.attach(controller.get());
        from.setText("note");
        QCOMPARE(titlesOf(from.options()), QStringList{"Plain note"});
        from.enter();  // the first suggestion
        QCOMPARE(controller->fromTitles(), (QStringList{"Parent note", "Plain note"}));
        QCOMPARE(from.text(), QString());
        from.setText("note");
        QVERIFY(from.options().isEmpty());
        from.enter();  // nothing to take
        QCOMPARE(controller->fromTitles().size(), 2);
        // Parents are removed by id, not by title.
        from.removeParent(parent.id);
        QCOMPARE(controller->fromTitles(), QStringList{"Plain note"});
    }

    // 26 titles are stored so that the empty search after "[[" has at least as many as the list
    // can show.
    void suggestionsFromTheStore() {
        for (int i = 0; i < 25; ++i) {
            store({.title = QString("card %1").arg(i)});
        }
        store({.title = "xaby"});
        auto controller = open();
        typeInBody(*controller, "[[");
        SuggestionsManager* popup = controller->contentController()->suggestionsManager();
        QVERIFY(popup->hasPopped());
        QCOMPARE(popup->suggestions().size(), SuggestionsManager::kMaxSuggestions);
        // Typing between the brackets.
        controller->contentController()->updateFromField("[[a]]", 3, 3);
        controller->contentController()->updateFromField("[[ab]]", 4, 4);
        // No "card N" title contains "ab", so only "xaby" remains.
        QCOMPARE(titlesOf(popup->suggestions()), QStringList{"xaby"});
        controller->saveToDatabase();
        // Saving closes the open suggestion list.
        QVERIFY(!popup->hasPopped());
    }

    // The registry is reset before and after so no other test sees these entries. The shared
    // pointers have no-op deleters, so the registry never deletes the test-owned repository and
    // database.
    void factoriesMakeNewControllers() {
        ServiceRegistry::instance().resetForTests();
        ServiceRegistry::instance().putPermanent(
            std::shared_ptr<MetaCardRepository>(m_repo.get(), [](MetaCardRepository*) {}));
        ServiceRegistry::instance().putPermanent(
            std::shared_ptr<MyDatabase>(m_db.get(), [](MyDatabase*) {}));
        registerEditorFactories();
        auto& registry = ServiceRegistry::instance();
        auto edited = createEditedCardController({});
        // Each find of an input controller type gives a new instance, as the checks below show;
        // attaching it links it to the controller.
        auto tags = registry.find<TagInputController>();
        tags->attach(edited.get());
        tags->setText("typed");
        QCOMPARE(edited->editingTag(), QString("typed"));
        QVERIFY(registry.find<TagInputController>() != registry.find<TagInputController>());
        QVERIFY(registry.find<FromCardsInputController>() !=
                registry.find<FromCardsInputController>());
        ServiceRegistry::instance().resetForTests();
    }
};

// A GUI-less application is still created, which the timers, QTRY waits and the exec in the
// quitting test need.
QTEST_GUILESS_MAIN(EditedCardTest)
#include "tst_edited_card.moc"
