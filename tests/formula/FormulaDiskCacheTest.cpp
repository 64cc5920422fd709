/*
 * Writes a cache file with one FormulaDiskCache and reads it back with a fresh instance, checking
 * that entries keyed by TeX text and a bool flag survive. It also checks that a damaged file keeps
 * only the records before the damage and can be written to again, and that a path that cannot be
 * created still leaves the cache working in memory. find() returns nothing until load() has run.
 * An insert is visible to another instance that loads the file while the inserting one is still
 * alive.
 */
#include "formula/FormulaDiskCache.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class FormulaDiskCacheTest : public QObject {
    Q_OBJECT

private:
    // Every cache file of these tests lives here and goes away with the test object.
    QTemporaryDir m_dir;

    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    static FormulaDiskCache::Entry picture(const char* svg) {
        FormulaDiskCache::Entry entry;
        entry.ok = true;
        entry.svg = svg;
        return entry;
    }

    // A cache file holding two pictures and one error.
    static void writeThree(const QString& file) {
        FormulaDiskCache cache(file);
        cache.load();
        cache.insert(QStringLiteral("a"), false, picture("<svg>a</svg>"));
        cache.insert(QStringLiteral("a"), true, picture("<svg>A</svg>"));
        FormulaDiskCache::Entry error;
        error.error = QStringLiteral("Missing close brace");
        cache.insert(QStringLiteral("\\frac{1"), false, error);
    }

private slots:
    void roundTrip() {
        const QString file = path("round-trip");
        writeThree(file);
        FormulaDiskCache cache(file);
        QVERIFY(!cache.find(QStringLiteral("a"), false));  // nothing before load()
        cache.load();
        QCOMPARE(cache.size(), 3);
        QCOMPARE(cache.find(QStringLiteral("a"), false)->svg, QByteArray("<svg>a</svg>"));
        QCOMPARE(cache.find(QStringLiteral("a"), true)->svg, QByteArray("<svg>A</svg>"));
        const FormulaDiskCache::Entry* error = cache.find(QStringLiteral("\\frac{1"), false);
        QVERIFY(error && !error->ok);
        QCOMPARE(error->error, QStringLiteral("Missing close brace"));
        QVERIFY(!cache.find(QStringLiteral("b"), false));
    }

    void damagedFiles_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("kept");  // entries still readable afterwards
        QTest::newRow("not a cache file") << "garbage" << 0;
        QTest::newRow("empty") << "empty" << 0;
        QTest::newRow("cut in the last record") << "cut" << 2;
        QTest::newRow("byte changed in the last record") << "flip" << 2;
        QTest::newRow("absurd record length") << "length" << 2;
    }

    void damagedFiles() {
        QFETCH(QString, damage);
        QFETCH(int, kept);
        const QString file = path(qPrintable(QStringLiteral("damaged-") + damage));
        writeThree(file);
        QFile raw(file);
        QVERIFY(raw.open(QIODevice::ReadWrite));
        QByteArray bytes = raw.readAll();
        // The last record is the error entry: its 8-byte head, then 1 + 4 + 14 + 4 + 19 bytes.
        const qsizetype lastRecord = bytes.size() - (8 + 1 + 4 + 14 + 4 + 19);
        if (damage == QLatin1String("garbage")) {
            bytes = QByteArray("this is not a formula cache at all");
        } else if (damage == QLatin1String("empty")) {
            bytes.clear();
        } else if (damage == QLatin1String("cut")) {
            // Chopping 5 bytes cuts only inside the error record, so the two pictures before it
            // must still load.
            bytes.chop(5);
        } else if (damage == QLatin1String("flip")) {
            // Three bytes from the end lies inside the error record, so only that record may be
            // dropped.
            bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x20);
        } else if (damage == QLatin1String("length")) {
            // The first byte of the error record's head is overwritten, so load must reject that
            // record without losing the two before it.
            bytes[lastRecord] = char(0x7f);
        }
        // The file is truncated before writing, so a shorter buffer leaves no old tail behind.
        raw.resize(0);
        raw.write(bytes);
        raw.close();

        FormulaDiskCache cache(file);
        cache.load();
        QCOMPARE(cache.size(), kept);
        if (kept) {
            QCOMPARE(cache.find(QStringLiteral("a"), true)->svg, QByteArray("<svg>A</svg>"));
        }
        // The file is usable again: what is added now is there on the next run.
        cache.insert(QStringLiteral("b"), false, picture("<svg>b</svg>"));
        FormulaDiskCache again(file);
        again.load();
        QCOMPARE(again.size(), kept + 1);
        QCOMPARE(again.find(QStringLiteral("b"), false)->svg, QByteArray("<svg>b</svg>"));
    }

    void unwritableFolderKeepsCacheInMemory() {
        QFile blocker(path("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // blocker is a plain file, so no cache file can be created beneath it. load and insert
        // must still work, and find must answer from memory.
        FormulaDiskCache cache(path("blocker") + QStringLiteral("/formula-cache"));
        cache.load();
        cache.insert(QStringLiteral("a"), false, picture("<svg>a</svg>"));
        QVERIFY(cache.find(QStringLiteral("a"), false));
    }
};

QTEST_GUILESS_MAIN(FormulaDiskCacheTest)
#include "FormulaDiskCacheTest.moc"
