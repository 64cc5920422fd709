/*
 * Tests the text-editing layer beneath the card controller. Pure edit actions and EditText helpers
 * are checked on TextFieldValue inputs, HistoryManager against a whole-text model and on memory
 * use, and TextDiff against rebuilt texts. ContentEditorController is driven through Field, which
 * replays typing, pasting and cursor moves as the view does and records change, undo-state and
 * search callbacks for inspection. Suggestion pop-up behaviour and SuggestionsPlacement geometry
 * are checked last, including the cases where there is nothing to measure.
 */
#include "editor/ContentEditorController.h"
#include "editor/EditActions.h"
#include "editor/HistoryManager.h"
#include "editor/SuggestionsPlacement.h"
#include "editor/TextDiff.h"
#include "shell/FeatureToggle.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Base and extent are given as is: base greater than extent is a right-to-left selection, and -1,
// -1 means no cursor.
TextFieldValue valueOf(const QString& text, int base, int extent) {
    return TextFieldValue{.text = text, .selection = {base, extent}};
}

// Maps the data-row command names to actions. Every action returns a new value and leaves its
// argument untouched.
TextFieldValue runCommand(const QString& command, const TextFieldValue& value) {
    if (command == "bold")
        return InsertBoldAction(value).execute();
    if (command == "italic")
        return InsertItalicAction(value).execute();
    if (command == "latex")
        return InsertLatexAction(value).execute();
    if (command == "reference")
        return InsertReferenceAction(value).execute();
    if (command == "list")
        return InsertListAction(value).execute();
    if (command == "rightPair")
        return InsertRightPairReferenceAction(value).execute();
    if (command == "lineStart")
        return EditText::jumpToStartOfLine(value);
    if (command == "lineEnd")
        return EditText::jumpToEndOfLine(value);
    // An unknown name stops the run, so a misspelled row cannot pass unnoticed.
    qFatal("unknown command");
}

// A body field as the view drives it: typing, pasting and composing go through updateValue,
// and a typed change is followed by insertRightPairOfReferenceIfPossible.
class Field {
public:
    // An empty string here means a search for every card.
    QStringList fetched;  // the texts the suggestions were asked for
    // The search callback returns each title containing the text, so an empty text matches all
    // three.
    QStringList titles{"Card", "Cards", "Other"};
    // Holds canUndo from each undo-state callback; the second flag is ignored.
    QList<bool> undoStates;

    // The callbacks capture this, so a Field must stay at its address while its editor lives.
    explicit Field(const QString& initial = {}, const QString& starting = {}) {
        editor = std::make_unique<ContentEditorController>(
            initial, [this](const QString& text) { changes.append(text); },
            [this](bool canUndo, bool) { undoStates.append(canUndo); }, starting,
            [this](const QString& text) {
                fetched.append(text);
                QList<MetaCard> cards;
                for (const QString& title : titles) {
                    if (title.contains(text))
                        cards.append(MetaCard{.title = title});
                }
                return cards;
            });
    }

    // Types `text` at the cursor, one character at a time.
    void type(const QString& text) {
        // safeSelection is used because a fresh field may have no cursor, and type must still work
        // on it.
        for (const QChar c : text) {
            TextFieldValue v = editor->value();
            const TextSelection s = v.safeSelection();
            v.text.replace(s.start(), s.end() - s.start(), QString(c));
            v.selection = TextSelection::collapsed(s.start() + 1);
            editor->updateValue(v);
            editor->insertRightPairOfReferenceIfPossible();
        }
    }
    // The whole text goes in as one change, which is why a pasted "[[" is treated unlike a typed
    // one.
    void paste(const QString& text) {
        TextFieldValue v = editor->value();
        const TextSelection s = v.safeSelection();
        v.text.replace(s.start(), s.end() - s.start(), text);
        v.selection = TextSelection::collapsed(s.start() + static_cast<int>(text.size()));
        editor->updateValue(v);
        editor->insertRightPairOfReferenceIfPossible();
    }
    // Clearing composing makes a cursor move end any input-method composition.
    void moveCursor(int offset) {
        TextFieldValue v = editor->value();
        v.selection = TextSelection::collapsed(offset);
        v.composing = {};
        editor->updateValue(v);
        editor->insertRightPairOfReferenceIfPossible();
    }
    QString text() const { return editor->value().text; }
    // The extent is the moving end of the selection and the cursor position the tests check.
    int cursor() const { return editor->value().selection.extentOffset; }
    SuggestionsManager* popup() const { return editor->suggestionsManager(); }

