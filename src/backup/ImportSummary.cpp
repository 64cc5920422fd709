/*
 * Builds English text from an ImportSummary for the command line: two count lines, then, for each
 * non-empty list, a count line and one indented line per item.
 */
#include "backup/ImportSummary.h"

QString ImportSummary::Skipped::text() const {
    // A reason without detail stands alone; reason "Too large" with detail "10 MB" gives "Too
    // large: 10 MB".
    return detail.isEmpty() ? reason : reason + QStringLiteral(": ") + detail;
}

// Sums the per-file counts, so the total is of links, not of files.
int ImportSummary::aliasCount() const {
    int n = 0;
    for (const Aliases& item : aliases) {
        n += item.count;
    }
    return n;
}

QString ImportSummary::toText() const {
    QString out;
    auto line = [&out](const QString& text) { out += text + u'\n'; };
    auto count = [&line](const char* name, qsizetype n) {
        line(QLatin1String(name) + QStringLiteral(": ") + QString::number(n));
    };
    count("files read", filesRead);
    count("cards created", cardsCreated);
    if (!skipped.isEmpty()) {
        count("skipped", skipped.size());
        for (const Skipped& item : skipped) {
            line(QStringLiteral("  ") + item.path + QStringLiteral(": ") + item.text());
        }
    }
    // Only the amended list uses this; cut titles print lengths instead of both titles.
    auto retitled = [&](const char* name, const QList<Retitled>& items) {
        if (items.isEmpty()) {
            return;
        }
        count(name, items.size());
        for (const Retitled& item : items) {
            line(QStringLiteral("  ") + item.path + QStringLiteral(": ") + item.from +
                 QStringLiteral(" -> ") + item.to);
        }
    };
    retitled("amended titles", amended);
    if (!cut.isEmpty()) {
        count("cut titles", cut.size());
        for (const Retitled& item : cut) {
            // Lengths are QString sizes; a 600-unit title cut to 512 gives "600 characters cut to
            // 512".
            line(QStringLiteral("  ") + item.path + QStringLiteral(": ") +
                 QString::number(item.from.size()) + QStringLiteral(" characters cut to ") +
                 QString::number(item.to.size()));
        }
    }
    if (!aliases.isEmpty()) {
        count("rewritten aliases", aliasCount());
        for (const Aliases& item : aliases) {
            line(QStringLiteral("  ") + item.path + QStringLiteral(": ") +
                 QString::number(item.count));
        }
    }
    if (!dangling.isEmpty()) {
        // Only the heading depends on danglingCreated; the titles listed are the same either way.
        count(danglingCreated ? "cards made for missing references" : "missing references",
              dangling.size());
        for (const QString& title : dangling) {
            line(QStringLiteral("  [[") + title + QStringLiteral("]]"));
        }
    }
    // Every line, the last included, ends with a line break.
    return out;
}
