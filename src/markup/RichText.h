#pragma once

#include <QList>
#include <QString>

// The reading renderer's output: a flat list of runs, independent of any view. A view lays the
// runs out in order, applying each run's style flags to its own base font and colours.
//
// Run kinds:
//   Plain       `text` drawn in `style`; `actual` is the same text.
//   Substitute  `text` is drawn in place of `actual`, the body text it stands for (copying and
//               position mapping use `actual`). Hidden emphasis marks show U+200B (zero-width
//               space) for each "*"; a bullet shows "•" for "*". A few substitute runs are
//               empty (both texts ""); they carry nothing and may be skipped.
//   Formula     an embedded, typeset formula: `text` is the formula source without the "$$"
//               pairs, `actual` the body text "$$" + formula + "$$"; `isBlock` selects display
//               style (a formula alone on its lines) over text style. The view places the typeset
//               image on the baseline, scrolled sideways when wider than the line, and falls back
//               to drawing `text` as a plain run in `style` when typesetting fails.
//
// Each run but a Formula shows as many UTF-16 code units as it stands for, so offsets in the
// shown text are body offsets (a Formula stands for its whole `actual`).
//
// A Plain run with `jump` set is a reference the user may tap: the view opens the card titled
// `title` and shows a pointing-hand cursor over it.

// Style flags layered over the view's base text style.
struct RunStyle {
    bool bold = false;                // weight 700
    bool italic = false;              //
    bool accent = false;              // the theme's accent colour (references)
    bool resetLetterSpacing = false;  // letter spacing 0 (inside emphasis spans)

    bool operator==(const RunStyle&) const = default;
};

struct RichRun {
    enum class Kind : quint8 { Plain, Substitute, Formula };

    Kind kind = Kind::Plain;
    RunStyle style;
    bool isBlock = false;  // Formula: display style
    bool jump = false;     // tapping opens the card titled `title`
    QString text;
    QString actual;
    QString title;

    // A run showing `text` as it is written.
    static RichRun plain(QString text, const RunStyle& style);
    // A run showing `shown` in the place of the body text `actual`.
    static RichRun substitute(QString shown, QString actual, const RunStyle& style);

    static QLatin1String kindName(Kind kind);
};

// A selection in body offsets; (-1, -1) when there is none.
struct SelectionRange {
    qsizetype start = -1;
    qsizetype end = -1;
};

// The root run: the base style and the runs it holds.
struct RichText {
    RunStyle style;
    QList<RichRun> runs;

    // All runs' shown texts joined (a Formula contributes its `text`).
    QString shownText() const;
    // All runs' actual texts joined: the body.
    QString actualText() const;
};
