/*
 * Checks what the home page shows about the card store for five kinds of database file: plain
 * text, a damaged header, a folder, a new empty database and a new database with two cards. Each
 * data row builds its own database on a file under one temporary directory and registers it, with
 * a repository over it, in the service registry. It then creates MyHomePage from inline QML with a
 * HomeController and reads the visibility of the items named "storeNotice" and "emptyState". When
 * a notice is expected, its text must equal UnreadableDatabase::message for the path and must
 * follow a language change. cleanup clears the registry and restores English, so each row starts
 * from the same state.
 */
#include "browse/HomeController.h"
#include "model/Id.h"
#include "shell/ServiceRegistry.h"
#include "store/DraftStorage.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"
#include "store/UnreadableDatabase.h"
#include "theme/LanguageService.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Makes the statically linked Cardloom QML module known to the engine, so the inline `import
// Cardloom` resolves.
Q_IMPORT_QML_PLUGIN(CardloomPlugin)

// What home says about the store: a lasting notice when the database file cannot be read, the
// first steps when there are no cards yet, and neither once there are cards.
class HomeNoticeTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<MyDatabase> m_db;
    MemoryDraftStorage m_drafts;
    std::shared_ptr<MetaCardRepository> m_repository;
    QString m_path;

    // A database on a file holding `content` ("-": a new database, "/": a folder in its place).
    void useFile(const QByteArray& content) {
        // All rows share m_dir, so each row takes a new id as its file name and never reopens an
        // earlier row's file or folder.
        m_path = m_dir.filePath(Id::newId() + ".db");
        if (content == "/") {
            QVERIFY(QDir().mkpath(m_path));
        } else if (content != "-") {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        m_db = std::make_unique<MyDatabase>(MyDatabase::constructDb(m_path));
        m_repository = std::make_shared<MetaCardRepository>(*m_db, m_drafts);
        auto& registry = ServiceRegistry::instance();
        // Clearing first leaves only this row's database and repository to be found by the
        // controller the QML creates.
        registry.resetForTests();
        // The registry is given the database without ownership; m_db keeps it, which is why
        // cleanup clears the registry before resetting m_db.
        registry.putPermanentUnowned(*m_db);
        registry.putPermanent(m_repository);
    }

private slots:
    void cleanup() {
        // Registry first, then repository and database, so the registry never refers to a
        // destroyed database.
        ServiceRegistry::instance().resetForTests();
        // The notice rows switch to Chinese, and the next row expects English text.
        LanguageService::instance()->applyLanguage(LanguageService::kEnglish);
        m_repository.reset();
        m_db.reset();
    }

    void whatHomeSays_data() {
        QTest::addColumn<QByteArray>("content");  // "-" for a new database
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("notice");
        QTest::addColumn<bool>("emptyState");
        QTest::newRow("text in place of the database")
            << QByteArray("just some text\n") << 0 << true << false;
        QTest::newRow("damaged database header")
            << QByteArray("SQLite format 3\0garbage garbage garbage", 40) << 0 << true << false;
        QTest::newRow("folder in place of the file") << QByteArray("/") << 0 << true << false;
        QTest::newRow("first start") << QByteArray("-") << 0 << false << true;
        QTest::newRow("with cards") << QByteArray("-") << 2 << false << false;
    }
    void whatHomeSays() {
        QFETCH(QByteArray, content);
        QFETCH(int, cards);
        QFETCH(bool, notice);
        QFETCH(bool, emptyState);
        useFile(content);
        for (int i = 0; i < cards; ++i) {
            m_db->transaction(
                [&] { m_repository->createOrUpdateMetaCard({.title = QString::number(i)}); });
        }
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(
            "import QtQuick\nimport Cardloom\nMyHomePage {\n width: 400; height: "
            "800\n homeController: HomeController {}\n}\n",
            QUrl());
        // The page owns the HomeController made inside it, and the controller is read back through
        // its homeController property.
        std::unique_ptr<QObject> page(component.create());
        QVERIFY2(page, qPrintable(component.errorString()));
        auto* home = page->property("homeController").value<HomeController*>();
        QVERIFY(home);

        const QString said = home->storeNotice();
        auto* noticeItem = page->findChild<QQuickItem*>(QStringLiteral("storeNotice"));
        auto* emptyItem = page->findChild<QQuickItem*>(QStringLiteral("emptyState"));
        QVERIFY(noticeItem && emptyItem);
        QCOMPARE(noticeItem->isVisible(), notice);
        QCOMPARE(emptyItem->isVisible(), emptyState);
        if (!notice) {
            QCOMPARE(said, QString());
            return;
        }
        QCOMPARE(said, UnreadableDatabase::message(m_path));
        QVERIFY(said.contains(m_path));
        QVERIFY(!said.contains(QStringLiteral("not a database")));
        auto* text = page->findChild<QObject*>(QStringLiteral("storeNoticeText"));
        QCOMPARE(text->property("text").toString(), said);

        // The notice follows the language.
        QSignalSpy changed(home, &HomeController::storeNoticeChanged);
        LanguageService::instance()->applyLanguage(LanguageService::kChinese);
        // At least one signal is asked for, not exactly one, as a language change may announce the
        // notice more than once.
        QVERIFY(changed.size() >= 1);
        QVERIFY2(home->storeNotice().contains(QStringLiteral("无法读取卡片数据库")),
                 qPrintable(home->storeNotice()));
        // The QML text is bound to storeNotice, so it must show the new text without further
        // calls.
        QCOMPARE(text->property("text").toString(), home->storeNotice());
    }
};

QTEST_MAIN(HomeNoticeTest)
#include "tst_home_notice.moc"
