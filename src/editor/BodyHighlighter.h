#pragma once

#include "editor/DocumentTextMirror.h"
#include "editor/TextLineHeight.h"
#include "formula/FormulaImage.h"
#include "formula/FormulaRequest.h"
#include "markup/AstNode.h"
#include "markup/ParsedBody.h"
#include "markup/RichText.h"

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QQuickItem>
#include <QSet>
#include <QSyntaxHighlighter>
#include <QTextBlockUserData>

#include <optional>
#include <vector>

class FormulaTypesetter;

// Shows the mark-up of a card body formatted while it is edited, on the QTextDocument of a
// TextArea: the document keeps the plain body, so the cursor, the selection, copying and the
// input method all work on body offsets. Emphasis spans are bold / italic with their marks
// taking no room at all (the "Cardloom Zero" font), shown again while the cursor or selection
// touches either end of the span; the "*" of a bullet mark is drawn as a bullet; references are
// accented; a formula whose picture is ready takes no room with its source but reserves the
// picture's width and height (BodyFormulaOverlay draws the picture there), and shows its source
// while the selection lies within it. A body the parser rejects is shown as plain text.
//
// Each change of the body's text parses again the part of the body it can have altered
// (ParsedBody; changes of formats only, which the document reports the same way, are not
// parsed). Then only the edited paragraphs are formatted again, plus those whose formatting the
// change altered elsewhere (a formula that now spans other lines); a move of the cursor or
// selection formats only the paragraphs of the spans whose marks or formula source appear or
// vanish.
//
// QML: BodyHighlighter { textArea: area; accentColor: Theme.accent; textColor: area.color }
class BodyHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* textArea READ textArea WRITE setTextArea NOTIFY textAreaChanged)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY textColorChanged)
    // Line height as a multiple of the font's (1 leaves the paragraphs as they are).
    Q_PROPERTY(qreal lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)

public:
    // A typeset formula shown in a paragraph: its picture goes where its first "$" is.
    struct PlacedFormula {
        int position = 0;    // of the first "$", within the paragraph's text
        int length = 0;      // of the source
        qreal reserved = 0;  // the width kept for it: the picture's, at most the line's
        FormulaImage image;
    };
    // What a paragraph holds besides its formats: its typeset formulas.
    class BlockData : public QTextBlockUserData {
    public:
        QList<PlacedFormula> formulas;
    };

    // Font families of the generated fonts.
    static const QString kZeroFamily;
    static const QString kBulletFamily;
    static const QString kAscentFamily;
    static const QString kDescentFamily;
    // Loads the generated fonts (once per process).
    static void loadFonts();
    // The format of a hidden mark (no room at all) and of a bullet's "*" drawn as a bullet.
    static const QTextCharFormat& hiddenMarkFormat();
    static const QTextCharFormat& bulletMarkFormat();
    // The format of text in that style, references in `accent`.
    static QTextCharFormat runFormat(const RunStyle& style, const QColor& accent);

    explicit BodyHighlighter(QObject* parent = nullptr);
    ~BodyHighlighter() override;

    QQuickItem* textArea() const { return m_textArea; }
    // The TextArea (or TextEdit) to highlight: its document, and its selection read live.
    void setTextArea(QQuickItem* item);
    QColor accentColor() const { return m_accentColor; }
    void setAccentColor(const QColor& color);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor& color);
    qreal lineHeight() const { return m_lineHeight.lineHeight(); }
    void setLineHeight(qreal lineHeight);

    // Without a text area (tests, tools): highlight `document`, with the selection given by
    // setSelection.
    void attach(QTextDocument* document);
    void setSelection(SelectionRange selection);

    // The typesetter: FormulaTypesetter::shared() unless one is set.
    FormulaTypesetter* typesetter() const;
    void setTypesetter(FormulaTypesetter* typesetter);
    // The device pixel ratio pictures are made for (the text area's window's, else 1).
    qreal devicePixelRatio() const;

    // The paragraphs formatted since the last call (block numbers, in order, repeats kept), at
    // most the last kHighlightedKept of them: nothing but a caller that asks drains the list.
    static constexpr qsizetype kHighlightedKept = 4096;
    QList<int> takeHighlightedBlocks();

signals:
    void textAreaChanged();
    void accentColorChanged();
    void textColorChanged();
    void lineHeightChanged();
    // The formulas shown changed: their pictures must be placed again.
    void formulasChanged();

protected:
    void highlightBlock(const QString& text) override;

private slots:
    void followSelectionSlot();
    void widthChanged();
    void fontChanged();

private:
    void beforeChange(int position, int removed, int added);
    void afterChange(int position, int removed, int added);
    void parse();
    SelectionRange liveSelection() const;
    void followSelection();
    void rehighlightRange(qsizetype from, qsizetype to);
    void formulaArrived(const FormulaRequest& request, const FormulaImage& image);
    FormulaRequest requestFor(const QString& tex, bool display) const;
    // The width lines are laid out in; 0 when unbounded.
    qreal availableWidth() const;
    // The top-level nodes that overlap [from, to], or touch `from` when from == to.
    std::pair<std::size_t, std::size_t> nodesAround(qsizetype from, qsizetype to) const;
    const QTextCharFormat& styleFormat(const RunStyle& style);

    QPointer<QQuickItem> m_textArea;
    QPointer<FormulaTypesetter> m_typesetter;
    QColor m_accentColor = QColor(0x1a, 0x73, 0xe8);
    QColor m_textColor = Qt::black;
    // The body's line height, kept on the same document.
    TextLineHeight m_lineHeight;
    SelectionRange m_selection;  // without a text area
    // The selection the paragraphs are formatted for.
    SelectionRange m_applied;

    // The body, kept in step with the document's changes.
    DocumentTextMirror m_mirror;
    // The change being reported altered formats only.
    bool m_formatsOnly = false;
    ParsedBody m_parsed;
    // The paragraphs to format again after the current change, beyond the edited ones.
    qsizetype m_extraFrom = -1;
    qsizetype m_extraTo = -1;

    std::vector<std::optional<QTextCharFormat>> m_styleFormats;
    QList<int> m_highlighted;
    QSet<FormulaRequest> m_requested;  // asked of the typesetter, not arrived yet
    bool m_formulasSignalQueued = false;
};
