/*
 * Tests the Markdown importer end to end. Generated collections are exported with MarkdownExporter
 * and read back by MarkdownImporter, either into a fresh database or into the same one. Hand-made
 * folders and ZIP archives of other Markdown are imported too, and single files are parsed with
 * MarkdownNote. Each test puts its files in one QTemporaryDir under names from fresh(), then
 * checks the returned ImportSummary and the cards read back through AllCardsReader. The cancel and
 * refusal tests snapshot every table with tableRows before the import and compare it afterwards,
 * to show that nothing half-imported remains.
 */
#include "BackupTestSupport.h"

#include "backup/MarkdownExporter.h"
#include "backup/MarkdownImporter.h"
#include "backup/MarkdownNote.h"
#include "backup/ZipSource.h"
#include "generator/CollectionGenerator.h"
#include "store/AllCardsReader.h"

#include <zip.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace BackupTestSupport;

namespace {

// Writes a file, creating its folders.
void writeInFolder(const QString& path, const QByteArray& bytes) {
    // Makes the parent folder first, so nested names such as "a/Same.md" or "f1/note4.md" can be
    // written in one call.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failing check inside this helper records the failure and returns from the helper only; the
    // calling test keeps running.
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A short write means the file on disk is not the bytes the test expects to import.
    QCOMPARE(file.write(bytes), bytes.size());
}

// A ZIP archive of the given entries (a name ending in "/" is a folder), written with libzip.
void writeZip(const QString& path, const QList<std::pair<QByteArray, QByteArray>>& entries) {
    // libzip stores its error code here when opening fails.
    int code = 0;
    // ZIP_TRUNCATE empties an existing file, so the archive holds exactly the given entries.
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    QVERIFY(archive);
    for (const auto& [name, bytes] : entries) {
        // A name ending in "/" becomes an explicit directory entry with no bytes, as "notes/" in
        // the folder-tag test.
        if (name.endsWith('/')) {
            QVERIFY(zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8) >= 0);
            continue;
        }
        // libzip reads the buffer when the archive is closed; `entries` lives until then.
        zip_source_t* source =
            zip_source_buffer(archive, bytes.constData(), zip_uint64_t(bytes.size()), 0);
        // A null source means libzip refused the buffer; the zero flag passed above leaves the
        // bytes owned by the QByteArray.
        QVERIFY(source);
        // zip_file_add returns a negative index on failure, for example on a name already in the
        // archive.
        QVERIFY(zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8) >= 0);
    }
    // The buffers are only read here, so a nonzero result means the archive on disk is not usable.
    QCOMPARE(zip_close(archive), 0);
}

// A card as compared after a round trip: its JSON form without the creation time (the export
// does not carry it) and with its tags sorted (the store lists a card's tags in the order of
// the tags' ids, which a new database makes anew).
QJsonObject comparable(const MetaCard& card) {
    QJsonObject json = card.toJson();
    json.remove(QStringLiteral("createdAt"));
    // Sorts a copy; the "tags" key from toJson is then replaced by the sorted list.
    QStringList tags = card.tags;
    tags.sort();
    json.insert(QStringLiteral("tags"), QJsonArray::fromStringList(tags));
    return json;
}

// Takes the list by value, so the caller's list is unchanged; used to compare tag and link lists
// regardless of order.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

// QMap keeps its keys sorted, so the keys() of two databases can be compared directly.
QMap<QString, QJsonObject> cardsById(MyDatabase& database) {
    QMap<QString, QJsonObject> cards;
    for (const MetaCard& card : AllCardsReader(database).readAllCards().cards) {
        cards.insert(card.id, comparable(card));
    }
    return cards;
}

// A later card with the same title replaces an earlier one, so these checks rely on titles being
// unique after the import.
QMap<QString, MetaCard> cardsByTitle(MyDatabase& database) {
    QMap<QString, MetaCard> cards;
    for (const MetaCard& card : AllCardsReader(database).readAllCards().cards) {
        cards.insert(card.title, card);
    }
    return cards;
}

// Gives the linked cards' titles, so links can be checked by title across databases whose ids
// differ.
QStringList titlesOf(const CardLinks& links) {
    return links.titles();
}

}  // namespace

