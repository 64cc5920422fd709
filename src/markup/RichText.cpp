/*
 * Builds runs and joins their texts: shownText concatenates what the view draws, and actualText
 * concatenates the body text the runs stand for, both in run order.
 */
#include "markup/RichText.h"

QLatin1String RichRun::kindName(Kind kind) {
    switch (kind) {
        case Kind::Plain:
            return QLatin1String("plain");
        case Kind::Substitute:
            return QLatin1String("substitute");
        case Kind::Formula:
            return QLatin1String("formula");
    }
    // Reached only for a value outside the three enumerators; such a kind is named as plain.
    return QLatin1String("plain");
}

QString RichText::shownText() const {
    QString out;
    for (const RichRun& run : runs) {
        out += run.text;
    }
    return out;
}

QString RichText::actualText() const {
    QString out;
    for (const RichRun& run : runs) {
        out += run.actual;
    }
    return out;
}

RichRun RichRun::plain(QString text, const RunStyle& style) {
    RichRun run;
    run.style = style;
    // The copy into `actual` must come before `text` is moved into the run, or `actual` would be
    // taken from a moved-from string.
    run.actual = text;
    run.text = std::move(text);
    return run;
}

RichRun RichRun::substitute(QString shown, QString actual, const RunStyle& style) {
    RichRun run;
    run.kind = Kind::Substitute;
    run.style = style;
    run.text = std::move(shown);
    run.actual = std::move(actual);
    return run;
}
