/*
 * Loads the bundled MathJax script from a Qt resource into a QJSEngine once, then calls its global
 * cardloomTypeset function to turn TeX into SVG text. load remembers failure as well as success:
 * after a failure, later calls return the stored message without trying again. typeset loads on
 * demand and turns script exceptions and non-string results into error messages in Result.
 */
#include "formula/FormulaEngine.h"

#include "shell/HeapTuning.h"

#include <QFile>
#include <QJSEngine>
#include <QJSValue>
#include <QLoggingCategory>

namespace {

// The engine's compiler warns about every minified "used before its declaration", which is
// harmless in the bundle: keep those warnings out of the log.
QLoggingCategory::CategoryFilter previousFilter = nullptr;

// Runs the earlier filter first, so this one has the last word on the compiler category.
void quietCompiler(QLoggingCategory* category) {
    if (previousFilter) {
        previousFilter(category);
    }
    if (qstrcmp(category->categoryName(), "qt.qml.compiler") == 0) {
        category->setEnabled(QtWarningMsg, false);
    }
}

void installQuietCompiler() {
    // The static initializer installs the filter only once per process.
    static const bool installed = [] {
        previousFilter = QLoggingCategory::installFilter(quietCompiler);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace

FormulaEngine::FormulaEngine() = default;
FormulaEngine::~FormulaEngine() = default;

QString FormulaEngine::scriptPath() {
    return QStringLiteral(":/cardloom/formula/mathjax.js");
}

bool FormulaEngine::load() {
    if (m_loaded) {
        return true;
    }
    // A stored error means an earlier attempt failed; it is not retried.
    if (!m_loadError.isEmpty()) {
        return false;
    }
    QFile file(scriptPath());
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = QStringLiteral("The formula engine is missing from this build");
        return false;
    }
    const QString script = QString::fromUtf8(file.readAll());
    installQuietCompiler();
    // Kept local until every check passes, so a failed start leaves m_engine null.
    auto engine = std::make_unique<QJSEngine>();
    // This engine has no globalThis, which the bundle uses to publish its entry point.
    engine->globalObject().setProperty(QStringLiteral("globalThis"), engine->globalObject());
    const QJSValue outcome = engine->evaluate(script, scriptPath());
    if (outcome.isError()) {
        m_loadError = QStringLiteral("The formula engine failed to start: ") + outcome.toString();
        return false;
    }
    if (!engine->globalObject().property(QStringLiteral("cardloomTypeset")).isCallable()) {
        m_loadError = QStringLiteral("The formula engine has no entry point");
        return false;
    }
    m_engine = std::move(engine);
    m_loaded = true;
    // Compiling the bundle took tens of megabytes that are free again now.
    HeapTuning::giveBackFreeMemory();
    return true;
}

FormulaEngine::Result FormulaEngine::typeset(const QString& tex, bool display) {
    if (!load()) {
        // Empty svg, so Result::ok() is false through the load error.
        return {{}, m_loadError};
    }
    QJSValue typesetFunction = m_engine->globalObject().property(QStringLiteral("cardloomTypeset"));
    const QJSValue outcome = typesetFunction.call({QJSValue(tex), QJSValue(display)});
    if (outcome.isError()) {
        // Prefers the Error object's message and falls back to its full string form.
        QString message = outcome.property(QStringLiteral("message")).toString();
        return {{}, message.isEmpty() ? outcome.toString() : message};
    }
    if (!outcome.isString()) {
        return {{}, QStringLiteral("The formula engine gave no picture")};
    }
    // The string result is returned as UTF-8 bytes with an empty error.
    return {outcome.toString().toUtf8(), {}};
}