    std::unique_ptr<ContentEditorController> editor;
    // Holds the text reported by each change callback, in order.
    QStringList changes;
};

}  // namespace

class EditorTextTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the text, the selection, the expected text and the collapsed cursor after the
    // command.
    void editCommands_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("cursor");

        // "abc" with 1..2 becomes "a**b**c". The cursor lands at 3 (before "b") left to right and
        // at 4 (after it) right to left. Without a cursor the markers go at the end.
        QTest::newRow("bold, empty selection at the end") << "bold"
                                                          << "abc" << 3 << 3 << "abc****" << 5;
        QTest::newRow("bold, left to right") << "bold"
                                             << "abc" << 1 << 2 << "a**b**c" << 3;
        QTest::newRow("bold, right to left") << "bold"
                                             << "abc" << 2 << 1 << "a**b**c" << 4;
        QTest::newRow("bold, no cursor") << "bold"
                                         << "ab" << -1 << -1 << "ab****" << 4;
        QTest::newRow("italic, left to right") << "italic"
                                               << "abc" << 1 << 2 << "a*b*c" << 2;
        // Both latex rows place the cursor at 2, right after the opening "$$".
        QTest::newRow("latex, empty text") << "latex"
                                           << "" << 0 << 0 << "$$$$" << 2;
        QTest::newRow("latex, selection") << "latex"
                                          << "x^2" << 0 << 3 << "$$x^2$$" << 2;
        QTest::newRow("reference, cursor") << "reference"
                                           << "ab" << 1 << 1 << "a[[]]b" << 3;
        QTest::newRow("reference, selection") << "reference"
                                              << "ab" << 0 << 2 << "[[ab]]" << 2;
        // A list marker on a non-empty line starts a new line. A selected line gets the marker in
        // front and a break after it. Leading spaces on a blank line are kept.
        QTest::newRow("list, empty text") << "list"
                                          << "" << 0 << 0 << "* " << 2;
        QTest::newRow("list, end of a line") << "list"
                                             << "abc" << 3 << 3 << "abc\n* " << 6;
        QTest::newRow("list, whole line selected") << "list"
                                                   << "abc" << 0 << 3 << "* abc\n"
                                                   << 2;
        QTest::newRow("list, blank line") << "list"
                                          << "a\n  " << 4 << 4 << "a\n  * " << 6;
        QTest::newRow("list, second line") << "list"
                                           << "a\nbc" << 4 << 4 << "a\nbc\n* " << 7;
        // Full-width brackets are turned into "[[" before the pair is closed, and the cursor stays
        // between the pairs.
        QTest::newRow("right pair") << "rightPair"
                                    << "x[[" << 3 << 3 << "x[[]]" << 3;
        QTest::newRow("right pair, full width") << "rightPair"
                                                << "x【【y" << 3 << 3 << "x[[]]y" << 3;
        // Line moves keep the text: in "ab\ncd" from 4 the start is 3. From a selection 1..4 the
        // end of the extent's line is 5, and a cursor on a break stays put.
        QTest::newRow("line start") << "lineStart"
                                    << "ab\ncd" << 4 << 4 << "ab\ncd" << 3;
        QTest::newRow("line start, first line") << "lineStart"
                                                << "abcd" << 2 << 2 << "abcd" << 0;
        QTest::newRow("line end") << "lineEnd"
                                  << "ab\ncd\n"
                                  << 1 << 1 << "ab\ncd\n"
                                  << 2;
        QTest::newRow("line end, selection") << "lineEnd"
                                             << "ab\ncd" << 1 << 4 << "ab\ncd" << 5;
        QTest::newRow("line end, on a break") << "lineEnd"
                                              << "ab\ncd" << 2 << 2 << "ab\ncd" << 2;
    }
    // Every command leaves a collapsed selection, so one cursor value per row is enough.
    void editCommands() {
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(QString, expected);
        QFETCH(int, cursor);
        const TextFieldValue next = runCommand(command, valueOf(text, base, extent));
        QCOMPARE(next.text, expected);
        QCOMPARE(next.selection, TextSelection::collapsed(cursor));
    }

    void textInsideReference_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("expected");  // "<none>" for none
        QTest::newRow("inside") << "x [[Ca]] y" << 4 << 4 << "Ca";
        QTest::newRow("split by the cursor") << "[[Card]]" << 4 << 4 << "Card";
        QTest::newRow("empty reference") << "[[]]" << 2 << 2 << "";
        QTest::newRow("line break before the close") << "[[a\n]]" << 3 << 3 << "<none>";
        QTest::newRow("line break after the open") << "[[\na]]" << 4 << 4 << "<none>";
        QTest::newRow("no close") << "[[ab" << 4 << 4 << "<none>";
        QTest::newRow("after the reference") << "[[a]] b" << 6 << 6 << "<none>";
        QTest::newRow("selection") << "[[ab]]" << 2 << 3 << "<none>";
        QTest::newRow("no cursor") << "[[ab]]" << -1 << -1 << "<none>";
    }
    void textInsideReference() {
        QFETCH(QString, text);
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(QString, expected);
        const QString title = EditText::textInsideReference(valueOf(text, base, extent));
        // isNull tells "no reference here" apart from an empty title.
        QCOMPARE(title.isNull() ? QString("<none>") : title, expected);
    }

    // Where a typed "]" steps over a closing bracket instead of adding one.
    void stepOverReferenceClose_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("after");  // -1: the "]" is typed as usual
        QTest::newRow("before the close") << "see [[Ca]] x" << 8 << 9;
        QTest::newRow("between its brackets") << "see [[Ca]] x" << 9 << 10;
        QTest::newRow("empty reference") << "[[]]" << 2 << 3;
        QTest::newRow("a bracket typed inside the title") << "[[a]b]]" << 4 << -1;
        QTest::newRow("after the reference") << "[[a]]]" << 5 << -1;
        QTest::newRow("before a later reference's close") << "[[a]] b]]" << 7 << -1;
        QTest::newRow("no open reference") << "a]] b" << 1 << -1;
        QTest::newRow("line break inside") << "[[a\nb]]" << 5 << -1;
        QTest::newRow("no bracket after the cursor") << "[[a" << 3 << -1;
        QTest::newRow("no cursor") << "[[a]]" << -1 << -1;
    }
    // An empty result means the "]" is typed normally. A stepped result keeps the text and only
    // moves the cursor.
    void stepOverReferenceClose() {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(int, after);
        const std::optional<TextFieldValue> next =
            EditText::stepOverReferenceClose(valueOf(text, cursor, cursor));
        QCOMPARE(next.has_value(), after >= 0);
        if (next) {
            QCOMPARE(next->text, text);
            QCOMPARE(next->selection, TextSelection::collapsed(after));
        }
    }

    // "Ca" is replaced by the whole title and the cursor goes after the closing "]]", at 10.
    void chooseReferenceTitle() {
        TextFieldValue next = EditText::chooseReferenceTitle(valueOf("x [[Ca]] y", 6, 6), "Card");
        QCOMPARE(next.text, QString("x [[Card]] y"));
        QCOMPARE(next.selection, TextSelection::collapsed(10));
        // Without an open reference around the cursor nothing changes.
        const TextFieldValue plain = valueOf("abc", 1, 1);
        QCOMPARE(EditText::chooseReferenceTitle(plain, "Card"), plain);
    }

    // A push that repeats the last text is no new step, whatever the selection.
    void historyStacks() {
        HistoryManager history;
        history.push("a", TextSelection::collapsed(1));
        history.push("a", TextSelection::collapsed(0));  // same text: one step
        history.push("ab", TextSelection::collapsed(2));
        QCOMPARE(history.undoCount(), 2);
        // Undo is given the current text and returns the previous one; that current text becomes
        // the redo step.
        const HistoryManager::Step step = history.undo("abc", TextSelection::collapsed(3));
        QCOMPARE(step.text, QString("ab"));
        QVERIFY(history.canRedo());
        QCOMPARE(history.redo("ab", step.selection).text, QString("abc"));
        history.undo("abc", TextSelection::collapsed(3));
        history.push("abX", TextSelection::collapsed(3));  // a new edit drops the redo steps
        QVERIFY(!history.canRedo());
        // While paused, pushes are dropped; start resumes recording.
        history.pause();
        history.push("ignored", {});
        QCOMPARE(history.lastUndoText(), QString("abX"));
        history.start();
        history.push("kept", {});
        QCOMPARE(history.lastUndoText(), QString("kept"));
    }

    // The history against a plain model that keeps every step's whole text: the same steps come
    // back through random typing, deleting, pasting, undoing and redoing.
    void historyMatchesWholeTextSteps() {
        // A fixed seed keeps the 3000-round run the same on every run. The model keeps whole
        // texts. A push equal to its last undo text is no step, and a real step clears the redos.
        QRandomGenerator random(12);
        struct ModelStep {
            QString text;
            TextSelection selection;
        };
        QList<ModelStep> undos;
        QList<ModelStep> redos;
        HistoryManager history;
        QString current = QStringLiteral("start of the body");
        for (int round = 0; round < 3000; ++round) {
            const int action = random.bounded(10);
            // Actions 0 to 5 edit: 4 deletes, 5 pastes two lines and the rest insert one letter; 6
            // and 7 undo; 8 and 9 redo.
            if (action < 6) {  // an edit: the text before it is pushed
                const TextSelection selection = TextSelection::collapsed(int(current.size()));
                const bool duplicate = !undos.isEmpty() && undos.constLast().text == current;
                history.push(current, selection);
                if (!duplicate) {
                    undos.append({current, selection});
                    redos.clear();
                }
                // The edit starts anywhere from 0 to the length and removes up to 4 characters,
                // never past the end.
                const auto at = random.bounded(current.size() + 1);
                const auto removed =
                    random.bounded(std::min<qsizetype>(4, current.size() - at) + 1);
                const QString inserted =
                    action == 5 ? QStringLiteral("pasted\nlines") : QString(QChar(u'a' + action));
                current.replace(at, removed, action == 4 ? QString() : inserted);
            } else if (action < 8 && !undos.isEmpty()) {
                QVERIFY(history.canUndo());
                const ModelStep expected = undos.takeLast();
                // Undo and redo pass selections 1 and 2, so the selection checks show the restored
                // selection is the one recorded with the step.
                redos.append({current, TextSelection::collapsed(1)});
                const HistoryManager::Step step =
                    history.undo(current, TextSelection::collapsed(1));
                QCOMPARE(step.text, expected.text);
                QCOMPARE(step.selection, expected.selection);
                current = step.text;
            } else if (action >= 8 && !redos.isEmpty()) {
                QVERIFY(history.canRedo());
                const ModelStep expected = redos.takeLast();
                undos.append({current, TextSelection::collapsed(2)});
                const HistoryManager::Step step =
                    history.redo(current, TextSelection::collapsed(2));
                QCOMPARE(step.text, expected.text);
                current = step.text;
            }
            // Counts and the top undo text are compared after every round, not only at the end.
            QCOMPARE(history.undoCount(), undos.size());
            QCOMPARE(history.redoCount(), redos.size());
            QCOMPARE(history.lastUndoText(), undos.isEmpty() ? QString() : undos.constLast().text);
        }
    }

    // head is the common prefix and tail the common suffix that does not overlap it. "aaaa" to
    // "aaaaa" has head 4 and tail 0, since the prefix already takes all of the old text.
    void textDiff_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("head");
        QTest::addColumn<int>("tail");
        QTest::newRow("same text") << "abc"
                                   << "abc" << 3 << 0;
        QTest::newRow("typed in the middle") << "abcd"
                                             << "abXcd" << 2 << 2;
        QTest::newRow("deleted at the end") << "abcd"
                                            << "abc" << 3 << 0;
        QTest::newRow("repeated letter") << "aaaa"
                                         << "aaaaa" << 4 << 0;
        QTest::newRow("replaced") << "one two"
                                  << "one 2" << 4 << 0;
        QTest::newRow("from empty") << ""
                                    << "new" << 0 << 0;
        // Past one compared block, the difference in the second.
        QTest::newRow("long body") << QString(600, u'x') + "a" + QString(400, u'y')
                                   << QString(600, u'x') + "bc" + QString(400, u'y') << 600 << 400;
    }
    void textDiff() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, head);
        QFETCH(int, tail);
        const TextDiff diff = TextDiff::between(before, after);
        QCOMPARE(diff.head, head);
        QCOMPARE(diff.tail, tail);
        QString rebuilt = before;
        // Replacing the changed middle of the old text with the inserted part must rebuild the new
        // text exactly.
        rebuilt.replace(diff.head, diff.removedFrom(before), diff.insertedOf(after));
        QCOMPARE(rebuilt, after);
    }

    // Typing into a large body keeps the changes, not a copy of the body per keystroke.
    void historyKeepsChangesNotCopies() {
        // 1000 single-character insertions into a 200000-character body; whole copies would keep
        // about 200 million characters.
        QString body(200000, u'x');
        HistoryManager history;
        for (int i = 0; i < 1000; ++i) {
            history.push(body, TextSelection::collapsed(100000 + i));
            body.insert(100000 + i, u'y');
        }
        QCOMPARE(history.undoCount(), 1000);
        // One whole text on top, a character or so for each other step.
        QVERIFY2(history.keptCharacters() < body.size() + 10 * 1000,
                 qPrintable(QString::number(history.keptCharacters())));
        for (int i = 0; i < 1000; ++i) {
            const HistoryManager::Step step = history.undo(body, {});
            // Each undo gives back a text one character shorter, so every insertion comes back.
            QCOMPARE(step.text.size(), body.size() - 1);
            body = step.text;
        }
        QCOMPARE(body, QString(200000, u'x'));
        QVERIFY(history.keptCharacters() < body.size() + 10 * 1000);
    }

    // Each typed character is both one change and one undo step.
    void typingUndoRedo() {
        Field field;
        field.type("ab");
        QCOMPARE(field.changes, (QStringList{"a", "ab"}));
        QVERIFY(field.editor->historyManager().canUndo());
        field.editor->undo();
        QCOMPARE(field.text(), QString("a"));
        QCOMPARE(field.cursor(), 1);
        field.editor->undo();
        QCOMPARE(field.text(), QString(""));
        QVERIFY(!field.editor->historyManager().canUndo());
        QCOMPARE(field.undoStates.constLast(), false);
        // Undo with an empty history changes nothing.
        field.editor->undo();  // nothing left: no change
        QCOMPARE(field.text(), QString(""));
        field.editor->redo();
        field.editor->redo();
        QCOMPARE(field.text(), QString("ab"));
        QVERIFY(!field.editor->historyManager().canRedo());
        field.editor->undo();
        // Typing after an undo drops the redo steps, so "b" cannot come back.
        field.type("z");  // a new edit after undo clears the redo steps
        QCOMPARE(field.text(), QString("az"));
        QVERIFY(!field.editor->historyManager().canRedo());
    }

    // A space typed at the end is not recorded as a step; the next real character records the text
    // with the space.
    void whitespaceAtTheEndsIsNoStep() {
        Field field("abc", "abc");
        field.moveCursor(3);
        field.type(" ");
        QCOMPARE(field.editor->historyManager().undoCount(), 0);
        field.type("x");
        QCOMPARE(field.editor->historyManager().lastUndoText(), QString("abc "));
        field.editor->undo();
        QCOMPARE(field.text(), QString("abc "));
        QVERIFY(!field.editor->historyManager().canUndo());
    }

    // Moving the cursor changes no text, so it adds no undo step.
    void selectionAloneRecordsNothing() {
        Field field("abc", "abc");
        field.moveCursor(1);
        field.moveCursor(2);
        QVERIFY(!field.editor->historyManager().canUndo());
    }

    // The last two numbers are the composing range. Updates made while composing add no step, and
    // the commit adds one. Undo then skips the composed letters and goes back to "a".
    void compositionIsOneStep() {
        Field field;
        field.type("a");
        // An input method composes "ni" and commits "你".
        field.editor->updateFromField("an", 2, 2, 1, 2);
        field.editor->updateFromField("ani", 3, 3, 1, 3);
        QCOMPARE(field.editor->historyManager().undoCount(), 1);
        QCOMPARE(field.changes.constLast(), QString("ani"));  // the card follows the field
        field.editor->updateFromField("a你", 2, 2);
        QCOMPARE(field.editor->historyManager().undoCount(), 2);
        field.editor->undo();
        QCOMPARE(field.text(), QString("a"));
    }

    // Undo also brings back the selection that was there before the command, 1..2.
    void commandsAreUndoable() {
        Field field("abc", "abc");
        field.editor->updateValue(valueOf("abc", 1, 2));
        field.editor->insertBold();
        QCOMPARE(field.text(), QString("a**b**c"));
        field.editor->undo();
        QCOMPARE(field.text(), QString("abc"));
        QCOMPARE(field.editor->value().selection, (TextSelection{1, 2}));
    }

    void typedOpenReferenceCloses_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("ascii") << "[[";
        QTest::newRow("full width") << "【【";
    }
    // Typing the second opening bracket adds the closing pair and opens suggestions for the empty
    // title.
    void typedOpenReferenceCloses() {
        QFETCH(QString, typed);
        Field field;
        field.type("x" + typed);
        QCOMPARE(field.text(), QString("x[[]]"));
        QCOMPARE(field.cursor(), 3);
        QVERIFY(field.popup()->hasPopped());
        QCOMPARE(field.fetched, (QStringList{""}));  // every card for the empty text
        QCOMPARE(field.popup()->suggestionTitles(), (QStringList{"Card", "Cards", "Other"}));
        field.type("Ca");
        QCOMPARE(field.fetched.constLast(), QString("Ca"));
        QCOMPARE(field.popup()->suggestionTitles(), (QStringList{"Card", "Cards"}));
        // While the list is open, typing inside the brackets adds no second closing pair.
        QCOMPARE(field.text(), QString("x[[Ca]]"));  // no second close inside an open pop-up
        field.moveCursor(0);                         // the cursor leaves the reference
        QVERIFY(!field.popup()->hasPopped());
    }

    // Only typed brackets close and pop; pasted ones, or a cursor moved into an unclosed "[[", do
    // neither.
    void pastedOrReachedOpenReferenceStaysOpen() {
        Field field;
        field.paste("[[");
        QCOMPARE(field.text(), QString("[["));
        QVERIFY(!field.popup()->hasPopped());
        Field reached("a[[b");
        reached.moveCursor(0);
        reached.moveCursor(3);
        QCOMPARE(reached.text(), QString("a[[b"));
        QVERIFY(!reached.popup()->hasPopped());
    }

    // Moving past the "]]" closes the list and clears the highlight.
    void closingBracketsClosePopup() {
        Field field;
        field.type("[[a");
        QVERIFY(field.popup()->hasPopped());
        field.moveCursor(5);  // after the "]]"
        QVERIFY(!field.popup()->hasPopped());
        QCOMPARE(field.popup()->highlighted(), -1);
    }

    // Highlight rules: select without a highlight does nothing, up never starts a highlight, and
    // down stops at the last entry. A shorter list pulls the highlight back into range.
    void keyboardChoice() {
        Field field;
        field.type("[[C");
        SuggestionsManager* popup = field.popup();
        popup->selectSuggestionItem();  // nothing highlighted: nothing chosen
        QCOMPARE(field.text(), QString("[[C]]"));
        popup->moveSuggestionUp();
        QCOMPARE(popup->highlighted(), -1);  // up never highlights
        popup->moveSuggestionDown();
        popup->moveSuggestionDown();
        popup->moveSuggestionDown();  // stops at the last entry
        QCOMPARE(popup->highlighted(), 1);
        field.type("ard");  // "Card" and "Cards" still: the highlight stays
        QCOMPARE(popup->highlighted(), 1);
        field.type("s");  // only "Cards": the highlight follows the shorter list
        QCOMPARE(popup->highlighted(), 0);
        popup->moveSuggestionUp();
        QCOMPARE(popup->highlighted(), 0);
        popup->selectSuggestionItem();
        QCOMPARE(field.text(), QString("[[Cards]]"));
        // Cursor 9 is just past "[[Cards]]".
        QCOMPARE(field.cursor(), 9);
        QVERIFY(!popup->hasPopped());  // the cursor is after the "]]" now
    }

    // insertReference opens suggestions at once, unlike the pasted brackets above.
    void insertReferenceOpensSuggestions() {
        Field field("see ");
        field.moveCursor(4);
        field.editor->insertReference();
        QCOMPARE(field.text(), QString("see [[]]"));
        QVERIFY(field.popup()->hasPopped());
        QCOMPARE(field.fetched, (QStringList{""}));
        field.popup()->tapSuggestion(2);
        QCOMPARE(field.text(), QString("see [[Other]]"));
        QVERIFY(!field.popup()->hasPopped());
        // Offset 8 is inside "Other", so the list can open again on request.
        field.moveCursor(8);
        field.editor->popSuggestionsIfPossible();
        QVERIFY(field.popup()->hasPopped());
    }

    // On a desktop platform focusing places the cursor at 0 and requests focus later; on Android
    // the field keeps no cursor. The override is cleared at the end so later tests see the real
    // platform.
    void focusOnDesktopGivesACursor() {
        FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Linux);
        Field field("abc");
        QSignalSpy focus(field.editor.get(), &ContentEditorController::focusRequested);
        field.editor->focusContentEditorIfInDesktop();
        QCOMPARE(field.editor->value().selection, TextSelection::collapsed(0));
        QTRY_COMPARE(focus.size(), 1);
        FeatureToggle::setPlatformForTesting(FeatureToggle::Platform::Android);
        Field phone("abc");
        phone.editor->focusContentEditorIfInDesktop();
        QVERIFY(!phone.editor->value().selection.isValid());
        FeatureToggle::setPlatformForTesting(std::nullopt);
    }

    // The list goes above when room below is short. Height 330 leaves 500 - (100 + 330) = 70 below
    // and the list stays below; 331 leaves 69 and it goes above. left grows with lastLineWidth one
    // for one: 50 gives 66 and 484 gives 500.
    void placement_data() {
        QTest::addColumn<double>("lastLineWidth");
        QTest::addColumn<double>("textHeight");
        QTest::addColumn<double>("screenWidth");
        QTest::addColumn<bool>("alignRight");
        QTest::addColumn<double>("left");
        QTest::addColumn<bool>("above");
        QTest::addColumn<double>("top");
        // Field at (20, 100), lines 20 high, edit bar top at 500, list 150 high.
        QTest::newRow("below, from the cursor")
            << 50.0 << 59.2 << 800.0 << false << 66.0 << false << 162.0;
        QTest::newRow("right-aligned near the edge")
            << 500.0 << 60.0 << 800.0 << true << 0.0 << false << 162.0;
        QTest::newRow("exactly fits") << 484.0 << 60.0 << 800.0 << false << 500.0 << false << 162.0;
        QTest::newRow("room below exactly 70")
            << 50.0 << 330.0 << 800.0 << false << 66.0 << false << 432.0;
        QTest::newRow("above when little room")
            << 50.0 << 331.0 << 800.0 << false << 66.0 << true << 259.0;
    }
    // For a right-aligned list the right offset is checked instead of left.
    void placement() {
        QFETCH(double, lastLineWidth);
        QFETCH(double, textHeight);
        QFETCH(double, screenWidth);
        QFETCH(bool, alignRight);
        QFETCH(double, left);
        QFETCH(bool, above);
        QFETCH(double, top);
        const auto placed = SuggestionsPlacement::place({.fieldX = 20,
                                                         .fieldY = 100,
                                                         .lastLineWidth = lastLineWidth,
                                                         .lastLineHeight = 20,
                                                         .textHeight = textHeight,
                                                         .editBarTop = 500,
                                                         .screenWidth = screenWidth,
                                                         .listHeight = 150});
        QVERIFY(placed);
        QCOMPARE(placed->alignRight, alignRight);
        if (alignRight) {
            QCOMPARE(placed->right, 8.0);
        } else {
            QCOMPARE(placed->left, left);
        }
        QCOMPARE(placed->above, above);
        QCOMPARE(placed->top, top);
    }
    // Without a usable edit-bar position there is no placement. The text to measure runs up to the
    // cursor, and an empty text is measured as a single space.
    void placementNeedsMeasures() {
        QVERIFY(!SuggestionsPlacement::place({.editBarTop = qQNaN()}));
        Field field("ab\ncd");
        field.moveCursor(4);
        QCOMPARE(field.popup()->textToMeasure(), QString("ab\nc"));
        QCOMPARE(field.popup()->placement(0, 0, 0, 0, 0, qQNaN(), 0).value("valid"), false);
        QCOMPARE(SuggestionsPlacement::textToMeasure(""), QString(" "));
    }
};

// A GUI-less application is still needed for the QTRY waits and the queued focus request.
QTEST_GUILESS_MAIN(EditorTextTest)
#include "tst_editor_text.moc"
