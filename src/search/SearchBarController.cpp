/*
 * Drives a search bar. setQuery restarts a 250 ms single-shot timer, and its timeout runs search.
 * search looks up tags at once and asks the shared BackgroundSearch for card hits under a ticket.
 * showResults accepts only the awaited ticket and fills the results model. It may then open the
 * first row when a submit came in while the search was running. The highlight and the keys work on
 * the results, or on the history while the query is empty. The history is read and written through
 * the preference store each time it is needed.
 */
#include "search/SearchBarController.h"

#include "model/GlobalState.h"
#include "search/BackgroundSearch.h"
#include "search/SearchHistory.h"
#include "shell/PreferenceStore.h"
#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"
#include "store/StoreError.h"

#include <QDebug>

namespace {

// Gives no tags when no repository is registered or when the store throws. The error is logged,
// and the search goes on with cards only.
QStringList tagNames(const QString& text) {
    auto& registry = ServiceRegistry::instance();
    if (!registry.has<MetaCardRepository>()) {
        return {};
    }
    try {
        return registry.find<MetaCardRepository>()->listTagNamesByFuzzyName(text);
    } catch (const StoreError& error) {
        qWarning().noquote() << "Cannot search the tags:" << error.what();
        return {};
    }
}

// None when no preference store is registered; history calls then change nothing.
std::optional<SearchHistory> storedHistory() {
    auto& registry = ServiceRegistry::instance();
    if (!registry.has<PreferenceStore>()) {
        return std::nullopt;
    }
    return SearchHistory(*registry.find<PreferenceStore>());
}

}  // namespace

SearchBarController::SearchBarController(QObject* parent)
    : QObject(parent), m_engine(tagNames, {}) {
    m_pause.setSingleShot(true);
    m_pause.setInterval(kPauseMs);
    connect(&m_pause, &QTimer::timeout, this, &SearchBarController::search);
    // The shared searcher reports every finished search to every connected controller; showResults
    // keeps only its own ticket.
    connect(BackgroundSearch::shared(), &BackgroundSearch::finished, this,
            &SearchBarController::showResults);
    reloadHistory();
}

SearchBarController::~SearchBarController() {
    // Stops any search still running for this controller, so no result arrives after it is gone.
    BackgroundSearch::shared()->cancel(this);
}

void SearchBarController::setQuery(const QString& query) {
    if (query == m_query) {
        return;
    }
    m_query = query;
    emit queryChanged();
    if (m_query.isEmpty()) {
        // The panel shows the recent queries now: nothing to search for.
        m_pause.stop();
        BackgroundSearch::shared()->cancel(this);
        // A zero ticket means no search is awaited, so a late result is dropped and submit opens
        // nothing later.
        m_ticket = 0;
        m_openFirstWhenDone = false;
        setSearching(false);
        m_results.clear();
        setHighlight(-1);
        return;
    }
    // Each change restarts the pause, so typing quickly searches once, 250 ms after the last key.
    m_pause.start();
}

void SearchBarController::setOpen(bool open) {
    if (open == m_open) {
        return;
    }
    m_open = open;
    if (m_open) {
        // A highlight left from before would make enter open a result the user has not picked
        // this time. Another bar may have changed the history; the index gets ready while the
        // user types.
        setHighlight(-1);
        reloadHistory();
        BackgroundSearch::shared()->prepare(GlobalState::metaCards());
    }
    emit openChanged();
}

void SearchBarController::setHighlight(int highlight) {
    if (highlight == m_highlight) {
        return;
    }
    m_highlight = highlight;
    emit highlightChanged();
}

void SearchBarController::setOpensTags(bool opens) {
    if (opens != m_opensTags) {
        m_opensTags = opens;
        emit opensTagsChanged();
    }
}

bool SearchBarController::opens(int row) const {
    // Valid rows only; tag rows count only while tags can be opened.
    return row >= 0 && row < m_results.count() && (m_opensTags || !m_results.isTag(row));
}

void SearchBarController::setSearching(bool searching) {
    if (searching != m_searching) {
        m_searching = searching;
        emit searchingChanged();
    }
}

int SearchBarController::shownCount() const {
    // The list shown is the history while the query is empty, else the results.
    return m_query.isEmpty() ? int(m_history.size()) : m_results.count();
}

