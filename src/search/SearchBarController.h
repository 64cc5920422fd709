#pragma once

#include "search/CardHits.h"
#include "search/SearchEngine.h"
#include "search/SearchResultsModel.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QStringList>
#include <QTimer>

// The state of one search bar: its query, whether it is open, the results of the query (tags,
// then ranked cards), the highlighted row of the list shown (results, or the recent queries
// while the query is empty) and the recent queries. The bar searches 250 ms after the last change
// of the query; cards are searched off the user-interface thread, and only the latest query's
// results are shown. Opening a result is the view's business: the controller asks for it.
class SearchBarController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(int highlight READ highlight WRITE setHighlight NOTIFY highlightChanged)
    Q_PROPERTY(SearchResultsModel* results READ results CONSTANT)
    Q_PROPERTY(QStringList history READ history NOTIFY historyChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchingChanged)
    // Whether tag results can be opened (the screen of a tag's cards exists); when not, a tag
    // row is only shown.
    Q_PROPERTY(bool opensTags READ opensTags WRITE setOpensTags NOTIFY opensTagsChanged)
public:
    static constexpr int kPauseMs = 250;

    explicit SearchBarController(QObject* parent = nullptr);
    ~SearchBarController() override;

    QString query() const { return m_query; }
    void setQuery(const QString& query);
    bool isOpen() const { return m_open; }
    void setOpen(bool open);
    int highlight() const { return m_highlight; }
    void setHighlight(int highlight);
    SearchResultsModel* results() { return &m_results; }
    QStringList history() const { return m_history; }
    bool isSearching() const { return m_searching; }
    bool opensTags() const { return m_opensTags; }
    void setOpensTags(bool opens);
    // The row opens something when tapped or entered.
    Q_INVOKABLE bool opens(int row) const;

    // The keys of the bar: down and up move the highlight within the list shown; enter opens
    // the highlighted result (and keeps the query in the history), puts the highlighted recent
    // query into the field, or, with nothing highlighted, submits.
    Q_INVOKABLE void moveHighlightDown();
    Q_INVOKABLE void moveHighlightUp();
    Q_INVOKABLE void enter();
    // Opens the first result without touching the history (once the query is searched).
    Q_INVOKABLE void submit();
    // A tap on a result: the query joins the history and the result opens.
    Q_INVOKABLE void tapResult(int row);
    Q_INVOKABLE void tapHistoryEntry(const QString& entry);
    Q_INVOKABLE void removeHistoryEntry(const QString& entry);

signals:
    void queryChanged();
    void openChanged();
    void highlightChanged();
    void historyChanged();
    void searchingChanged();
    void opensTagsChanged();
    void openCardRequested(const QString& cardId);
    void openTagRequested(const QString& name);

private:
    void search();
    void showResults(quint64 ticket, const CardHits& hits);
    void openRow(int row);
    void addToHistory(const QString& query);
    void reloadHistory();
    void setSearching(bool searching);
    int shownCount() const;

    SearchEngine m_engine;  // for tags; cards go through BackgroundSearch
    QString m_query;
    bool m_open = false;
    int m_highlight = -1;
    SearchResultsModel m_results;
    QStringList m_history;
    QTimer m_pause;
    quint64 m_ticket = 0;  // the search whose results are awaited
    QString m_searchedQuery;
    QStringList m_searchedTags;
    bool m_searching = false;
    bool m_openFirstWhenDone = false;
    bool m_opensTags = false;
};