class MarkdownImportTest : public QObject {
    Q_OBJECT

private:
    // One folder shared by all tests of this object and removed with it; every source and database
    // lives in it.
    QTemporaryDir m_dir;
    // Counter behind fresh(): the first call with "export.zip" gives "1-export.zip", the next call
    // "2-" and the given name.
    int m_next = 0;

    // Gives no unique name by itself; the tests use fresh() for anything they write.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // A fresh name in the temporary folder for each use.
    QString fresh(const QString& name) { return path(QString::number(++m_next) + "-" + name); }

    // Used both on a fresh name, for an empty collection, and on an existing file, to reopen it as
    // the cancel tests do.
    std::unique_ptr<MyDatabase> open(const QString& file) {
        return std::make_unique<MyDatabase>(MyDatabase::constructDb(file));
    }

    // A generated collection and its export archive.
    QString exported(MyDatabase& database, int cards, quint64 seed) {
        // Exports exactly what the store reads back after generating, so the archive matches the
        // database the test later compares against.
        CollectionGenerator::generate(database, {.cards = cards, .seed = seed});
        const QString archive = fresh("export.zip");
        MarkdownExporter::generateMarkdownZip(AllCardsReader(database).readAllCards().cards,
                                              archive);
        return archive;
    }

private slots:
    // ---- Our own export, back in

    void exportThenImportGivesTheSameCards() {
        const auto original = open(fresh("original.db"));
        const QString archive = exported(*original, 400, 11);
        const auto copy = open(fresh("copy.db"));
        // The target is empty, so no id or title can clash.
        const ImportSummary summary = MarkdownImporter(*copy).importPath(archive);

        // With nothing to clash with, every file becomes a card and none is skipped, renamed or
        // left with an unresolved link.
        QCOMPARE(summary.filesRead, 400);
        QCOMPARE(summary.cardsCreated, 400);
        QVERIFY(summary.skipped.isEmpty());
        QVERIFY(summary.amended.isEmpty());
        QVERIFY(summary.dangling.isEmpty());
        const QMap<QString, QJsonObject> expected = cardsById(*original);
        const QMap<QString, QJsonObject> actual = cardsById(*copy);
        // Equal key lists show that every id survived the round trip unchanged.
        QCOMPARE(actual.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            // Then each card's fields must match, apart from the creation time and the order of
            // its tags.
            QCOMPARE(actual.value(it.key()), it.value());
        }
    }

    // Into the collection it came from: every id and title is taken. The copies get new ids and
    // amended titles, and their links stay among the copies.
    void importIntoItsOwnCollectionKeepsTheCopiesApart() {
        const auto database = open(fresh("self.db"));
        const QString archive = exported(*database, 150, 5);
        const QMap<QString, MetaCard> before = cardsByTitle(*database);
        // The same database is the target, so all 150 ids and titles are already taken.
        const ImportSummary summary = MarkdownImporter(*database).importPath(archive);

        QCOMPARE(summary.cardsCreated, 150);
        // Each title clashes, so every one of the 150 imported cards is recorded as amended.
        QCOMPARE(summary.amended.size(), 150);
        const QMap<QString, MetaCard> after = cardsByTitle(*database);
        // 300 distinct titles show that no copy replaced an original.
        QCOMPARE(after.size(), 300);
        QHash<QString, QString> copyOf;  // original title -> the copy's title
        for (const ImportSummary::Retitled& item : summary.amended) {
            QVERIFY(before.contains(item.from));
            // The amended title is the old one plus "_" and a suffix; only the prefix is checked.
            QVERIFY2(item.to.startsWith(item.from + "_"), qPrintable(item.to));
            copyOf.insert(item.from, item.to);
        }
        int referencesSeen = 0;
        for (auto it = before.begin(); it != before.end(); ++it) {
            const MetaCard& original = it.value();
            // Finds the copy through its amended title.
            const MetaCard& copy = after.value(copyOf.value(original.title));
            QVERIFY(copy.id != original.id);
            QStringList parents;
            // The copy's parents must be the copies of the original's parents, not the originals,
            // so links stay among the copies.
            for (const QString& title : titlesOf(original.from)) {
                parents.append(copyOf.value(title));
            }
            QCOMPARE(sorted(titlesOf(copy.from)), sorted(parents));
            QStringList references;
            QString body = original.content;
            for (const QString& title : titlesOf(original.references)) {
                references.append(copyOf.value(title));
                // Body links are rewritten the same way, so the expected body swaps each [[title]]
                // for the copy's title.
                body.replace("[[" + title + "]]", "[[" + copyOf.value(title) + "]]");
                ++referencesSeen;
            }
            QCOMPARE(sorted(titlesOf(copy.references)), sorted(references));
            QCOMPARE(copy.content.toString(), body);
            QCOMPARE(sorted(copy.tags), sorted(original.tags));
        }
        // Guards against a generated collection without any reference, which would make the link
        // checks pass with nothing tested.
        QVERIFY(referencesSeen > 0);
    }

