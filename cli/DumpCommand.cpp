#include "CliCommand.h"

#include "model/MetaCard.h"
#include "store/AllCardsReader.h"
#include "store/MyDatabase.h"

#include <QFileInfo>
#include <QJsonDocument>

#include <cstdio>
#include <exception>

// dump --db PATH: prints every card as the app's all-cards list holds it (most recently
// updated first, with all relations), one JSON object a line.
int runDump(const QStringList& args) {
    if (args.size() != 2 || args[0] != QLatin1String("--db")) {
        std::fprintf(stderr, "Usage: cardloom-cli dump --db PATH\n");
        return 2;
    }
    const QString path = args[1];
    if (!QFileInfo::exists(path)) {
        // Opening would create an empty database; a dump only reads.
        std::fprintf(stderr, "cardloom-cli dump: %s: no such file\n", qPrintable(path));
        return 1;
    }
    try {
        MyDatabase database(MyDatabase::constructDb(path));
        QList<MetaCard> cards = AllCardsReader(database).readAllCards().cards;
        for (const MetaCard& card : cards) {
            const QByteArray line = QJsonDocument(card.toJson()).toJson(QJsonDocument::Compact);
            std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
            std::fputc('\n', stdout);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cardloom-cli dump: %s: %s\n", qPrintable(path), error.what());
        return 1;
    }
    return 0;
}
