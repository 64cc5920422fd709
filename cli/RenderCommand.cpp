/*
 * Drives TextCompiler from the command line: the arguments set the LaTeX flag, the jump flag and a
 * SelectionRange, the body comes from standard input, and buildRichText turns it into RichText.
 * Its runs are then flattened into one JSON object each and printed as a single array. Style flags
 * that are false are left out, so each object names only what is switched on.
 */
#include "CliCommand.h"

#include "markup/TextCompiler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

// Prints the reading renderer's runs for a body read on stdin, as a JSON array of
// {"kind", "text", "actual"} plus the style flags that are set. Options: --latex (embed
// formulas), --jump (tappable references), --selection START END.
int runRender(const QStringList& args) {
    bool renderLatex = false;
    bool withJump = false;
    // Without --selection the default-constructed range is passed as is.
    SelectionRange selection;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        if (arg == QLatin1String("--latex")) {
            renderLatex = true;
        } else if (arg == QLatin1String("--jump")) {
            withJump = true;
        } else if (arg == QLatin1String("--selection") && i + 2 < args.size()) {
            selection.start = args.at(i + 1).toLongLong();
            selection.end = args.at(i + 2).toLongLong();
            i += 2;
        } else {
            std::fprintf(stderr,
                         "Usage: cardloom-cli render [--latex] [--jump] [--selection START END]"
                         " < body\n");
            return 2;
        }
    }
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cardloom-cli render: cannot read standard input\n");
        return 2;
    }
    const QString body = QString::fromUtf8(in.readAll());
    RichText rich;
    try {
        // Only UnsupportedNodeError is caught; its message goes to stdout and the exit code is 2.
        rich = TextCompiler(body).buildRichText({}, renderLatex, selection, withJump);
    } catch (const UnsupportedNodeError& e) {
        std::printf("%s\n", e.message().toUtf8().constData());
        return 2;
    }
    QJsonArray runs;
    for (const RichRun& run : rich.runs) {
        QJsonObject object{{QStringLiteral("kind"), QString(RichRun::kindName(run.kind))},
                           {QStringLiteral("text"), run.text},
                           {QStringLiteral("actual"), run.actual}};
        // flag adds its key only for a true value, so a missing key means false.
        const auto flag = [&object](const char* name, bool value) {
            if (value) {
                object.insert(QLatin1String(name), true);
            }
        };
        flag("bold", run.style.bold);
        flag("italic", run.style.italic);
        flag("accent", run.style.accent);
        flag("resetLetterSpacing", run.style.resetLetterSpacing);
        flag("isBlock", run.isBlock);
        // For a jump run the run's title is stored under the key "jump".
        if (run.jump) {
            object.insert(QStringLiteral("jump"), run.title);
        }
        runs.append(object);
    }
    // Compact output puts the whole array on one line.
    const QByteArray json = QJsonDocument(runs).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, json.size(), stdout);
    std::fputc('\n', stdout);
    return 0;
}
