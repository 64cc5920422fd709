/*
 * Tests the export of cards as Markdown files packed into a zip archive, using Qt Test. The first
 * tests check how `CardToMarkdown` turns one card into an entry name, a text and a time, and how
 * `MarkdownExporter::entryNames` keeps names distinct. The later tests write real archives with
 * `generateMarkdownZip` and read them back with the Info-ZIP tools, check progress callbacks and
 * failures, and drive `exportArchive` through a `ScriptedPlatform` on each platform. Before every
 * test function, `init` forces the platform to Linux, and `cleanup` clears it afterwards; all
 * tests share one temporary directory.
 */
#include "BackupTestSupport.h"

#include "backup/CardToMarkdown.h"
#include "backup/MarkdownExporter.h"
#include "backup/SiblingFile.h"
#include "model/Id.h"
#include "shell/FeatureToggle.h"

#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace BackupTestSupport;

// Declaring these enums as metatypes lets `QTest::addColumn` and `QFETCH` carry them in data
// tables.
Q_DECLARE_METATYPE(FeatureToggle::Platform)
Q_DECLARE_METATYPE(ExportOutcome::Kind)

namespace {

// An ISO string with no offset parses as local time, which is also how the extracted files'
// modification times are read back later.
QDateTime at(const char* iso) {
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

// Every card gets the same fixed `updatedAt`, so names, texts and times depend only on what each
// test sets.
MetaCard card(const QString& title, const QString& body = {}) {
    return MetaCard{.title = title, .content = body, .updatedAt = at("2024-05-06T07:08:09")};
}

// The output of one of Info-ZIP's tools (unzip, zipinfo), which read archives independently of
// the library that wrote them.
QByteArray runTool(const QString& program, const QStringList& args, int expectedExit = 0) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With a UTF-8 C locale the tools print UTF-8 entry names and the English messages that tests
    // match, such as "No errors detected" and "Empty zipfile.".
    environment.insert("LC_ALL", "C.UTF-8");
    process.setProcessEnvironment(environment);
    process.start(program, args);
    // The tool gets 60 seconds. On a timeout or an unexpected exit code, the result is "failed: "
    // plus the code, so a caller's comparison fails visibly instead of matching empty output.
    if (!process.waitForFinished(60000) || process.exitCode() != expectedExit) {
        qWarning() << program << args << process.readAllStandardError();
        return "failed: " + QByteArray::number(process.exitCode());
    }
    return process.readAllStandardOutput();
}

}  // namespace

