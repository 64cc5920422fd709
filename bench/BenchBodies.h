#pragma once

#include <QString>
#include <QStringList>

// A card body of about `size` characters in the shape of real cards: paragraphs with emphasis
// and references, bullet lists, an inline and a display formula now and then; `seed` varies it.
inline QString makeBenchBody(qsizetype size, int seed = 0) {
    const QStringList pieces = {
        QStringLiteral("Plain words about the topic at hand, with a few more words after them. "),
        QStringLiteral("Some **bold claim** and an *aside* in the middle. "),
        QStringLiteral("See [[Another card]] and [[Notes on the topic]]. "),
        QStringLiteral("A formula $$x^2$$ inline. "),
        QStringLiteral("\n* a bullet item with *emphasis*"),
        QStringLiteral("\n* another item, ***strong***"),
        QStringLiteral("\n$$\\frac{1}{2}$$\n"),
        QStringLiteral("\n\n"),
    };
    QString body;
    body.reserve(size + 100);
    int i = seed;
    while (body.size() < size) {
        body += pieces[i % pieces.size()];
        i = i * 7 + 3;
        i %= 1009;
    }
    body.truncate(size);
    return body;
}
