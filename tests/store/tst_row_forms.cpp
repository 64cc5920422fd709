/*
 * Checks the store's row forms in two ways. First, each row type's column description must name
 * the same columns, in the same order, as a newly created database file holds. Second, the
 * conversions between model objects and rows or row values must keep, stamp or leave absent each
 * field as expected. describedColumns walks a row's column visitor, storedColumns asks SQLite for
 * a table's columns, and compareWithSchema sets the two lists side by side; the other slots
 * convert objects built by hand and check fields one by one.
 */
#include "model/Id.h"
#include "store/MyDatabase.h"
#include "store/RowForms.h"
#include "store/Rows.h"
#include "store/Sqlite.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a local-time QDateTime with whole seconds; 2023, 5, 1, 10, 20, 30 gives 1 May 2023
// 10:20:30.
QDateTime local(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The column names a row form describes, in order.
template <class Row>
QStringList describedColumns() {
    QStringList names;
    // The row is default-constructed only so Row::columns has an instance to visit; the visitor
    // ignores the field reference and keeps each column's name, read as Latin-1.
    Row row;
    Row::columns(row, [&](const rows::Column& column, auto&) {
        names.append(QString::fromLatin1(column.name));
    });
    return names;
}

// The columns of the table as the file holds them, in order.
QStringList storedColumns(sql::Connection& connection, const char* table) {
    sql::Statement stmt =
        connection.prepare(QByteArray("SELECT name FROM pragma_table_info('") + table + "')");
    QStringList names;
    while (stmt.step()) {
        names.append(stmt.text(0));
    }
    return names;
}

}  // namespace

class RowFormsTest : public QObject {
    Q_OBJECT

private:
    // Holds the database files and is removed with the test object.
    QTemporaryDir m_dir;

    template <class Row>
    void compareWithSchema(sql::Connection& connection) {
        // A mismatch returns from this helper only, so the slot still checks the remaining tables
        // while the test is reported failed.
        QCOMPARE(describedColumns<Row>(), storedColumns(connection, Row::kTable));
    }

private slots:
    // Reads take "SELECT *" in the order of the descriptions: every description must list the
    // table's columns as a new file has them.
    void descriptionsMatchTheSchema() {
        MyDatabase db(MyDatabase::constructDb(m_dir.filePath(Id::newId() + ".db")));
        sql::Connection& connection = db.connection();
        compareWithSchema<MetaCardRow>(connection);
        compareWithSchema<MetaCardTrashRow>(connection);
        compareWithSchema<TagRow>(connection);
        compareWithSchema<MetaCardTagRow>(connection);
        compareWithSchema<EdgeRow>(connection);
        compareWithSchema<ReferenceRow>(connection);
        compareWithSchema<ProjectRow>(connection);
        compareWithSchema<MetaCardProjectRow>(connection);
        compareWithSchema<ConfigRow>(connection);
    }

    void cardRows() {
        const QDateTime created = local(2023, 5, 1, 10, 20, 30);
        const MetaCardTrashRow trash{.id = "d",
                                     .tags = R"(["a"])",
                                     .title = "T",
                                     .content = "C",
                                     .createdAt = created,
                                     .updatedAt = created.addDays(1)};
        // The tag list is passed as a second argument beside the row's tags text; the card must
        // carry that list and keep the trash row's update time.
        const MetaCard card = metaCardFromTrashRow(trash, {"a"});
        QCOMPARE(card.id, "d");
        QCOMPARE(card.tags, QStringList{"a"});
        QCOMPARE(card.updatedAt, created.addDays(1));

        // Taken before the conversions, so any time stamped as now must be at or after it.
        const QDateTime before = QDateTime::currentDateTime();
        // Turning the card back into a trash row keeps its creation time, writes its tags as the
        // same text the trash row held, and stamps the update time anew.
        const MetaCardTrashRowValues deleted = toDeletedMetaCardRow(card);
        QCOMPARE(deleted.tags, QString(R"(["a"])"));
        QCOMPARE(deleted.createdAt, created);
        QVERIFY(deleted.updatedAt && *deleted.updatedAt >= before);

        const MetaCard unsaved{.title = "T"};
        // A card built with only a title yields no tags value; its card row values leave creation
        // time and both sync fields absent but still stamp the update time.
        QVERIFY(!toDeletedMetaCardRow(unsaved).tags);
        const MetaCardRowValues row = toMetaCardRow(unsaved);
        QCOMPARE(row.id, unsaved.id);
        QVERIFY(!row.createdAt);
        QVERIFY(row.updatedAt && *row.updatedAt >= before);
        QVERIFY(!row.syncStatus && !row.syncedAt);

        // A stored card with no relations; a time that is not there stays absent.
        const MetaCard stored =
            metaCardFromRow(MetaCardRow{.id = "i", .title = "T", .content = "B"});
        QCOMPARE(stored.content, "B");
        QVERIFY(!stored.createdAt && !stored.updatedAt);
        QVERIFY(stored.tags.isEmpty() && stored.from.isEmpty());
    }

    void tagRow() {
        const QDateTime created = local(2023, 5, 1, 10, 20, 30);
        // The count is a separate argument, not a TagRow field, and ends up in Tag::count.
        const Tag tag = tagFromRow(
            TagRow{.id = "t", .name = "news", .createdAt = created, .updatedAt = created}, 3);
        QCOMPARE(tag, (Tag{.id = "t",
                           .name = "news",
                           .count = 3,
                           .createdAt = created,
                           .updatedAt = created}));
    }

    void projectRows() {
        const QDateTime before = QDateTime::currentDateTime();
        Project project = Project::fromName("Plan");
        project.createdAt = before.addDays(-3);
        project.updatedAt = before.addDays(-2);
        // A folder makes the tree non-empty, so the round trip below compares real content.
        project.addNewFolder("F", "");
        const ProjectRowValues row = toProjectRow(project);
        QCOMPARE(row.id, project.id);
        QCOMPARE(row.name, "Plan");
        QCOMPARE(row.createdAt, before.addDays(-3));
        // The row keeps the project's creation time but replaces the update time set two days back
        // with the time of conversion.
        QVERIFY(*row.updatedAt >= before);

        const Project back = projectFromRow(ProjectRow{.id = *row.id,
                                                       .name = *row.name,
                                                       .tree = *row.tree,
                                                       .createdAt = *row.createdAt,
                                                       .updatedAt = *row.updatedAt},
                                            4);
        QCOMPARE(back.tree, project.tree);
        QCOMPARE(back.count, 4);

        // An unreadable tree: the project is there, without folders.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^Project p \\(P\\): the folder tree"));
        const Project unreadable =
            projectFromRow(ProjectRow{.id = "p", .name = "P", .tree = "[1]"}, 2);
        QVERIFY(unreadable.tree.isEmpty());
        QCOMPARE(unreadable.count, 2);

        const MetaCardProjectRowValues link =
            toMetaCardProjectRow(MetaCardProject{.metaCardId = "c", .projectId = "p"});
        QCOMPARE(link.metaCardId, "c");
        QCOMPARE(link.projectId, "p");
        // Fields the link was built without stay absent in its row values, and a row without a
        // used time reads back without one.
        QVERIFY(!link.usedAt && !link.id && !link.createdAt);
        QVERIFY(!metaCardProjectFromRow(MetaCardProjectRow{.metaCardId = "c"}).usedAt);
    }
};

QTEST_GUILESS_MAIN(RowFormsTest)
#include "tst_row_forms.moc"
