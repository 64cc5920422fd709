/*
 * Builds generated card collections in temporary SQLite-backed database files and checks them
 * through the repositories. Each test constructs one or more Collection values, which generate
 * cards into a fresh file from a count and a seed and then read them back. firstEmission and
 * allThroughFilteredReads keep only the list a watch delivers while the subscribing call runs.
 * dumpOf, sortedRelations and countOf turn those lists into comparable bytes or numbers. The last
 * test runs the command-line tool as a separate process and checks its exit codes and output.
 */
#include "generator/CollectionGenerator.h"
#include "markup/TextParser.h"
#include "model/MetaCard.h"
#include "store/CardTables.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/ProjectRepository.h"
#include "store/ProjectTables.h"
#include "store/RowForms.h"
#include "store/TagTables.h"
#include "store/TrashRepository.h"
#include "store/TrashTable.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <algorithm>

namespace {

// Fixed clock passed to the generator, so timestamps depend only on the seed; shapesAreRealistic
// bounds createdAt and updatedAt against it.
const QDateTime kNow(QDate(2026, 6, 1), QTime(0, 0), QTimeZone::utc());

// Returns the first list the all-cards watch delivers before this function returns, and the flag
// ignores later emissions. If nothing is delivered during the call, the result is empty. The
// subscription is held only while the function runs.
QList<MetaCard> firstEmission(MetaCardRepository& repository) {
    QList<MetaCard> cards;
    bool produced = false;
    const Subscription watch = repository.watchListAllMetaCards([&](QList<MetaCard> all) {
        if (!produced) {
            cards = std::move(all);
            produced = true;
        }
    });
    return cards;
}

// The dump with each card's tag and relation lists sorted: the order inside those lists is
// the join rows' order, which is up to SQLite's plan.
QByteArray sortedRelations(const QList<MetaCard>& cards) {
    QByteArray out;
    for (const MetaCard& card : cards) {
        QJsonObject json = card.toJson();
        for (const char* key : {"tags", "from", "to", "references", "referenced"}) {
            QStringList items;
            // Each item is serialized as a one-element compact JSON array, so items of any JSON
            // type sort as text; tags "b" and "a" become ["a"] and ["b"] joined by a newline.
            for (const QJsonValue& item : json.value(key).toArray()) {
                items.append(QString::fromUtf8(
                    QJsonDocument(QJsonArray{item}).toJson(QJsonDocument::Compact)));
            }
            items.sort();
            // The list is replaced by one string, so two cards compare equal when they hold the
            // same items in any order.
            json.insert(key, items.join(u'\n'));
        }
        out += QJsonDocument(json).toJson(QJsonDocument::Compact);
        out += '\n';
    }
    return out;
}

// Counts the node itself and, recursively, every descendant of the given kind; used to count
// ListDot bullets in a parsed body.
qsizetype countOf(const AstNode& node, AstNode::Kind kind) {
    qsizetype count = node.kind == kind ? 1 : 0;
    for (const AstNode& child : node.children) {
        count += countOf(child, kind);
    }
    return count;
}

// One compact JSON line per card in list order, so the newline count equals the card count, and
// equal dumps mean equal cards in equal order, relation order included.
QByteArray dumpOf(const QList<MetaCard>& cards) {
    QByteArray out;
    for (const MetaCard& card : cards) {
        out += QJsonDocument(card.toJson()).toJson(QJsonDocument::Compact);
        out += '\n';
    }
    return out;
}

// A generated collection opened with its repositories.
struct Collection {
    MyDatabase database;
    MemoryDraftStorage drafts;
    // Built from database and drafts, which are declared above it; members are initialized in
    // declaration order, so this order must be kept.
    MetaCardRepository cards{database, drafts};
    CollectionGenerator::Summary summary;

    // Opens a new database file at path and fills it with count generated cards from seed at the
    // fixed clock, writing in batches of 64; summary reports what was generated, such as cards,
    // cycles and trashed rows.
    Collection(const QString& path, qsizetype count, quint64 seed)
        : database(MyDatabase::constructDb(path)) {
        summary = CollectionGenerator::generate(
            database, {.cards = count, .seed = seed, .now = kNow, .batchSize = 64});
    }

    QList<MetaCard> all() { return firstEmission(cards); }

