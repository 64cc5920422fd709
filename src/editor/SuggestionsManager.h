#pragma once

#include "editor/TextFieldValue.h"
#include "model/MetaCard.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <functional>

// The reference suggestions pop-up of the card body: whether it is shown, the cards it lists
// for the title typed after the last "[[" before the cursor, and the entry highlighted by the
// keyboard. The view draws the pop-up from these values (placing it with
// SuggestionsPlacement) and reports the height of its list.
class SuggestionsManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasPopped READ hasPopped NOTIFY hasPoppedChanged)
    Q_PROPERTY(int highlighted READ highlighted NOTIFY highlightedChanged)
    Q_PROPERTY(QStringList suggestionTitles READ suggestionTitles NOTIFY suggestionsChanged)
    Q_PROPERTY(double listHeight READ listHeight WRITE reportListHeight NOTIFY listHeightChanged)
    Q_PROPERTY(bool animateOpening READ animateOpening NOTIFY hasPoppedChanged)
public:
    static constexpr int kMaxSuggestions = 20;

    // The cards whose titles contain a text (at most 20, most recently updated first).
    using Fetch = std::function<QList<MetaCard>(const QString& text)>;
    using Choose = std::function<void(const QString& title)>;
    using ValueSource = std::function<TextFieldValue()>;

    SuggestionsManager(Fetch fetch, ValueSource value, Choose onChoose, QObject* parent = nullptr);
    ~SuggestionsManager() override;

    bool hasPopped() const { return m_hasPopped; }
    int highlighted() const { return m_highlighted; }
    const QList<MetaCard>& suggestions() const { return m_suggestions; }
    QStringList suggestionTitles() const;
    double listHeight() const { return m_listHeight; }
    // Only the first opening on a screen grows the list (the animation is never rewound).
    bool animateOpening() const { return m_openings == 1; }

    Q_INVOKABLE void popSuggestions();
    Q_INVOKABLE void closeSuggestionsOverlay();
    // Follows a change of the body field (only while the pop-up is shown).
    void closeSuggestionsWhenContentChangedIfPossible();
    Q_INVOKABLE void moveSuggestionDown();
    Q_INVOKABLE void moveSuggestionUp();
    Q_INVOKABLE void selectSuggestionItem();
    // A tap on an entry: closes the pop-up and chooses it.
    Q_INVOKABLE void tapSuggestion(int index);
    // The list's measured height after a refresh; 0 is ignored.
    Q_INVOKABLE void reportListHeight(double height);
    // What the view lays out to find the cursor's place: the text before the cursor, or " ".
    Q_INVOKABLE QString textToMeasure() const;
    // The pop-up's place from the view's measures (SuggestionsPlacement with this list's
    // height): "valid", "alignRight", "left", "right", "top", "above", "maxWidth", "maxHeight".
    Q_INVOKABLE QVariantMap placement(double fieldX, double fieldY, double lastLineWidth,
                                      double lastLineHeight, double textHeight, double editBarTop,
                                      double screenWidth) const;

    void dispose();

signals:
    void hasPoppedChanged();
    void highlightedChanged();
    void suggestionsChanged();
    void listHeightChanged();

private:
    void setHighlighted(int index);

    Fetch m_fetch;
    ValueSource m_value;
    Choose m_onChoose;
    bool m_hasPopped = false;
    int m_highlighted = -1;
    QList<MetaCard> m_suggestions;
    double m_listHeight = 256;
    int m_openings = 0;
};
