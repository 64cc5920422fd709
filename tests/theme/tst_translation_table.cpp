// The Chinese table against the texts the program shows. Several people add texts and entries at
// once, and a merge of the table can run two entries together or drop one without anything
// failing to build: the interface then shows English in the middle of Chinese. This reads the
// table and the sources as files, so it needs neither the interface nor a window.
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>

namespace {

const QString kRoot = QStringLiteral(CARDLOOM_SOURCE_ROOT);

struct Entry {
    int sources = 0;
    int translations = 0;
    QString source;
    QString translation;
    bool unfinished = false;
    qint64 line = 0;
};

QList<Entry> readTable(QString* error) {
    QFile file(kRoot + QStringLiteral("/i18n/cardloom_zh_CN.ts"));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return {};
    }
    QList<Entry> entries;
    QXmlStreamReader xml(&file);
    Entry* current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == u"message") {
                entries.append(Entry{});
                current = &entries.last();
                current->line = xml.lineNumber();
            } else if (current != nullptr && xml.name() == u"source") {
                ++current->sources;
                current->source = xml.readElementText();
            } else if (current != nullptr && xml.name() == u"translation") {
                ++current->translations;
                current->unfinished =
                    xml.attributes().value(QStringLiteral("type")) == QStringLiteral("unfinished");
                current->translation = xml.readElementText();
            }
        } else if (xml.isEndElement() && xml.name() == u"message") {
            current = nullptr;
        }
    }
    if (xml.hasError())
        *error = QStringLiteral("line %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
    return entries;
}

// Reads the string literal(s) starting at `at` (after optional spaces), joining adjacent C++
// literals ("a" "b"). Returns false when what follows is not a literal (a variable, say).
bool readLiterals(const QString& text, qsizetype at, QString* out) {
    out->clear();
    bool any = false;
    for (;;) {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        if (at >= text.size() || text.at(at) != u'"')
            return any;
        ++at;
        while (at < text.size() && text.at(at) != u'"') {
            QChar c = text.at(at);
            if (c == u'\\' && at + 1 < text.size()) {
                ++at;
                const QChar e = text.at(at);
                c = e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
            }
            out->append(c);
            ++at;
        }
        ++at;  // the closing quote
        any = true;
    }
}

struct Use {
    QString file;
    QString text;
};

// Every literal text handed to the translation: Tr.t("…") in the views, Messages::t("…") and
// QT_TRANSLATE_NOOP("Messages", "…") in C++.
QList<Use> shownTexts() {
    static const QRegularExpression call(
        QStringLiteral(R"((?:\bTr\.t|\bMessages::t|QT_TRANSLATE_NOOP)\(\s*(?:"Messages"\s*,)?)"));
    QList<Use> uses;
    for (const QString& folder : {QStringLiteral("/qml"), QStringLiteral("/src")}) {
        QDirIterator files(
            kRoot + folder,
            {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto it = call.globalMatch(text); it.hasNext();) {
                const auto match = it.next();
                QString literal;
                if (readLiterals(text, match.capturedEnd(), &literal))
                    uses.append({path.mid(kRoot.size() + 1), literal});
            }
        }
    }
    return uses;
}

// The names of the "@name" places a text fills in.
QSet<QString> placeholders(const QString& text) {
    static const QRegularExpression place(QStringLiteral(R"(@([A-Za-z]\w*))"));
    QSet<QString> names;
    for (auto it = place.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

}  // namespace

class TranslationTableTest : public QObject {
    Q_OBJECT

private slots:
    void everyEntryHasOneSourceAndOneFinishedTranslation() {
        QString error;
        const QList<Entry> entries = readTable(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QVERIFY(entries.size() > 100);
        QMap<QString, qint64> seen;
        for (const Entry& e : entries) {
            const QString where = QStringLiteral("entry at line %1 (%2)").arg(e.line).arg(e.source);
            QVERIFY2(e.sources == 1,
                     qPrintable(where + QStringLiteral(": %1 sources").arg(e.sources)));
            QVERIFY2(e.translations == 1,
                     qPrintable(where + QStringLiteral(": %1 translations").arg(e.translations)));
            QVERIFY2(!e.unfinished && !e.translation.trimmed().isEmpty(),
                     qPrintable(where + QStringLiteral(": not translated")));
            QVERIFY2(
                !seen.contains(e.source),
                qPrintable(where + QStringLiteral(": also at line %1").arg(seen.value(e.source))));
            seen.insert(e.source, e.line);
            QVERIFY2(placeholders(e.source) == placeholders(e.translation),
                     qPrintable(where + QStringLiteral(": the translation fills other @places")));
        }
    }

    void everyShownTextIsInTheTable() {
        QString error;
        QSet<QString> sources;
        for (const Entry& e : readTable(&error))
            sources.insert(e.source);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QList<Use> uses = shownTexts();
        QVERIFY(uses.size() > 50);  // the scan found the calls at all
        QStringList missing;
        for (const Use& use : uses) {
            if (!sources.contains(use.text))
                missing.append(use.file + QStringLiteral(": \"") + use.text + u'"');
        }
        missing.removeDuplicates();
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("not in the Chinese table:\n") + missing.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TranslationTableTest)
#include "tst_translation_table.moc"