    // Reads all cards through the general row-to-card conversion instead of the all-cards watch,
    // feeding it the unfiltered card-row watch. Only the first non-empty list is kept: an empty
    // emission leaves result empty, so the next one is taken.
    QList<MetaCard> allThroughFilteredReads() {
        QList<MetaCard> result;
        MyDatabase* db = &database;
        const Subscription watch = cards.convertMetaCardRowsToMetaCards(
            [db](std::function<void(QList<MetaCardRow>)> rows) {
                return CardTables(*db).watchListMetaCards(std::move(rows));
            },
            [&](QList<MetaCard> all) {
                if (result.isEmpty()) {
                    result = std::move(all);
                }
            });
        return result;
    }
};

}  // namespace

class CollectionGeneratorTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    // Pre-increments the counter so each call names a new file (c1.db, c2.db, ...) in the
    // temporary directory, giving every Collection its own database.
    QString newPath() { return m_dir.filePath(QStringLiteral("c%1.db").arg(++m_files)); }

private slots:
    // Two collections from seed 7 must dump byte for byte equal, relation order included, and seed
    // 8 must differ; the 150-line check confirms the dump covers every card.
    void sameSeedGivesSameCollection() {
        Collection a(newPath(), 150, 7);
        Collection b(newPath(), 150, 7);
        Collection c(newPath(), 150, 8);
        const QByteArray dumpA = dumpOf(a.all());
        QCOMPARE(dumpA.count('\n'), 150);
        QCOMPARE(dumpOf(b.all()), dumpA);
        QVERIFY(dumpOf(c.all()) != dumpA);
    }

    // The all-cards watch reads its relations unfiltered; it must give what the general
    // conversion gives when its rows are every card (the same cards in the same order, each
    // with the same relations), also with links whose card is gone.
    void allCardsMatchesFilteredConversion() {
        Collection collection(newPath(), 200, 3);
        QCOMPARE(sortedRelations(collection.all()),
                 sortedRelations(collection.allThroughFilteredReads()));

        // Only the row goes: its tag links, parent links and references stay behind.
        const QList<MetaCard> before = collection.all();
        // Looks for a card with tags, a non-empty to list and incoming references, so deleting it
        // leaves dangling rows in all three link kinds; the test fails if seed 3 yields no such
        // card.
        const MetaCard* linked = nullptr;
        for (const MetaCard& card : before) {
            if (!card.tags.isEmpty() && !card.to.isEmpty() && !card.referenced.isEmpty()) {
                linked = &card;
                break;
            }
        }
        QVERIFY(linked);
        const QString goneId = linked->id;
        CardTables(collection.database).deleteMetaCardRowById(goneId);
        const QList<MetaCard> after = collection.all();
        QCOMPARE(after.size(), before.size() - 1);
        QCOMPARE(sortedRelations(after), sortedRelations(collection.allThroughFilteredReads()));
        // Neither the card nor any from, to, references or referenced entry of another card may
        // still name goneId.
        for (const MetaCard& card : after) {
            QVERIFY(card.id != goneId);
            for (const CardLinks* list :
                 {&card.from, &card.to, &card.references, &card.referenced}) {
                for (const MetaCardReference& other : *list) {
                    QVERIFY(other.id() != goneId);
                }
            }
        }
    }

    // A change of the links alone makes the list again from the cards of the same rows; it
    // must be what a fresh read gives.
    void linkChangeGivesTheFreshList() {
        Collection collection(newPath(), 200, 5);
        // Flushing before subscribing delivers the pending notifications now, so they do not add
        // lists to the count checked below.
        collection.database.flushNotifications();  // the generator's own writes
        QList<MetaCard> latest;
        int lists = 0;
        const Subscription watch = collection.cards.watchListAllMetaCards([&](QList<MetaCard> all) {
            latest = std::move(all);
            ++lists;
        });
        // latest is read right after subscribing, which relies on the first list arriving during
        // watchListAllMetaCards; with 200 cards, indexes 0 and 1 exist.
        const QString a = latest[0].id;
        const QString b = latest[1].id;
        MyDatabase& database = collection.database;
        // Only link tables are written: a gets parent b, b references a, and a gets the new tag
        // "fresh"; no card row changes.
        CardTables(database).batchCreateOrUpdateEdgeRow({{.metaCardId = a, .parentMetaCardId = b}});
        CardTables(database).batchCreateOrUpdateReferenceRow(
            {{.metaCardId = b, .referenceMetaCardId = a}});
        TagTables(database).batchCreateOrUpdateTagRow(
            {{.id = QString("fresh"), .name = QString("fresh")}});
        TagTables(database).batchCreateOrUpdateMetaCardTagRow(
            {{.metaCardId = a, .tagId = QString("fresh")}});
        database.flushNotifications();
        // The first list, then one for the changes of all three link tables together; the card
        // rows were not read again.
        QCOMPARE(lists, 2);
        QVERIFY(latest[0].tags.contains("fresh"));
        // Byte sizes match even when relation order differs; the sorted dump on the next line then
        // compares contents.
        QCOMPARE(dumpOf(latest).size(), dumpOf(collection.all()).size());
        QCOMPARE(sortedRelations(latest), sortedRelations(collection.all()));
    }

    // Checks a 400-card collection from seed 11 against ranges: per-card tag counts, dates,
    // formatting kinds in bodies, references, the parent forest and its cycles, trash rows and
    // projects.
    void shapesAreRealistic() {
        const qsizetype n = 400;
        Collection collection(newPath(), n, 11);
        const QList<MetaCard> cards = collection.all();
        QCOMPARE(cards.size(), n);
        QCOMPARE(collection.summary.cards, n);

        QHash<QString, const MetaCard*> byId;
        QSet<QString> titles;
        QSet<QString> tagNames;
        qsizetype tagLinks = 0;
        bool bold = false, italic = false, bullets = false, inlineFormula = false,
             displayFormula = false, chinese = false;
        for (const MetaCard& card : cards) {
            byId.insert(card.id, &card);
            titles.insert(card.title);
            QCOMPARE(card.id.size(), 21);
            QVERIFY(!card.title.isEmpty());
            QVERIFY(card.tags.size() >= 1 && card.tags.size() <= 5);
            QCOMPARE(QSet<QString>(card.tags.begin(), card.tags.end()).size(), card.tags.size());
            tagLinks += card.tags.size();
            for (const QString& tag : card.tags) {
                tagNames.insert(tag);
            }
            QVERIFY(card.from.size() <= 1);  // a forest: at most one parent each
            QVERIFY(card.createdAt && card.updatedAt);
            // createdAt may lie up to five years and two days before kNow, and updatedAt must lie
            // between createdAt and kNow.
            QVERIFY(*card.createdAt >= kNow.addYears(-5).addDays(-2));
            QVERIFY(*card.updatedAt >= *card.createdAt);
            QVERIFY(*card.updatedAt <= kNow);
            const QString& body = card.content;
            bold |= body.contains("**");
            // Italic is a single star, a run that starts with neither a star nor a space, and a
            // closing single star, with no star directly on either side, so bold "**" does not
            // count.
            italic |= body.contains(QRegularExpression("(^|[^*])\\*[^*\\s][^*]*\\*([^*]|$)"));
            bullets |= body.contains(QRegularExpression("(^|\\n)\\* "));
            // An inline formula has some non-newline character before $$ on its line, while a
            // display formula fills its whole line.
            inlineFormula |= body.contains(QRegularExpression("[^\\n]\\$\\$[^$\\n]+\\$\\$"));
            displayFormula |=
                body.contains(QRegularExpression("(^|\\n)\\$\\$[^$\\n]+\\$\\$(\\n|$)"));
            chinese |= body.contains(QRegularExpression("[\\x{4e00}-\\x{9fff}]"));
        }
        QCOMPARE(titles.size(), n);  // unique titles
        QVERIFY(bold && italic && bullets && inlineFormula && displayFormula && chinese);
        QVERIFY(tagNames.size() >= 50 && tagNames.size() <= 300);
        // 50 to 300 distinct tag names, and on average 2 to 4 tag links per card (800 to 1600 for
        // n = 400).
        QVERIFY(tagLinks >= 2 * n && tagLinks <= 4 * n);

        // References: every [[title]] names an existing card, and the stored links match them.
        qsizetype referring = 0;
        for (const MetaCard& card : cards) {
            QSet<QString> named;
            // The titles named in the body must equal, as a set, the titles of the stored
            // reference links, and each link must resolve to a live card with that title.
            for (const QString& title : card.referenceTitles()) {
                QVERIFY2(titles.contains(title), qPrintable(title));
                named.insert(title);
            }
            QSet<QString> linked;
            for (const MetaCardReference& other : card.references) {
                QVERIFY(byId.contains(other.id()));
                QCOMPARE(other.title(), byId[other.id()]->title);
                linked.insert(other.title());
            }
            QCOMPARE(linked, named);
            referring += card.references.isEmpty() ? 0 : 1;
        }
        // Strictly between a quarter and three quarters of the cards (100 to 300 of 400) have at
        // least one reference.
        QVERIFY(referring > n / 4 && referring < 3 * n / 4);

        // Parents: a forest, some trees deep, and at least one cycle.
        qsizetype withParent = 0;
        qsizetype cycles = 0;
        for (const MetaCard& card : cards) {
            withParent += card.from.isEmpty() ? 0 : 1;
            // Walks first parents from each card. Reaching the start again counts a cycle, and
            // reaching another card already seen means the path joined a cycle that does not pass
            // through the start. An empty from list ends the walk at a root, so seen bounds every
            // walk.
            QSet<QString> seen{card.id};
            const MetaCard* at = &card;
            while (!at->from.isEmpty()) {
                const QString next = at->from.first().id();
                QVERIFY(byId.contains(next));
                if (next == card.id) {
                    ++cycles;
                    break;
                }
                if (seen.contains(next)) {
                    break;  // leads into a cycle elsewhere
                }
                seen.insert(next);
                at = byId[next];
            }
        }
        // Strictly between 133 and 400 cards have a parent, so some roots exist. A cycle of k
        // cards is counted k times, once from each card on it.
        QVERIFY(withParent > n / 3 && withParent < n);
        QVERIFY(cycles >= 2);  // each card on a cycle finds it
        QVERIFY(collection.summary.cycles >= 1);

        // Trash rows for cards that are no longer in the collection.
        const QList<MetaCardTrashRow> trash =
            TrashTable(collection.database).listDeletedMetaCards();
        QVERIFY(!trash.isEmpty());
        QCOMPARE(trash.size(), collection.summary.trashed);
        for (const MetaCardTrashRow& row : trash) {
            QVERIFY(!byId.contains(row.id));
            // Each trash row belongs to a card absent from the live list and still parses to at
            // least one tag.
            QVERIFY(!TrashRepository::parseTags(row.tags, row.id).isEmpty());
        }

        // Projects with folders of existing cards, each member filed at most once.
        const QList<ProjectRow> projects = ProjectTables(collection.database).listProjectRows();
        QVERIFY(projects.size() >= 2);
        for (const ProjectRow& row : projects) {
            const Project project = projectFromRow(row);
            // Each project has at least two top-level nodes, all folders, whose children are live
            // cards listed as members of that project.
            QVERIFY(project.tree.size() >= 2);
            const QList<MetaCardProjectRow> members =
                ProjectTables(collection.database).listMetaCardsByProjectId(project.id);
            QSet<QString> memberIds;
            for (const MetaCardProjectRow& member : members) {
                memberIds.insert(member.metaCardId);
            }
            for (const TreeNode& folder : project.tree) {
                QVERIFY(folder.isFolder());
                for (const TreeNode& node : folder.children) {
                    QVERIFY(node.isMetaCard());
                    QVERIFY(byId.contains(node.id));
                    QVERIFY(memberIds.contains(node.id));
                }
            }
        }
    }

    // Bullet lines are written in the card language: every line that starts with "* " parses
    // as one bullet, and no line starts with another list mark.
    void bulletLinesParseAsBullets() {
        Collection collection(newPath(), 300, 13);
        qsizetype bulletLines = 0;
        for (const MetaCard& card : collection.all()) {
            const QString body = card.content;
            // Counts lines that begin with "* " and requires the parser to yield exactly that many
            // ListDot nodes anywhere in the tree; a line starting with "- " or "+ " fails and
            // prints the body.
            const qsizetype lines = body.count(QRegularExpression("(^|\\n)\\* "));
            QVERIFY2(!body.contains(QRegularExpression("(^|\\n)[-+] ")), qPrintable(body));
            QCOMPARE(countOf(TextParser(body).parse(), AstNode::Kind::ListDot), lines);
            bulletLines += lines;
        }
        // Over 300 cards, more than 100 bullet lines must occur, so the per-card checks are not
        // vacuous.
        QVERIFY(bulletLines > 100);
    }

    // Words come from a broad vocabulary with a skewed frequency: a few words are in most
    // cards, and most words are in few of them.
    void vocabularyIsBroad() {
        const qsizetype n = 400;
        Collection collection(newPath(), n, 17);
        QHash<QString, qsizetype> englishCards;
        QHash<QString, qsizetype> chineseCards;
        const QRegularExpression english("[a-z]+");
        for (const MetaCard& card : collection.all()) {
            // Outside formulas and references, whose texts are fixed or titles.
            QString body = card.content;
            // Removes $$...$$ formulas and [[...]] references before counting, so fixed formula
            // text and card titles add no words.
            body.remove(QRegularExpression("\\$\\$[^$]*\\$\\$|\\[\\[[^\\]]*\\]\\]"));
            QSet<QString> words;
            // Words go into a per-card set, as do Han characters below, so each map counts the
            // cards containing an entry, not its occurrences.
            for (const QRegularExpressionMatch& m : english.globalMatch(body.toLower())) {
                words.insert(m.captured());
            }
            for (const QString& word : words) {
                ++englishCards[word];
            }
            QSet<QString> han;
            for (const QChar c : body) {
                if (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff) {
                    han.insert(c);
                }
            }
            for (const QString& character : han) {
                ++chineseCards[character];
            }
        }
        QVERIFY2(englishCards.size() >= 2000, qPrintable(QString::number(englishCards.size())));
        QVERIFY2(chineseCards.size() >= 1000, qPrintable(QString::number(chineseCards.size())));
        // Sorted ascending, the last share belongs to the most widespread word, which must appear
        // in over 200 of the 400 cards; the middle share must be under 8 cards.
        QList<qsizetype> shares = englishCards.values();
        std::sort(shares.begin(), shares.end());
        QVERIFY(shares.last() > n / 2);               // "the", "you", ...
        QVERIFY(shares[shares.size() / 2] < n / 50);  // the median word: in under 2 % of cards
    }

    // Zero cards yields no cards and no trash rows.
    void noCardsGivesAnEmptyCollection() {
        Collection collection(newPath(), 0, 1);
        QVERIFY(collection.all().isEmpty());
        QVERIFY(TrashTable(collection.database).listDeletedMetaCards().isEmpty());
    }

    void cliGeneratesAndDumps() {
        const QString path = newPath();
        // Runs the tool built at CARDLOOM_CLI. It returns -1 if the tool does not finish within
        // 120 seconds, -2 if it crashes, and otherwise its exit code, capturing standard output
        // when out is given.
        auto cli = [](const QStringList& args, QByteArray* out = nullptr) {
            QProcess process;
            process.start(QStringLiteral(CARDLOOM_CLI), args);
            if (!process.waitForFinished(120000)) {
                return -1;
            }
            if (out) {
                *out = process.readAllStandardOutput();
            }
            return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
        };
        const QStringList generate{"generate", "--cards", "40", "--seed", "5", "--out", path};
        QByteArray summary;
        QCOMPARE(cli(generate, &summary), 0);
        QVERIFY(summary.startsWith("cards: 40\n"));

        QByteArray dump;
        QCOMPARE(cli({"dump", "--db", path}, &dump), 0);
        // The dump has one JSON object per line; trimming drops the final newline, so split gives
        // exactly 40 parts.
        const QList<QByteArray> lines = dump.trimmed().split('\n');
        QCOMPARE(lines.size(), 40);
        for (const QByteArray& line : lines) {
            const QJsonObject card = QJsonDocument::fromJson(line).object();
            QVERIFY(!card.value("title").toString().isEmpty());
            QVERIFY(card.value("tags").isArray());
        }

        // An existing file is kept unless --force is given.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        // Without --force, generating to an existing path exits with 1 and leaves the file bytes
        // unchanged; the same command with --force succeeds.
        QCOMPARE(cli({"generate", "--cards", "5", "--seed", "5", "--out", path}), 1);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
        QCOMPARE(cli(generate + QStringList{"--force"}), 0);

        // A pool of three tag names: the 40 cards use no more than three.
        QCOMPARE(cli(generate + QStringList{"--tags", "3", "--force"}, &summary), 0);
        // With a pool of three names, the test accepts a summary reporting 3 or 2 tags in use.
        QVERIFY2(summary.contains("\ntags: 3\n") || summary.contains("\ntags: 2\n"), summary);

        // Invalid arguments, such as a non-numeric card count or a zero tag pool, exit with 2;
        // dump on a missing database exits with 1.
        QCOMPARE(cli({"generate", "--cards", "x", "--seed", "5", "--out", path}), 2);
        QCOMPARE(cli(generate + QStringList{"--tags", "0", "--force"}), 2);
        QCOMPARE(cli({"dump", "--db", m_dir.filePath("missing.db")}), 1);
    }
};

QTEST_GUILESS_MAIN(CollectionGeneratorTest)
#include "tst_collection_generator.moc"