    // An id a card in the trash holds would come back with that card when it is restored.
    void idsTakenHereGetNewOnes() {
        const auto database = open(fresh("ids.db"));
        MemoryDraftStorage drafts;
        MetaCardRepository cards(*database, drafts);
        TrashRepository trash(*database);
        const MetaCard live{.title = "Live", .content = "here"};
        const MetaCard gone{.title = "Gone", .content = "deleted"};
        // Both cards are stored first; their ids are read below to build the archive.
        database->transaction([&] {
            cards.createOrUpdateMetaCard(live);
            cards.createOrUpdateMetaCard(gone);
        });
        database->transaction([&] {
            // The card is recorded in the trash before it is removed, so its id stays held only by
            // the trash.
            trash.createDeletedMetaCard(gone);
            cards.deleteMetaCardById(gone.id);
        });
        const QString archive = fresh("ids.zip");
        // Three files: one reuses the live card's id, one the trashed card's id, and one an id
        // nobody holds.
        writeZip(archive, {{"a.md", "# Other\n* id: " + live.id.toUtf8() + "\n\nA"},
                           {"b.md", "# Back\n* id: " + gone.id.toUtf8() + "\n\nB"},
                           {"c.md", "# Free\n* id: freeId123\n\nC"}});
        MarkdownImporter(*database).importPath(archive);
        const QMap<QString, MetaCard> after = cardsByTitle(*database);
        // The existing card keeps its id; only the imported cards with taken ids get new ones.
        QCOMPARE(after.value("Live").id, live.id);
        QVERIFY(after.value("Other").id != live.id);
        QVERIFY(after.value("Back").id != gone.id);
        // An id nobody holds is kept as written in the file.
        QCOMPARE(after.value("Free").id, "freeId123");
        // The card that got a new id still holds its body.
        QCOMPARE(after.value("Other").content.toString(), "A");
    }

    // ---- Other Markdown

