/*
 * Turns a TeX formula given on the command line into a PNG file through FormulaTypesetter. The
 * arguments fill a FormulaRequest with style, device pixel ratio, colour and TeX text, plus an
 * output path, an optional cache file and a font size. The size is turned into the request's
 * x-height. typesetAndWait blocks until the image is done, and the program then saves the image
 * and reports its size and baseline.
 */
#include "CliCommand.h"

#include "formula/FormulaTypesetter.h"

#include <QColor>
#include <QGuiApplication>

#include <cstdio>

// typeset 'TEX' --out FILE.png [--display] [--size PX] [--color #RRGGBB] [--scale DPR]
// [--cache FILE]: writes the formula as a PNG. --size is the formula's font size in pixels.
int runTypeset(const QStringList& args) {
    // main creates a QGuiApplication only for this command; under any other application object the
    // command stops here with exit code 1.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "typeset: needs a GUI application to draw text\n");
        return 1;
    }
    FormulaRequest request;
    QString out;
    QString cacheFile;
    // The font size defaults to 20 px.
    qreal size = 20;
    bool haveTex = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == QLatin1String("--display")) {
            request.style = FormulaStyle::Display;
        } else if (arg == QLatin1String("--out") && hasValue) {
            out = args[++i];
        } else if (arg == QLatin1String("--size") && hasValue) {
            size = args[++i].toDouble();
        } else if (arg == QLatin1String("--scale") && hasValue) {
            request.devicePixelRatio = args[++i].toDouble();
        } else if (arg == QLatin1String("--color") && hasValue) {
            // A colour name that QColor cannot read gives an invalid colour, which the check below
            // also rejects.
            request.color = QColor(args[++i]);
        } else if (arg == QLatin1String("--cache") && hasValue) {
            cacheFile = args[++i];
        } else if (!haveTex && !arg.startsWith(QLatin1String("--"))) {
            request.tex = arg;
            haveTex = true;
        } else {
            std::fprintf(stderr, "typeset: unexpected argument '%s'\n", qPrintable(arg));
            return 2;
        }
    }
    if (!haveTex || out.isEmpty() || size <= 0 || request.devicePixelRatio <= 0 ||
        !request.color.isValid()) {
        std::fprintf(stderr,
                     "Usage: cardloom-cli typeset 'TEX' --out FILE.png [--display] [--size PX] "
                     "[--color #RRGGBB] [--scale DPR] [--cache FILE]\n");
        return 2;
    }
    // The size given is the em size; the request carries the x-height derived from it.
    request.xHeight = FormulaRequest::xHeightForEm(size);

    // Without --cache an empty file name is passed.
    FormulaTypesetter typesetter(cacheFile);
    const FormulaImage image = typesetter.typesetAndWait(request);
    if (!image.ok()) {
        std::fprintf(stderr, "typeset: %s\n", qPrintable(image.error));
        return 1;
    }
    if (!image.image.save(out, "PNG")) {
        std::fprintf(stderr, "typeset: cannot write %s\n", qPrintable(out));
        return 1;
    }
    // Size and baseline are printed with two decimals.
    std::printf("%s: %.2f x %.2f px, baseline %.2f px from the top\n", qPrintable(out),
                image.size.width(), image.size.height(), image.baseline);
    return 0;
}
