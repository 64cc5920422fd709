#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QJSEngine;

// MathJax running inside a QJSEngine: turns TeX into MathJax's SVG text. The engine is built on
// first use (evaluating the bundled script takes a few hundred milliseconds) and belongs to the
// thread that first uses it; call it from that thread only.
class FormulaEngine {
public:
    struct Result {
        QByteArray svg;  // MathJax's SVG when the formula was typeset
        QString error;   // the TeX error otherwise
        bool ok() const { return error.isEmpty(); }
    };

    FormulaEngine();
    ~FormulaEngine();
    FormulaEngine(const FormulaEngine&) = delete;
    FormulaEngine& operator=(const FormulaEngine&) = delete;

    // Loads MathJax when not yet done; false (with the reason in loadError) when it cannot be.
    bool load();
    bool isLoaded() const { return m_loaded; }
    QString loadError() const { return m_loadError; }

    Result typeset(const QString& tex, bool display);

    // Where the bundled script lives (a Qt resource).
    static QString scriptPath();

private:
    std::unique_ptr<QJSEngine> m_engine;
    bool m_loaded = false;
    QString m_loadError;
};