    void vaultOfOtherMarkdown() {
        const QString vault = fresh("vault");
        // No heading, so the title comes from the file name; hashtags in the text, including the
        // nested "work/deep", become tags.
        writeInFolder(vault + "/Plain note.md", "Just text with #idea and #work/deep tags.\n");
        // The heading gives the title even though the front matter names one; tags and both dates
        // come from the front matter.
        writeInFolder(vault + "/front.md",
                      "---\ntitle: ignored\ntags: [alpha, \"beta\"]\ncreated: 2021-03-04\n"
                      "updated: 2022-05-06T07:08:09\n---\n# Front Matter\n\nBody after #alpha.\n");
        // A YAML list of tags; the quoted "#two" loses its leading "#".
        writeInFolder(vault + "/list.md", "---\ntags:\n  - one\n  - '#two'\n---\nListed tags.\n");
        // The alias is reduced to a plain link; "Nowhere" names no card, so it is reported as
        // unresolved.
        writeInFolder(vault + "/links.md",
                      "# Links\nSee [[Plain note|the plain one]] and [[Front Matter]], "
                      "[[Nowhere]] too.\n");
        // Inline code, a number alone, a "#" inside a word, a fenced block and "## Heading" give
        // no tags, and with no first-line heading the title is "code".
        writeInFolder(vault + "/code.md",
                      "Not tags: `#inline` and #123 and a#b.\n```\n#fenced\n```\n## Heading\n");
        writeInFolder(vault + "/windows.md", "# Windows\r\nline one\r\nline two #crlf\r\n");
        // The UTF-8 byte order mark is dropped before the heading is read.
        writeInFolder(vault + "/bom.md", "\xEF\xBB\xBF# With BOM\nText.\n");
        // Not a .md file, so it is skipped.
        writeInFolder(vault + "/picture.png", "\x89PNG\r\n\x1a\n");
        // Both files are titled "Same"; the second one met takes an amended title.
        writeInFolder(vault + "/a/Same.md", "First of two.\n");
        writeInFolder(vault + "/b/Same.md", "Second of two.\n");
        // A 600-character heading is cut to 512 characters.
        writeInFolder(vault + "/long.md", "# " + QByteArray(600, 'x') + "\nLong title.\n");
        // A lone 0xE9 byte is not valid UTF-8, so the file is skipped.
        writeInFolder(vault + "/latin1.md", "Caf\xE9 au lait\n");
        // Lies in a hidden folder, which is not walked, so it is neither read nor counted.
        writeInFolder(vault + "/.obsidian/app.json", "{}");
        // Copied long after it was written: the file is born now but keeps its old time.
        const QDateTime written(QDate(2020, 1, 2), QTime(3, 4, 5));
        {
            // The file is closed at the end of this block, before the import reads it.
            QFile plain(vault + "/Plain note.md");
            QVERIFY(plain.open(QIODevice::ReadWrite));
            QVERIFY(plain.setFileTime(written, QFileDevice::FileModificationTime));
        }

        const auto database = open(fresh("vault.db"));
        const ImportSummary summary = MarkdownImporter(*database).importPath(vault);

        // Twelve files lie outside the hidden folder: ten Markdown files, the PNG and the Latin-1
        // file.
        QCOMPARE(summary.filesRead, 12);  // the hidden folder is not walked
        // Twelve read, less the two skipped.
        QCOMPARE(summary.cardsCreated, 10);
        QCOMPARE(summary.skipped.size(), 2);
        // Paths in the summary are relative to the imported folder.
        QCOMPARE(summary.skipped[0].path, "latin1.md");
        QCOMPARE(summary.skipped[0].reason, "Not UTF-8 text");
        QCOMPARE(summary.skipped[1].path, "picture.png");
        QCOMPARE(summary.skipped[1].reason, "Not a Markdown file");
        QCOMPARE(summary.amended.size(), 1);
        // The copy under b/ is the one amended; the one under a/ keeps "Same".
        QCOMPARE(summary.amended[0].path, "b/Same.md");
        QCOMPARE(summary.amended[0].from, "Same");
        QVERIFY(summary.amended[0].to.startsWith("Same_"));
        QCOMPARE(summary.cut.size(), 1);
        QCOMPARE(summary.cut[0].to, QString(512, 'x'));
        QCOMPARE(summary.aliasCount(), 1);
        QCOMPARE(summary.aliases[0].path, "links.md");
        // Without the createMissing option, the unresolved title is only reported and no card is
        // made for it.
        QCOMPARE(summary.dangling, QStringList{"Nowhere"});

        const QMap<QString, MetaCard> cards = cardsByTitle(*database);
        // A nested tag keeps its slash.
        QCOMPARE(sorted(cards.value("Plain note").tags), (QStringList{"idea", "work/deep"}));
        // One file alone.
        const auto single = open(fresh("single.db"));
        // A single file path is accepted as the source; its title comes from the file name.
        const ImportSummary one = MarkdownImporter(*single).importPath(vault + "/b/Same.md");
        QCOMPARE(one.filesRead, 1);
        QCOMPARE(cardsByTitle(*single).value("Same").content.toString(), "Second of two.");
        // Without front matter, both times come from the file's modification time set above.
        QCOMPARE(*cards.value("Plain note").createdAt, written);
        QCOMPARE(*cards.value("Plain note").updatedAt, written);
        const MetaCard front = cards.value("Front Matter");
        // The front matter and the heading line are not kept in the body.
        QCOMPARE(front.content.toString(), "Body after #alpha.");
        QCOMPARE(sorted(front.tags), (QStringList{"alpha", "beta"}));
        QCOMPARE(front.createdAt->date(), QDate(2021, 3, 4));
        QCOMPARE(*front.updatedAt, QDateTime(QDate(2022, 5, 6), QTime(7, 8, 9)));
        QCOMPARE(sorted(cards.value("list").tags), (QStringList{"one", "two"}));
        const MetaCard links = cards.value("Links");
        // Only the alias text is removed; the link to "Nowhere" stays in the text.
        QCOMPARE(links.content.toString(),
                 "See [[Plain note]] and [[Front Matter]], [[Nowhere]] too.");
        // References hold only links to cards that exist.
        QCOMPARE(sorted(titlesOf(links.references)), (QStringList{"Front Matter", "Plain note"}));
        // The link also shows from the other side, as a card that refers to "Plain note".
        QCOMPARE(titlesOf(cards.value("Plain note").referenced), QStringList{"Links"});
        QVERIFY(cards.value("code").tags.isEmpty());
        // Line ends become "\n", the heading line is removed, and the last line break is not kept.
        QCOMPARE(cards.value("Windows").content.toString(), "line one\nline two #crlf");
        QCOMPARE(cards.value("Windows").tags, QStringList{"crlf"});
        QCOMPARE(cards.value("With BOM").content.toString(), "Text.");
        QCOMPARE(cards.value("Same").content.toString(), "First of two.");
        // The amended card, found by its new title, holds the body from b/Same.md.
        QCOMPARE(cards.value(summary.amended[0].to).content.toString(), "Second of two.");
        QVERIFY(cards.contains(QString(512, 'x')));
        QVERIFY(!cards.contains("Nowhere"));
    }

