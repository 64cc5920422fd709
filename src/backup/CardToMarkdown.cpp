#include "backup/CardToMarkdown.h"

QString CardToMarkdown::title(const MetaCard& card) {
    const QString& full = card.title;
    const bool cut = full.size() > kTitleLength;
    qsizetype length = cut ? kTitleLength : full.size();
    if (cut && full.at(length - 1).isHighSurrogate()) {
        --length;
    }
    QString name = full.left(length);
    name.replace(QLatin1Char('/'), QLatin1Char(':'));
    if (cut) {
        name += QStringLiteral("...");
    }
    return name + QStringLiteral(".md");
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
    text += card.content.utf8();
    return text;
}

QString CardToMarkdown::content(const MetaCard& card) {
    return QString::fromUtf8(contentUtf8(card));
}

std::optional<QDateTime> CardToMarkdown::time(const MetaCard& card) {
    const OptionalTime& time = card.updatedAt ? card.updatedAt : card.createdAt;
    if (!time) {
        return std::nullopt;
    }
    return QDateTime::fromSecsSinceEpoch(time->toSecsSinceEpoch());
}
