/*
 * Makes the file name, text and time of one card for the Markdown export. fileName cuts the title
 * to a length limit, then shortens it one code unit at a time until the UTF-8 name fits the byte
 * limit.
 */
#include "backup/CardToMarkdown.h"

namespace {

// The first `length` code units of `text`, one less when the last would be the first half of a
// character written as two.
QStringView cutAt(QStringView text, qsizetype length) {
    // With length 240, if unit 239 is a high surrogate, only 239 units are kept so the pair is not
    // split.
    if (length > 0 && length < text.size() && text.at(length - 1).isHighSurrogate()) {
        --length;
    }
    return text.left(length);
}

}  // namespace

QString CardToMarkdown::fileName(const QString& title, const QString& ending) {
    // "..." is decided from the full title; the loop below can also turn it on.
    bool cut = title.size() > kTitleLength;
    QStringView kept = cutAt(title, kTitleLength);
    auto name = [&] {
        QString out = kept.toString();
        // A "/" would read as a folder separator inside the archive.
        out.replace(QLatin1Char('/'), QLatin1Char(':'));
        return out + (cut ? QStringLiteral("...") : QString()) + ending;
    };
    QString result = name();
    // For 240 Chinese characters of 3 bytes each, "..." and ".md" add 6 bytes, so characters are
    // dropped until 83 remain (249 + 6 = 255). The loop also stops once nothing of the title is
    // left.
    while (result.toUtf8().size() > kNameBytes && !kept.isEmpty()) {
        cut = true;
        kept = cutAt(kept, kept.size() - 1);
        result = name();
    }
    return result;
}

QString CardToMarkdown::title(const MetaCard& card) {
    return fileName(card.title, QStringLiteral(".md"));
}

QString CardToMarkdown::referenceCards(const QStringList& names) {
    QString out;
    for (const QString& name : names) {
        if (!out.isEmpty()) {
            out += QStringLiteral(", ");
        }
        out += QStringLiteral("[[") + name + QStringLiteral("]]");
    }
    return out;
}

QByteArray CardToMarkdown::contentUtf8(const MetaCard& card) {
    QString header = QStringLiteral("# ") + card.title + QStringLiteral("\n* id: ") + card.id +
                     QLatin1Char('\n');
    if (!card.tags.isEmpty()) {
        header += QStringLiteral("* tags: ") + referenceCards(card.tags) + QLatin1Char('\n');
    }
    if (!card.from.isEmpty()) {
        header +=
            QStringLiteral("* parents: ") + referenceCards(card.from.titles()) + QLatin1Char('\n');
    }
    if (!card.to.isEmpty()) {
        header +=
            QStringLiteral("* children: ") + referenceCards(card.to.titles()) + QLatin1Char('\n');
    }
    header += QLatin1Char('\n');
    QByteArray text = header.toUtf8();
    // The body is appended as UTF-8 bytes without a round trip through QString.
    text += card.content.utf8();
    return text;
}

QString CardToMarkdown::content(const MetaCard& card) {
    return QString::fromUtf8(contentUtf8(card));
}

std::optional<QDateTime> CardToMarkdown::time(const MetaCard& card) {
    // The update time wins when present; otherwise the creation time is used.
    const OptionalTime& time = card.updatedAt ? card.updatedAt : card.createdAt;
    if (!time) {
        return std::nullopt;
    }
    // Going through seconds drops any milliseconds.
    return QDateTime::fromSecsSinceEpoch(time->toSecsSinceEpoch());
}
