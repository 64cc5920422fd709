#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// A typeset formula: its picture and where its baseline lies, or the reason it could not be set.
// Sizes are in logical pixels; the image carries the request's device pixel ratio.
struct FormulaImage {
    QImage image;
    QSizeF size;         // logical size of the formula box
    qreal baseline = 0;  // distance from the top of the box down to the baseline
    QString error;       // the TeX error when the formula cannot be typeset; empty otherwise

    bool ok() const { return error.isEmpty(); }
    qreal descent() const { return size.height() - baseline; }

    static FormulaImage failure(const QString& message) {
        FormulaImage result;
        result.error = message.isEmpty() ? QStringLiteral("Cannot typeset") : message;
        return result;
    }
};