class MarkdownExportTest : public QObject {
    Q_OBJECT

private:
    // Files from earlier test functions stay in this directory, so each test writes under its own
    // names.
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private slots:
    // Fixing the platform makes tests that never set one behave the same on every host; `cleanup`
    // restores the real platform by passing `std::nullopt`.
    void init() { FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Linux); }
    void cleanup() { FeatureToggle::setPlatformForTesting(std::nullopt); }

    void fileNames_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // A title of 240 code units is the longest kept whole; one unit more is cut to 240 and
        // gets "..." before ".md", giving 246 bytes for ASCII.
        const QString a240(240, 'a');
        const QString han300 = QString(300, QChar(0x6cb3));  // 河
        QTest::newRow("plain") << "Rivers"
                               << "Rivers.md";
        QTest::newRow("slashes") << "a/b/c"
                                 << "a:b:c.md";
        QTest::newRow("240 units, not cut") << a240 << a240 + ".md";
        QTest::newRow("241 units, cut") << a240 + "b" << a240 + "....md";
        // The slash falls in the dropped tail, so no colon appears in the cut name.
        QTest::newRow("a slash past the cut") << a240 + "/b" << a240 + "....md";
        // An emoji is two code units; the cut falls between them.
        QTest::newRow("character across the cut")
            << QString(239, 'a') + QString::fromUtf8("😀") + "tail" << QString(239, 'a') + "....md";
        // Three bytes a character: 84 characters, "..." and ".md" are the 255 bytes that fit.
        QTest::newRow("long Chinese title") << han300 << han300.left(83) + "....md";
        QTest::newRow("short Chinese title") << "河流与海洋"
                                             << "河流与海洋.md";
    }
    void fileNames() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        const QString made = CardToMarkdown::title(card(title));
        QCOMPARE(made, name);
        // The byte limit is checked on every produced name, independent of the expected value in
        // the row.
        QVERIFY(made.toUtf8().size() <= CardToMarkdown::kNameBytes);
    }

    void texts_data() {
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QStringList>("parents");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");  // with ID for the card's id
        QTest::newRow("the example of a river")
            << QStringList{"geo"} << QStringList{"Water"} << QStringList{} << "Flows downhill"
            << "# Rivers\n* id: ID\n* tags: [[geo]]\n* parents: [[Water]]\n\nFlows downhill";
        QTest::newRow("no relations")
            << QStringList{} << QStringList{} << QStringList{} << "Body\nlines"
            << "# Rivers\n* id: ID\n\nBody\nlines";
        QTest::newRow("children and two tags")
            << QStringList{"a", "b c"} << QStringList{} << QStringList{"One", "Two/Three"}
            << "- **bold** [[One]] $x^2$"
            << "# Rivers\n* id: ID\n* tags: [[a]], [[b c]]\n* children: [[One]], "
               "[[Two/Three]]\n\n- **bold** [[One]] $x^2$";
        QTest::newRow("empty body") << QStringList{} << QStringList{"P"} << QStringList{} << ""
                                    << "# Rivers\n* id: ID\n* parents: [[P]]\n\n";
    }
    void texts() {
        QFETCH(QStringList, tags);
        QFETCH(QStringList, parents);
        QFETCH(QStringList, children);
        QFETCH(QString, body);
        QFETCH(QString, text);
        MetaCard river = card("Rivers", body);
        river.tags = tags;
        // Parents go into `from` and children into `to`; each reference gets a fresh id, but only
        // titles appear in the text.
        for (const QString& title : parents) {
            river.from.append(MetaCardReference(Id::newId(), title));
        }
        for (const QString& title : children) {
            river.to.append(MetaCardReference(Id::newId(), title));
        }
        // References and backlinks stay in the body only.
        river.references.append(MetaCardReference(Id::newId(), "Elsewhere"));
        river.referenced.append(MetaCardReference(Id::newId(), "Back"));
        // The card's id is generated only when the card is made, so the placeholder is filled in
        // here.
        text.replace("ID", river.id);
        QCOMPARE(CardToMarkdown::content(river), text);
        // The byte form must be exactly the UTF-8 encoding of the text form.
        QCOMPARE(CardToMarkdown::contentUtf8(river), text.toUtf8());
    }

    // `updatedAt` wins over `createdAt` and is truncated to whole seconds, so the extra 999 ms
    // vanish. Without it, `createdAt` is used, and with neither the result is empty.
    void entryTimes() {
        MetaCard both = card("Both");
        both.createdAt = at("2020-01-01T00:00:00");
        both.updatedAt =
            QDateTime::fromMSecsSinceEpoch(at("2021-02-03T04:05:06").toMSecsSinceEpoch() + 999);
        QCOMPARE(*CardToMarkdown::time(both), at("2021-02-03T04:05:06"));
        MetaCard created = card("Created");
        created.updatedAt = std::nullopt;
        created.createdAt = at("2020-01-01T00:00:01");
        QCOMPARE(*CardToMarkdown::time(created), at("2020-01-01T00:00:01"));
        MetaCard neither = card("Neither");
        neither.updatedAt = std::nullopt;
        QVERIFY(!CardToMarkdown::time(neither));
    }

    // Duplicates are found after names are mapped, so "a/b" and "a:b" collide. "note" collides
    // with "Note" despite letter case. The literal title "y (2)" claims that name first, so the
    // second "y" moves on to "(3)". For cut names the counter goes after the "...".
    void entryNamesAreUnique_data() {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("names");
        const QString a300(300, 'a');
        QTest::newRow("a slash and a colon")
            << QStringList{"a/b", "a:b"} << QStringList{"a:b.md", "a:b (2).md"};
        QTest::newRow("three alike")
            << QStringList{"x", "x", "x"} << QStringList{"x.md", "x (2).md", "x (3).md"};
        QTest::newRow("letter case")
            << QStringList{"Note", "note"} << QStringList{"Note.md", "note (2).md"};
        QTest::newRow("a title that looks numbered")
            << QStringList{"y (2)", "y", "y"} << QStringList{"y (2).md", "y.md", "y (3).md"};
        QTest::newRow("long titles alike in their first 240")
            << QStringList{a300, a300 + "b"}
            << QStringList{QString(240, 'a') + "....md", QString(240, 'a') + "... (2).md"};
    }
    void entryNamesAreUnique() {
        QFETCH(QStringList, titles);
        QFETCH(QStringList, names);
        QList<MetaCard> cards;
        for (const QString& title : titles) {
            cards.append(card(title));
        }
        QCOMPARE(MarkdownExporter::entryNames(cards), names);
    }

    // The archive as the common unzip tools read it: every card an entry, deflated, under its
    // UTF-8 name, with its exact text and, once extracted, its time to the second.
    void archiveReadByUnzip() {
        MetaCard water = card("Water", "All of it");
        MetaCard rivers = card("Rivers", "Flows downhill");
        rivers.tags = {"geo", "地理"};
        // Linking the two cards gives the Rivers text a parents line, so a non-empty header is
        // checked after extraction.
        rivers.from.append(water);
        water.to.append(rivers);
        MetaCard slash = card("a/b", "slash");
        MetaCard colon = card("a:b", "colon");
        MetaCard longTitle = card(QString(300, 'L'), "long");
        longTitle.updatedAt = at("2019-12-31T23:59:59");
        MetaCard chinese = card("河流与海洋", "中文正文");
        // With only `createdAt`, this card exercises the fallback time inside a real archive.
        chinese.updatedAt = std::nullopt;
        chinese.createdAt = at("2018-03-04T05:06:07");
        const QList<MetaCard> cards = {rivers, water, slash, colon, longTitle, chinese};
        const QString archive = path("cards.zip");
        MarkdownExporter::generateMarkdownZip(cards, archive);

        const QStringList names = MarkdownExporter::entryNames(cards);
        // Names come in card order, which lets the extraction loop pair `names[i]` with
        // `cards[i]`.
        QCOMPARE(names, (QStringList{"Rivers.md", "Water.md", "a:b.md", "a:b (2).md",
                                     QString(240, 'L') + "....md", "河流与海洋.md"}));
        const QString listed = QString::fromUtf8(runTool("zipinfo", {"-1", archive}));
        QCOMPARE(listed.split('\n', Qt::SkipEmptyParts), names);
        const QString details = QString::fromUtf8(runTool("zipinfo", {"-v", archive}));
        // The wide spacing copies the column layout of `zipinfo -v`; six matches means every entry
        // is deflated.
        QCOMPARE(details.count("compression method:                             deflated"), 6);
        // `unzip -t` decompresses every entry and checks its CRC without writing files.
        QVERIFY(runTool("unzip", {"-tq", archive}).startsWith("No errors detected"));

        const QString out = path("extracted");
        runTool("unzip", {"-q", archive, "-d", out});
        for (qsizetype i = 0; i < cards.size(); ++i) {
            const QString file = out + '/' + names[i];
            QCOMPARE(fileBytes(file), CardToMarkdown::contentUtf8(cards[i]));
            // The extracted file's time must equal the card's time to the second, in local time.
            QCOMPARE(QFileInfo(file).lastModified(), *CardToMarkdown::time(cards[i]));
        }
    }

    void emptyCollectionGivesAnArchiveWithoutEntries() {
        const QString archive = path("empty.zip");
        QList<std::pair<qsizetype, qsizetype>> steps;
        MarkdownExporter::generateMarkdownZip({}, archive, [&](qsizetype done, qsizetype all) {
            steps.append({done, all});
        });
        // `zipinfo` exits with 1 for an archive with no entries, so 1 is the expected exit code
        // here.
        QVERIFY(runTool("zipinfo", {archive}, 1).contains("Empty zipfile."));
        // With no cards, progress is reported exactly once, as (0, 0).
        QCOMPARE(steps, (QList<std::pair<qsizetype, qsizetype>>{{0, 0}}));
    }

    void progressCountsCards() {
        QList<MetaCard> cards;
        for (int i = 0; i < 25; ++i) {
            cards.append(card(QString("Card %1").arg(i), QString(i * 100, 'x')));
        }
        QList<qsizetype> done;
        MarkdownExporter::generateMarkdownZip(cards, path("progress.zip"),
                                              [&](qsizetype n, qsizetype all) {
                                                  QCOMPARE(all, 25);
                                                  done.append(n);
                                              });
        // On its own, `generateMarkdownZip` reports once per card after writing it, from 1 to 25,
        // with no opening 0.
        QList<qsizetype> expected;
        for (int i = 1; i <= 25; ++i) {
            expected.append(i);
        }
        QCOMPARE(done, expected);
    }

    void failedArchiveLeavesNoFile() {
        const QString archive = path("kept.zip");
        writeFile(archive, "an earlier archive");
        // A missing parent folder makes the write throw `FileError`.
        QVERIFY_THROWS_EXCEPTION(FileError, MarkdownExporter::generateMarkdownZip(
                                                {card("x")}, path("missing/folder/x.zip")));
        // A file that is there already stays as it was when writing over it fails.
        QFile::setPermissions(path(""), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        // The superuser can still write to a read-only folder. Permissions are restored before
        // skipping so the temporary directory can be removed.
        if (QFileInfo(path("")).isWritable()) {
            QFile::setPermissions(
                path(""), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QSKIP("Permissions do not bind the superuser");
        }
        QVERIFY_THROWS_EXCEPTION(FileError,
                                 MarkdownExporter::generateMarkdownZip({card("x")}, archive));
        // Write access comes back before comparing, so the directory can be cleaned whatever the
        // outcome.
        QFile::setPermissions(
            path(""), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QCOMPARE(fileBytes(archive), QByteArray("an earlier archive"));
    }

    // Desktop platforms save to a path chosen in a dialog, a declined dialog ends as `Cancelled`,
    // and iOS shares a file instead.
    void exportDelivers_data() {
        QTest::addColumn<FeatureToggle::Platform>("platform");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<ExportOutcome::Kind>("kind");
        QTest::newRow("desktop") << FeatureToggle::Platform::MacOS << false
                                 << ExportOutcome::Kind::Saved;
        QTest::newRow("desktop, cancelled")
            << FeatureToggle::Platform::Linux << true << ExportOutcome::Kind::Cancelled;
        QTest::newRow("phone") << FeatureToggle::Platform::IOS << false
                               << ExportOutcome::Kind::Shared;
    }
    void exportDelivers() {
        QFETCH(FeatureToggle::Platform, platform);
        QFETCH(bool, cancel);
        QFETCH(ExportOutcome::Kind, kind);
        FeatureToggle::setPlatformForTesting(platform);
        QList<MetaCard> cards;
        for (int i = 0; i < 300; ++i) {
            cards.append(card(QString("Card %1").arg(i), QString(2000, 'z')));
        }
        ScriptedPlatform files;
        const QString chosen = path(Id::newId() + ".zip");
        if (!cancel) {
            // The chosen path is given as a file URL string; in the cancelled row `savePath` stays
            // unset.
            files.savePath = QUrl::fromLocalFile(chosen).toString();
        }
        QObject context;
        QList<qsizetype> progress;
        std::optional<ExportOutcome> outcome;
        // `context` is passed with the callbacks and lives until the test returns, after any late
        // tick would have arrived.
        MarkdownExporter::exportArchive(
            cards, files, &context,
            [&](qsizetype done, qsizetype all) {
                QCOMPARE(all, 300);
                progress.append(done);
            },
            [&](ExportOutcome o) { outcome = o; });
        // The export finishes asynchronously; `QTRY_VERIFY` runs the event loop until the outcome
        // callback has fired or the default timeout passes.
        QTRY_VERIFY(outcome);
        QCOMPARE(outcome->kind, kind);
        // Nothing is reported after the end (a late tick would reopen a progress dialog).
        const qsizetype reported = progress.size();
        // Waiting 200 ms with the event loop running gives any stray progress callback the chance
        // to arrive.
        QTest::qWait(200);
        QCOMPARE(progress.size(), reported);
        // Twelve digits follow the fixed prefix in both proposed and shared names.
        const QRegularExpression name("^cardloom_\\d{12}\\.zip$");
        if (kind == ExportOutcome::Kind::Shared) {
            QCOMPARE(files.sharedPaths, QStringList{outcome->path});
            QVERIFY(name.match(QFileInfo(outcome->path).fileName()).hasMatch());
            // The shared file came from the exporter rather than from `m_dir`, so it is removed
            // here.
            QFile::remove(outcome->path);
        } else {
            // Saved and cancelled runs both open the save dialog once, with a proposed name.
            QCOMPARE(files.proposedNames.size(), 1);
            QVERIFY(name.match(files.proposedNames[0]).hasMatch());
        }
        if (kind == ExportOutcome::Kind::Cancelled) {
            // A cancelled export reports no progress and writes nothing at the path it would have
            // used.
            QVERIFY(progress.isEmpty());
            QVERIFY(!QFileInfo::exists(chosen));
            return;
        }
        // Through `exportArchive`, progress starts at 0 and ends at 300. Ticks may repeat or be
        // skipped, but never go backwards.
        QCOMPARE(progress.value(0), 0);
        QCOMPARE(progress.last(), 300);
        QVERIFY(std::is_sorted(progress.begin(), progress.end()));
        if (kind == ExportOutcome::Kind::Saved) {
            QCOMPARE(outcome->path, chosen);
            // `zipinfo -1` prints one line per entry, so 300 newlines mean 300 entries.
            QCOMPARE(runTool("zipinfo", {"-1", chosen}).count('\n'), 300);
        }
    }
};

// The GUI-less main still creates a core application, whose event loop `QTRY_VERIFY`, `qWait` and
// `QProcess` rely on.
QTEST_GUILESS_MAIN(MarkdownExportTest)
#include "tst_markdown_export.moc"
