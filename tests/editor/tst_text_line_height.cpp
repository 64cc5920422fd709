// The line height given to a text area's paragraphs stays on every paragraph whatever edits the
// document sees.
#include "editor/TextLineHeight.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

class TextLineHeightTest : public QObject {
    Q_OBJECT

    // The room below the lines of the first paragraph when every paragraph has the same, else 0.
    static qreal commonDistance(const QTextDocument& document) {
        // -1 means no paragraph has been read yet. A document always has at least one block, so
        // the first paragraph replaces it before the loop ends.
        qreal distance = -1;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            // A paragraph with any other line-height type counts as no common distance, so a
            // paragraph left at the default spacing fails the check.
            if (format.lineHeightType() != QTextBlockFormat::LineDistanceHeight) {
                return 0;
            }
            // From the second paragraph on, each one must match the first one's distance.
            if (distance >= 0 && !qFuzzyCompare(format.lineHeight(), distance)) {
                return 0;
            }
            distance = format.lineHeight();
        }
        return distance;
    }

private slots:
    void keptThroughEdits_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("replace all") << "replace";
        QTest::newRow("enter at the end") << "enter";
        QTest::newRow("paste of several lines in the middle") << "paste";
        QTest::newRow("clear") << "clear";
    }
    void keptThroughEdits() {
        QFETCH(QString, edit);
        QTextDocument document;
        document.setPlainText(QStringLiteral("one\ntwo"));
        TextLineHeight height;
        height.setLineHeight(1.5);
        height.attach(&document);
        // Reading the distance straight after attach shows that attach alone must already give
        // both existing paragraphs the same positive distance.
        const qreal distance = commonDistance(document);
        QVERIFY(distance > 0);

        QTextCursor cursor(&document);
        if (edit == "replace") {
            document.setPlainText(QStringLiteral("a\nb\nc"));
        } else if (edit == "enter") {
            cursor.movePosition(QTextCursor::End);
            cursor.insertText(QStringLiteral("\nthree"));
        } else if (edit == "paste") {
            // Position 2 falls between "on" and "e", so the paste splits the first paragraph and
            // adds new paragraphs in the middle.
            cursor.setPosition(2);
            cursor.insertText(QStringLiteral("x\ny\nz"));
        } else {
            document.clear();
        }
        // QTRY_COMPARE polls while running the event loop, so the height may be reapplied after
        // the edit rather than during it. This also covers the one empty paragraph that clear
        // leaves.
        QTRY_COMPARE(commonDistance(document), distance);

        // A new height reaches every paragraph.
        height.setLineHeight(1.4);
        // These are plain checks with no waiting, so the new factor must reach every paragraph
        // synchronously. It must still be positive, and 1.4 against 1.5 must give a smaller
        // distance.
        QVERIFY(commonDistance(document) > 0);
        QVERIFY(commonDistance(document) < distance);
    }
};

QTEST_MAIN(TextLineHeightTest)
#include "tst_text_line_height.moc"
