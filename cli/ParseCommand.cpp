/*
 * Reads a card body from standard input, parses it with TextParser and prints the syntax tree as
 * compact JSON. treeToJson turns each node into an object by recursion, and printLine writes each
 * object on a line of its own. runParse either parses the whole input as one body or, with
 * --jsonl, hands the stream to parseLines, which treats every line as a separate JSON-quoted body.
 * A ParseException becomes output, not a crash: an error object per line in the JSONL mode, or the
 * message on stdout and exit code 2 otherwise.
 */
#include "CliCommand.h"

#include "markup/TextParser.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

namespace {

// The recursion follows node.children, so the nesting depth of the body sets the call depth;
// start, end and text are copied into the object as they stand.
QJsonObject treeToJson(const AstNode& node) {
    QJsonObject object{
        {QStringLiteral("kind"), QString(node.kindName())},
        {QStringLiteral("start"), node.start},
        {QStringLiteral("end"), node.end},
        {QStringLiteral("text"), node.text},
    };
    // Only Latex nodes get an isBlock key; nodes of every other kind carry the same keys.
    if (node.kind == AstNode::Kind::Latex) {
        object.insert(QStringLiteral("isBlock"), node.isBlock);
    }
    // The children key is always written, as an empty array for a leaf.
    QJsonArray children;
    for (const AstNode& child : node.children) {
        children.append(treeToJson(child));
    }
    object.insert(QStringLiteral("children"), children);
    return object;
}

void printLine(const QJsonObject& object) {
    // Compact keeps the whole object on one line, which the one-result-per-line output relies on.
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
}

// One JSON string per line in, one {"tree": ...} or {"error": message} per line out. Blank
// lines are skipped; a line that is not a JSON string stops the run with exit code 2.
int parseLines(QFile& in) {
    int lineNumber = 0;
    while (!in.atEnd()) {
        // trimmed drops the newline and surrounding spaces, so a line of only whitespace counts as
        // blank; lineNumber counts blank lines too, so the message names the physical line.
        const QByteArray line = in.readLine().trimmed();
        ++lineNumber;
        if (line.isEmpty()) {
            continue;
        }
        QJsonParseError error;
        // The brackets turn the line into a one-element array that QJsonDocument reads as a
        // document; the checks then demand exactly one string element, so a line such as 1 or "a",
        // "b" is rejected.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + line + "]", &error);
        const QJsonArray array = wrapped.array();
        if (error.error != QJsonParseError::NoError || array.size() != 1 ||
            !array.first().isString()) {
            std::fprintf(stderr, "cardloom-cli parse: line %d is not a JSON string\n", lineNumber);
            return 2;
        }
        // One body's parse failure gets its own output line and the loop goes on, so input and
        // output lines stay paired.
        try {
            printLine({{QStringLiteral("tree"),
                        treeToJson(TextParser(array.first().toString()).parse())}});
        } catch (const ParseException& e) {
            printLine({{QStringLiteral("error"), e.message()}});
        }
    }
    return 0;
}

}  // namespace

int runParse(const QStringList& args) {
    // --jsonl is looked for anywhere among the arguments; every other argument is ignored.
    const bool jsonl = args.contains(QLatin1String("--jsonl"));
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cardloom-cli parse: cannot read standard input\n");
        return 2;
    }
    if (jsonl) {
        return parseLines(in);
    }
    // The whole input is decoded as UTF-8 and parsed as one body, newlines included.
    const QString body = QString::fromUtf8(in.readAll());
    try {
        printLine(treeToJson(TextParser(body).parse()));
    } catch (const ParseException& e) {
        // The error message goes to stdout, not stderr, and the exit code is 2.
        std::printf("%s\n", e.message().toUtf8().constData());
        return 2;
    }
    return 0;
}