    void optionsTagFoldersAndMakeMissingCards() {
        const QString archive = fresh("folders.zip");
        // Directory entries are listed explicitly, one of them nested.
        writeZip(archive, {{"notes/", ""},
                           {"notes/top.md", "# Top\nSee [[Ghost]] and [[Ghost]].\n"},
                           {"notes/deep/", ""},
                           {"notes/deep/inner.md", "Inner #own\n"},
                           {"root.md", "At the root\n"}});
        const auto database = open(fresh("folders.db"));
        const ImportSummary summary =
            MarkdownImporter(*database, {.folderTags = true, .createMissing = true})
                .importPath(archive);
        // Three Markdown files; the directory entries are not counted as files.
        QCOMPARE(summary.filesRead, 3);
        // Three cards from files plus one made for the missing "Ghost".
        QCOMPARE(summary.cardsCreated, 4);
        // "Ghost" is linked twice but listed once.
        QCOMPARE(summary.dangling, QStringList{"Ghost"});
        QVERIFY(summary.danglingCreated);
        const QMap<QString, MetaCard> cards = cardsByTitle(*database);
        // The folder tag is the file's folder path inside the source: "notes" here, "notes/deep"
        // below.
        QCOMPARE(cards.value("Top").tags, QStringList{"notes"});
        // Folder tags are added to the file's own hashtags.
        QCOMPARE(sorted(cards.value("inner").tags), (QStringList{"notes/deep", "own"}));
        // A file at the root gets no folder tag.
        QVERIFY(cards.value("root").tags.isEmpty());
        // As the editor makes them: an empty child of the card that refers to it.
        const MetaCard ghost = cards.value("Ghost");
        QVERIFY(ghost.content.isEmpty());
        QCOMPARE(titlesOf(ghost.from), QStringList{"Top"});
        QCOMPARE(titlesOf(cards.value("Top").references), QStringList{"Ghost"});

        // Without the options: no folder tags, the link stays text.
        const auto plain = open(fresh("plain.db"));
        // The same archive into a new database with default options.
        MarkdownImporter(*plain).importPath(archive);
        const QMap<QString, MetaCard> plainCards = cardsByTitle(*plain);
        QVERIFY(plainCards.value("Top").tags.isEmpty());
        QCOMPARE(plainCards.value("inner").tags, QStringList{"own"});
        QVERIFY(!plainCards.contains("Ghost"));
        // With the option off, the body is unchanged and the link to the missing card stays text.
        QCOMPARE(plainCards.value("Top").content.toString(), "See [[Ghost]] and [[Ghost]].");
    }

    // ---- Parsing one file

