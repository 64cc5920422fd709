/*
 * Drives the reference suggestions pop-up from three callbacks given at construction: one fetches
 * cards for a typed title, one reads the body field's current value, and one applies a chosen
 * title. popSuggestions opens the pop-up. Each later content change reads the text before the
 * cursor again: it closes the pop-up when no open reference mark stands there unclosed, or else
 * fetches the list for the text after that mark. Keyboard moves and taps act on the highlighted
 * index, which every close resets to -1.
 */
#include "editor/SuggestionsManager.h"

#include "editor/EditActions.h"
#include "editor/SuggestionsPlacement.h"
#include "shell/Logger.h"

SuggestionsManager::SuggestionsManager(Fetch fetch, ValueSource value, Choose onChoose,
                                       QObject* parent)
    : QObject(parent),
      m_fetch(std::move(fetch)),
      m_value(std::move(value)),
      m_onChoose(std::move(onChoose)) {}

SuggestionsManager::~SuggestionsManager() = default;

QStringList SuggestionsManager::suggestionTitles() const {
    QStringList titles;
    titles.reserve(m_suggestions.size());
    for (const MetaCard& card : m_suggestions) {
        titles.append(card.title);
    }
    return titles;
}

void SuggestionsManager::popSuggestions() {
    closeSuggestionsOverlay();
    // Counting openings is what lets animateOpening hold only for the first one.
    ++m_openings;
    // When the pop-up was already shown, the close above first emits hasPoppedChanged with false,
    // so the view sees two changes.
    m_hasPopped = true;
    emit hasPoppedChanged();
}

void SuggestionsManager::closeSuggestionsOverlay() {
    const bool wasPopped = m_hasPopped;
    m_hasPopped = false;
    // Every close drops the highlight, even when the pop-up was already closed.
    setHighlighted(-1);
    if (wasPopped) {
        emit hasPoppedChanged();
    } else {
        logger.debug(QStringLiteral("SuggestionsOverlay already removed"));
    }
}

void SuggestionsManager::closeSuggestionsWhenContentChangedIfPossible() {
    if (!m_hasPopped) {
        return;
    }
    const TextFieldValue value = m_value();
    // A selection that is invalid or runs past the text leaves both the pop-up and the list as
    // they are.
    if (!value.selection.fits(value.text.size())) {
        return;
    }
    const QStringView before = QStringView(value.text).left(value.selection.extentOffset);
    const qsizetype open = before.lastIndexOf(EditText::kOpenReference);
    // Example: with "see [[Foo" before the cursor, open is 4 and no close mark follows it, so the
    // list is fetched for "Foo". With no open mark at all, or a close mark after the last one, the
    // pop-up closes.
    if (open < 0 || before.mid(open).contains(EditText::kCloseReference)) {
        closeSuggestionsOverlay();
        return;
    }
    // The +2 skips the two-unit open mark.
    m_suggestions = m_fetch(before.mid(open + 2).toString());
    // A highlight past the end of a shorter list moves to its last entry.
    if (m_highlighted >= m_suggestions.size()) {
        setHighlighted(static_cast<int>(m_suggestions.size()) - 1);
    }
    emit suggestionsChanged();
}

void SuggestionsManager::moveSuggestionDown() {
    // On an empty list the highlight stays as it is.
    if (m_suggestions.isEmpty()) {
        return;
    }
    // From -1 the first press highlights entry 0, and at the last entry the highlight stays put.
    setHighlighted(std::min<int>(m_highlighted + 1, static_cast<int>(m_suggestions.size()) - 1));
}

void SuggestionsManager::moveSuggestionUp() {
    // Moving up stops at entry 0; it never brings the highlight back to -1.
    if (m_highlighted > 0) {
        setHighlighted(m_highlighted - 1);
    }
}

void SuggestionsManager::selectSuggestionItem() {
    // With no highlight nothing is chosen. Unlike a tap, this does not close the pop-up itself.
    if (m_highlighted >= 0 && m_highlighted < m_suggestions.size()) {
        m_onChoose(m_suggestions.at(m_highlighted).title);
    }
}

void SuggestionsManager::tapSuggestion(int index) {
    if (index < 0 || index >= m_suggestions.size()) {
        return;
    }
    // The title is copied rather than referenced, so it stays valid if the list is replaced while
    // the close or the callback runs.
    const QString title = m_suggestions.at(index).title;
    closeSuggestionsOverlay();
    m_onChoose(title);
}

void SuggestionsManager::reportListHeight(double height) {
    // A zero height is ignored, so placement keeps the last measured height, which is 256 until a
    // first report.
    if (height != 0 && height != m_listHeight) {
        m_listHeight = height;
        emit listHeightChanged();
    }
}

QString SuggestionsManager::textToMeasure() const {
    const TextFieldValue value = m_value();
    // safeSelection turns a cursor past the text into one at its end, so the measured text never
    // reads beyond the text.
    return SuggestionsPlacement::textToMeasure(value.text.left(value.safeSelection().extentOffset));
}

QVariantMap SuggestionsManager::placement(double fieldX, double fieldY, double lastLineWidth,
                                          double lastLineHeight, double textHeight,
                                          double editBarTop, double screenWidth) const {
    const std::optional<SuggestionsPlacement> placed =
        SuggestionsPlacement::place({.fieldX = fieldX,
                                     .fieldY = fieldY,
                                     .lastLineWidth = lastLineWidth,
                                     .lastLineHeight = lastLineHeight,
                                     .textHeight = textHeight,
                                     .editBarTop = editBarTop,
                                     .screenWidth = screenWidth,
                                     .listHeight = m_listHeight});
    // Any non-finite measure gives a map holding only valid=false.
    if (!placed) {
        return {{QStringLiteral("valid"), false}};
    }
    return {{QStringLiteral("valid"), true},
            {QStringLiteral("alignRight"), placed->alignRight},
            {QStringLiteral("left"), placed->left},
            {QStringLiteral("right"), placed->right},
            {QStringLiteral("top"), placed->top},
            {QStringLiteral("above"), placed->above},
            {QStringLiteral("maxWidth"), SuggestionsPlacement::kMaxWidth},
            {QStringLiteral("maxHeight"), SuggestionsPlacement::kMaxHeight}};
}

void SuggestionsManager::dispose() {
    // Only an open pop-up is closed, so disposing an already closed one logs nothing.
    if (m_hasPopped) {
        closeSuggestionsOverlay();
    }
}

// Signals only on a real change; callers may pass the current index freely.
void SuggestionsManager::setHighlighted(int index) {
    if (m_highlighted != index) {
        m_highlighted = index;
        emit highlightedChanged();
    }
}