void SearchBarController::search() {
    // Keeps the query and its tags as they were when searched, because the field may change before
    // the cards arrive. Tags are looked up here on the calling thread; a multi-word query has
    // none.
    m_searchedQuery = m_query;
    m_searchedTags =
        SearchEngine::isMultiQuery(m_query) ? QStringList() : m_engine.searchTags(m_query);
    m_ticket = BackgroundSearch::shared()->request(this, GlobalState::metaCards(), m_query);
    setSearching(true);
}

void SearchBarController::showResults(quint64 ticket, const CardHits& hits) {
    // Results from a cancelled or superseded search are ignored.
    if (ticket == 0 || ticket != m_ticket) {
        return;
    }
    m_ticket = 0;
    m_results.setResults(m_searchedQuery, m_searchedTags, hits);
    setHighlight(-1);
    setSearching(false);
    if (m_openFirstWhenDone) {
        m_openFirstWhenDone = false;
        // Finishes a submit that came while this search ran; with no results, opens does nothing.
        openRow(0);
    }
}

void SearchBarController::moveHighlightDown() {
    const int count = shownCount();
    if (count > 0) {
        // Stops at the last row; from -1 it goes to row 0.
        setHighlight(std::min(m_highlight + 1, count - 1));
    }
}

void SearchBarController::moveHighlightUp() {
    // Up never leaves row 0, so the highlight cannot go back to -1 this way.
    if (m_highlight > 0) {
        setHighlight(m_highlight - 1);
    }
}

void SearchBarController::enter() {
    if (m_query.isEmpty()) {
        if (m_highlight >= 0 && m_highlight < m_history.size()) {
            const QString entry = m_history[m_highlight];
            // Putting the entry into the field starts a search through the pause timer.
            setQuery(entry);
            setHighlight(-1);
        }
        return;
    }
    // While the pause runs, the rows on show belong to an older query, so enter submits instead of
    // opening a row.
    if (m_highlight >= 0 && m_highlight < m_results.count() && !m_pause.isActive()) {
        const int row = m_highlight;
        if (!opens(row)) {
            return;
        }
        addToHistory(m_query.trimmed());
        openRow(row);
        return;
    }
    submit();
}

void SearchBarController::submit() {
    if (m_query.isEmpty()) {
        return;
    }
    if (m_pause.isActive()) {
        // The results on show are an older query's: search now and open what this one finds.
        m_pause.stop();
        search();
    }
    // A search is running: open its first result when it arrives.
    if (m_ticket != 0) {
        m_openFirstWhenDone = true;
        return;
    }
    openRow(0);
}

void SearchBarController::tapResult(int row) {
    if (!opens(row)) {
        return;
    }
    // The query is kept as typed; SearchHistory::save trims it.
    addToHistory(m_query);
    openRow(row);
}

void SearchBarController::openRow(int row) {
    if (!opens(row)) {
        return;
    }
    if (m_results.isTag(row)) {
        emit openTagRequested(m_results.tagAt(row));
    } else if (const MetaCard* card = m_results.cardAt(row)) {
        emit openCardRequested(card->id);
    }
}

void SearchBarController::tapHistoryEntry(const QString& entry) {
    setQuery(entry);
    setHighlight(-1);
}

void SearchBarController::removeHistoryEntry(const QString& entry) {
    if (std::optional<SearchHistory> history = storedHistory()) {
        m_history = history->remove(entry);
        emit historyChanged();
        // Keeps the highlight on a row that still exists: with three entries and row 2
        // highlighted, removing one moves the highlight to row 1. An emptied history gives -1.
        if (m_query.isEmpty() && m_highlight >= m_history.size()) {
            setHighlight(int(m_history.size()) - 1);
        }
    }
}

void SearchBarController::addToHistory(const QString& query) {
    if (std::optional<SearchHistory> history = storedHistory()) {
        m_history = history->add(query);
        emit historyChanged();
    }
}

void SearchBarController::reloadHistory() {
    if (std::optional<SearchHistory> history = storedHistory()) {
        const QStringList entries = history->get();
        // Emits only when the stored list differs from the one held.
        if (entries != m_history) {
            m_history = entries;
            emit historyChanged();
        }
    }
}