    void parse_data() {
        // Columns: the file's bytes, whether it is recognised as the exporter's own format, and
        // the expected title, body and tags.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("own");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("tags");

        // Own format: the header lines end at an empty line, and the body is kept byte for byte;
        // tags come from the header, so "#notatag" in the body is not one.
        QTest::newRow("own format, body kept exactly")
            << QByteArray(
                   "# Rivers\n* id: abc_DEF-123\n* tags: [[geo]], [[a b]]\n"
                   "* parents: [[Water]]\n\n# not a title\n#notatag  \n\n")
            << true << "Rivers"
            << "# not a title\n#notatag  \n\n"
            << QStringList{"geo", "a b"};
        // A header followed only by its empty line gives an empty body.
        QTest::newRow("own format, empty body") << QByteArray("# T\n* id: x1\n\n") << true << "T"
                                                << "" << QStringList{};
        // With CRLF line ends the own format is still recognised, a children line is accepted, and
        // the body becomes "A\nB".
        QTest::newRow("own format with CRLF")
            << QByteArray("# T\r\n* id: x1\r\n* children: [[C]]\r\n\r\nA\r\nB") << true << "T"
            << "A\nB" << QStringList{};
        // Parents before tags breaks the expected header order, so the file is read as other
        // Markdown; the header lines stay in the body and "[[t]]" is not a hashtag.
        QTest::newRow("header out of order is other Markdown")
            << QByteArray("# T\n* id: x1\n* parents: [[P]]\n* tags: [[t]]\n\nBody") << false << "T"
            << "* id: x1\n* parents: [[P]]\n* tags: [[t]]\n\nBody" << QStringList{};
        // A header not followed by an empty line is not taken as the own format.
        QTest::newRow("no empty line after the header is other Markdown")
            << QByteArray("# T\n* id: x1") << false << "T"
            << "* id: x1" << QStringList{};
        // Tags separated by commas; "#b" loses its "#", and "c d" keeps its space.
        QTest::newRow("comma tags in front matter")
            << QByteArray("---\ntags: a, #b, c d\n---\ntext") << false << "note"
            << "text" << QStringList{"a", "b", "c d"};
        // Without a closing "---" the front matter stays text and gives no tags.
        QTest::newRow("unclosed front matter is text")
            << QByteArray("---\ntags: a\ntext") << false << "note"
            << "---\ntags: a\ntext" << QStringList{};
        // The heading is taken as the title only on the first line; otherwise the title comes from
        // the file name passed to parse().
        QTest::newRow("heading not first: the file name is the title")
            << QByteArray("intro\n# Later") << false << "note"
            << "intro\n# Later" << QStringList{};
        // "#x" counts once; "#2024" is only digits; the URL fragment and "(#paren)" are not tags;
        // "#v2" is.
        QTest::newRow("tags: repeats once, digits alone and anchors are not tags")
            << QByteArray("#x #x #2024 #v2 http://a/#frag (#paren)") << false << "note"
            << "#x #x #2024 #v2 http://a/#frag (#paren)" << QStringList{"x", "v2"};
        // Tags may be made of non-Latin letters.
        QTest::newRow("Chinese tag") << QByteArray("记 #读书 笔记") << false << "note"
                                     << "记 #读书 笔记" << QStringList{"读书"};
    }
    void parse() {
        QFETCH(QByteArray, bytes);
        // Every row expects a note; the folder part of the path does not enter the title.
        const std::optional<MarkdownNote> note = MarkdownNote::parse(bytes, "dir/note.md");
        QVERIFY(note);
        QTEST(note->ownFormat, "own");
        QTEST(note->title, "title");
        QTEST(note->body, "body");
        QTEST(note->tags, "tags");
    }

