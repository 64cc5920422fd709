#include "TreeText.h"
#include "markup/ParsedBody.h"
#include "markup/TextParser.h"

#include <QRandomGenerator>
#include <QTest>

#include <functional>

namespace {

// The tree of a whole parse with its offsets, or "raises".
QString freshParse(const QString& body) {
    try {
        return treetext::detailed(TextParser(body).parse());
    } catch (const ParseException&) {
        return QStringLiteral("raises");
    }
}

QString kept(const ParsedBody& parsed) {
    return parsed.failed() ? QStringLiteral("raises") : treetext::detailed(parsed.root());
}

// The nodes [from, to) of a list in the detailed form, moved by `shift`.
QString slice(const std::vector<AstNode>& nodes, std::size_t from, std::size_t to,
              qsizetype shift = 0) {
    std::vector<AstNode> part(nodes.begin() + qsizetype(from), nodes.begin() + qsizetype(to));
    const std::function<void(AstNode&)> move = [&](AstNode& node) {
        node.start += shift;
        node.end += shift;
        for (AstNode& child : node.children) {
            move(child);
        }
    };
    for (AstNode& node : part) {
        move(node);
    }
    return treetext::form(part, true);
}

// Applies an edit to the text and to the kept tree, and checks the tree against a fresh parse
// of the new text, and that the change names every node that differs: the nodes before it are
// the old ones, those after it the old ones moved by the edit's length.
ParsedBody::Change checkEdit(ParsedBody& parsed, QString& body, qsizetype position,
                             qsizetype removed, const QString& inserted) {
    const bool failedBefore = parsed.failed();
    const std::vector<AstNode> before = parsed.root().children;
    QString after = body;
    after.replace(position, removed, inserted);
    ParsedBody::Change change = parsed.edit(after, position, removed, inserted.size());
    const QString where = QStringLiteral("%1 at %2, %3 removed, %4 put in: ")
                              .arg(treetext::quoted(body))
                              .arg(position)
                              .arg(removed)
                              .arg(treetext::quoted(inserted));
    body = after;
    [&] {
        QVERIFY2(kept(parsed) == freshParse(after), qPrintable(where + kept(parsed)));
        if (failedBefore || parsed.failed()) {
            return;
        }
        const std::vector<AstNode>& now = parsed.root().children;
        const std::size_t oldEnd = change.first + change.removed.size();
        QVERIFY2(oldEnd <= before.size() && change.first + change.added <= now.size(),
                 qPrintable(where));
        QCOMPARE(slice(now, 0, change.first), slice(before, 0, change.first));
        QCOMPARE(slice(change.removed, 0, change.removed.size()),
                 slice(before, change.first, oldEnd));
        QCOMPARE(slice(now, change.first + change.added, now.size()),
                 slice(before, oldEnd, before.size(), inserted.size() - removed));
    }();
    return change;
}

}  // namespace

class TestParsedBody : public QObject {
    Q_OBJECT

private slots:
    // Edits whose effect reaches past the edited line or back before it, each checked against a
    // fresh parse of the edited body.
    void followsEdits_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        const auto row = [](const char* name, const QString& body, int position, int removed,
                            const QString& inserted) {
            QTest::newRow(name) << body << position << removed << inserted;
        };
        row("letter in plain text", "a **b** c\nplain\n*i*", 12, 0, "x");
        row("closing an italic", "x *a b\nnext *c*", 6, 0, "*");
        row("taking an italic's close away", "x *a b* y\n*c*", 6, 1, "");
        row("bold turned text joins its neighbours", "a **b** c", 2, 2, "");
        row("opening a formula over later lines", "a\nplain\n$$x^2$$ y", 2, 0, "$$");
        row("closing a formula opened lines before", "$$x\nlong line\nmore", 17, 0, "$$");
        row("a formula's closing dollar taken away", "$$a$$ b $$c$$ d $$e$$", 3, 1, "");
        row("text after a block formula", "$$x$$\nb", 5, 0, "c");
        row("text before a formula taken away", "a $$x$$", 0, 2, "");
        row("line break before a formula", "a $$x$$", 1, 1, "\n");
        row("bullet typed", "one\ntwo", 4, 0, "* ");
        row("line break of a bullet taken away", "one\n* two", 3, 1, "");
        row("blank line before an indented bullet", "x\n\n  * y", 3, 0, " ");
        row("reference closed", "see [[Card and *more*", 12, 0, "]]");
        row("reference running past an italic's close", "*[[a]] b*", 5, 1, "");
        row("mending a body the parser rejected", "*[[a*]]", 4, 1, "");
        row("at the start", "**b** c", 0, 0, "x");
        row("at the end", "a *b", 4, 0, "*");
        row("everything replaced", "a *b* c", 0, 7, "[[new]]");
        row("into an empty body", "", 0, 0, "*a*");
        row("carriage return ends a span", "*a b*", 2, 0, "\r");
    }
    void followsEdits() {
        QFETCH(QString, body);
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        ParsedBody parsed;
        parsed.reset(body);
        QCOMPARE(kept(parsed), freshParse(body));
        checkEdit(parsed, body, position, removed, inserted);
    }

    // Random edits of random bodies made of the mark-up's pieces: after each, the kept tree is
    // the tree of a fresh parse.
    void agreesWithFreshParsesThroughRandomEdits() {
        const QStringList pieces = {
            "*",    "*",
            "**",   "***",
            " ",    " ",
            "a",    "b",
            "word", "[[",
            "]]",   "[",
            "]",    "$$",
            "$",    "\n",
            "\n",   "\r",
            "\t",   "中",
            "🙂", "* ",
            "\n* ", "\n\n",
            "  ",   QStringLiteral("\u2028"),
        };
        QRandomGenerator random(20260301);
        const auto randomPieces = [&](int count) {
            QString text;
            for (int i = 0; i < count; ++i) {
                text += pieces.at(random.bounded(pieces.size()));
            }
            return text;
        };
        for (int bodyRound = 0; bodyRound < 60; ++bodyRound) {
            QString body = randomPieces(random.bounded(80));
            ParsedBody parsed;
            parsed.reset(body);
            for (int edit = 0; edit < 80; ++edit) {
                const int position = random.bounded(int(body.size()) + 1);
                const int removed =
                    random.bounded(3) == 0
                        ? 0
                        : random.bounded(std::min<int>(4, int(body.size()) - position) + 1);
                const QString inserted =
                    random.bounded(3) == 0 ? QString() : randomPieces(1 + random.bounded(2));
                checkEdit(parsed, body, position, removed, inserted);
                if (QTest::currentTestFailed()) {
                    return;
                }
            }
        }
    }

    // Typing into the middle of a long body parses again only the nodes around the key, not
    // the whole body.
    void typingParsesOnlyAroundTheEdit() {
        QString body;
        for (int i = 0; i < 2000; ++i) {
            body += QStringLiteral("line *%1* with [[card %1]] and **bold**\n").arg(i);
        }
        ParsedBody parsed;
        parsed.reset(body);
        const qsizetype middle = body.indexOf(QStringLiteral("line *1000*")) + 2;
        QVERIFY(parsed.root().children.size() > 10000);
        // A letter, a blank and a star (which opens an italic up to the next one on the line).
        for (const QString& key : {QStringLiteral("x"), QStringLiteral(" "), QStringLiteral("*")}) {
            const ParsedBody::Change change = checkEdit(parsed, body, middle, 0, key);
            QVERIFY(change.removed.size() <= 8);
            QVERIFY(change.added <= 8);
        }
    }
};

QTEST_MAIN(TestParsedBody)
#include "tst_parsed_body.moc"