    void aliasesBecomePlainReferences_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");
        QTest::newRow("one") << "a [[T|shown]] b"
                             << "a [[T]] b" << 1;
        QTest::newRow("two and a plain one") << "[[A|x]][[B]][[C|y z]]"
                                             << "[[A]][[B]][[C]]" << 2;
        // An alias is matched only within one line.
        QTest::newRow("not across lines") << "[[A|x\n]]"
                                          << "[[A|x\n]]" << 0;
        // An empty shown text still counts as an alias.
        QTest::newRow("empty shown text") << "[[A|]]"
                                          << "[[A]]" << 1;
    }
    void aliasesBecomePlainReferences() {
        QFETCH(QString, text);
        // Starts at -1 so a count that was never written cannot pass as zero.
        int count = -1;
        QTEST(MarkdownNote::withoutAliases(text, &count), "expected");
        QTEST(count, "count");
    }

    // ---- Cancel and bad input: nothing half-imported

    void cancelHalfWayKeepsNothing() {
        const auto original = open(fresh("source.db"));
        const QString archive = exported(*original, 200, 3);
        const QString file = fresh("target.db");
        {
            const auto target = open(file);
            fillCollection(*target, "Kept");
        }
        // Every table's rows, to compare after the cancel.
        const auto before = tableRows(file);
        const auto target = open(file);
        qsizetype seen = 0;
        // The progress callback records files done; the cancel check returns true from the
        // hundredth file on, and the import throws instead of returning.
        QVERIFY_THROWS_EXCEPTION(MarkdownImportCancelled,
                                 MarkdownImporter(*target).importPath(
                                     archive, [&](qsizetype done, qsizetype) { seen = done; },
                                     [&] { return seen >= 100; }));
        // No progress was reported after the hundredth file, so the import stopped at the first
        // check after the cancel.
        QCOMPARE(seen, 100);
        // Identical tables show that none of the first hundred files was kept.
        QCOMPARE(tableRows(file), before);
    }

    // A large source takes a while to list: a cancel then stops the listing itself, before any
    // file is read.
    void cancelWhileListingKeepsNothing_data() {
        QTest::addColumn<bool>("archive");
        QTest::newRow("folder with sub-folders") << false;
        QTest::newRow("ZIP archive") << true;
    }
    void cancelWhileListingKeepsNothing() {
        QFETCH(bool, archive);
        // 900 files in three folders, so both a recursive folder walk and a long ZIP listing have
        // something to stop.
        constexpr int kFiles = 900;
        QList<std::pair<QByteArray, QByteArray>> files;
        for (int i = 0; i < kFiles; ++i) {
            // File i goes into folder f(i mod 3); for example i = 4 gives "f1/note4.md".
            files.append({"f" + QByteArray::number(i % 3) + "/note" + QByteArray::number(i) + ".md",
                          "# Note " + QByteArray::number(i) + "\nbody"});
        }
        QString source = fresh(archive ? "many.zip" : "many");
        if (archive) {
            writeZip(source, files);
        } else {
            for (const auto& [name, bytes] : files) {
                writeInFolder(source + "/" + QString::fromUtf8(name), bytes);
            }
        }
        const QString file = fresh("target.db");
        {
            const auto target = open(file);
            fillCollection(*target, "Kept");
        }
        const auto before = tableRows(file);
        const auto target = open(file);
        // Stays -1 until the listing callback first reports.
        qsizetype found = -1;
        bool read = false;
        // The last callback reports how many files have been listed so far; the cancel fires once
        // that reaches 200.
        QVERIFY_THROWS_EXCEPTION(
            MarkdownImportCancelled,
            MarkdownImporter(*target).importPath(
                source, [&](qsizetype, qsizetype) { read = true; }, [&] { return found >= 200; },
                [&](qsizetype listed) { found = listed; }));
        // A count from 200 up to, but not including, 900 shows that listing stopped before it
        // finished.
        QVERIFY2(found >= 200 && found < kFiles, qPrintable(QString::number(found)));
        // The progress callback never ran, so no file was read.
        QVERIFY(!read);
        QCOMPARE(tableRows(file), before);
    }

    void badInput_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("failure");      // the whole import refused with this
        QTest::addColumn<QStringList>("skipped");  // else: path and reason of each skipped file
        QTest::newRow("not a ZIP") << "notzip"
                                   << "The file is not a ZIP archive" << QStringList{};
        QTest::newRow("empty folder") << "empty"
                                      << "No Markdown files were found" << QStringList{};
        QTest::newRow("only other files") << "others"
                                          << "No Markdown files were found" << QStringList{};
        QTest::newRow("names out of the archive")
            << "escape"
            << ""
            << QStringList{"../x.md: The name leads out of the archive",
                           "/etc/y.md: The name leads out of the archive",
                           "C:\\z.md: The name leads out of the archive",
                           "a/../../w.md: The name leads out of the archive"};
        QTest::newRow("an entry expanding past the file limit")
            << "bomb-entry"
            << "" << QStringList{"zeros.md: The file is larger than the limit: 16 MB"};
        QTest::newRow("an archive expanding past the total limit")
            << "bomb-total"
            << "The archive expands past the limit" << QStringList{};
        QTest::newRow("a 50 MB file")
            << "big"
            << "" << QStringList{"big.md: The file is larger than the limit: 16 MB"};
    }
    void badInput() {
        QFETCH(QString, kind);
        QFETCH(QString, failure);
        QFETCH(QStringList, skipped);
        // Default limits, lowered only for the case of the archive's total size.
        MarkdownImportOptions options;
        QString source = fresh(kind);
        if (kind == "notzip") {
            // A single file that is not an archive, given as the source instead of a folder.
            writeInFolder(source, "PK but not really an archive");
        } else if (kind == "empty") {
            QVERIFY(QDir().mkpath(source));
        } else if (kind == "others") {
            writeInFolder(source + "/a.txt", "text");
        } else if (kind == "escape") {
            // Names that climb up, start at the root, carry a drive letter, or go down one level
            // and up two; only fine.md stays inside.
            writeZip(source, {{"../x.md", "up"},
                              {"/etc/y.md", "absolute"},
                              {"C:\\z.md", "drive"},
                              {"a/../../w.md", "up twice"},
                              {"fine.md", "# Fine\nkept"}});
        } else if (kind == "bomb-entry") {
            // 20 MB of one repeated byte, past the 16 MB file limit; the archive itself stays
            // small.
            writeZip(source, {{"zeros.md", QByteArray(20 * 1024 * 1024, '0')},
                              {"fine.md", "# Fine\nkept"}});
        } else if (kind == "bomb-total") {
            // Ten entries of 3 MB each, well under the file limit, past a total of 20 MB.
            QList<std::pair<QByteArray, QByteArray>> entries;
            for (int i = 0; i < 10; ++i) {
                entries.append(
                    {"part" + QByteArray::number(i) + ".md", QByteArray(3 * 1024 * 1024, 'a')});
            }
            writeZip(source, entries);
            // Ten entries of 3 MB give 30 MB in all, past this 20 MB limit.
            options.limits.totalBytes = 20 * 1024 * 1024;
        } else if (kind == "big") {
            // The same limit applies to plain files in a folder, not only to ZIP entries.
            writeInFolder(source + "/big.md", QByteArray(50 * 1024 * 1024, 'b'));
            writeInFolder(source + "/fine.md", "# Fine\nkept");
        }
        const QString file = fresh("bad.db");
        {
            const auto database = open(file);
            fillCollection(*database, "Kept");
        }
        const auto before = tableRows(file);
        const auto database = open(file);
        // A non-empty failure means the whole import must be refused, leaving the tables as they
        // were.
        if (!failure.isEmpty()) {
            try {
                MarkdownImporter(*database, options).importPath(source);
                // Reaching this line means no error was thrown.
                QFAIL("imported");
            } catch (const MarkdownImportError& error) {
                QCOMPARE(error.key(), failure);
            }
            QCOMPARE(tableRows(file), before);
            return;
        }
        // Otherwise the import goes on: the bad files are skipped and only fine.md becomes a card.
        const ImportSummary summary = MarkdownImporter(*database, options).importPath(source);
        QStringList reasons;
        for (const ImportSummary::Skipped& item : summary.skipped) {
            // Each line is formed as path, ": " and the reason text, for example "big.md: The file
            // is larger than the limit: 16 MB".
            reasons.append(item.path + ": " + item.text());
        }
        QCOMPARE(reasons, skipped);
        QCOMPARE(summary.cardsCreated, 1);
        QVERIFY(cardsByTitle(*database).contains("Fine"));
    }

    // A declared size smaller than what the entry holds does not let more than the limit in.
    void entryLyingAboutItsSizeIsStoppedAtTheLimit() {
        const QString archive = fresh("liar.zip");
        // One entry of 4096 bytes.
        writeZip(archive, {{"a.md", QByteArray(4096, 'a')}});
        ZipSource source(archive);
        const QList<SourceEntry> entries = source.entries();
        QCOMPARE(entries.size(), 1);
        SourceEntry lie = entries[0];
        // The entry now declares 10 bytes while holding 4096.
        lie.size = 10;
        // The declared 10 bytes are under the limit of 1000, yet the read throws, so the limit is
        // checked against the bytes actually read.
        QVERIFY_THROWS_EXCEPTION(MarkdownImportError, source.read(lie, 1000));
        // With a limit that fits the real size, all 4096 bytes come back; the declared size does
        // not cut the read short.
        QCOMPARE(source.read(lie, 4096).size(), 4096);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(MarkdownImportTest)
#include "tst_markdown_import.moc"
