#pragma once

#include <QList>
#include <QString>

#include <algorithm>
#include <functional>

// The behaviour of a row of chips with a text field and a drop-down of suggestions (parents,
// tags): the options fetched for the field's text, the keyboard highlight, and what enter does.
template <class T>
class RelationInput {
public:
    struct Callbacks {
        std::function<QList<T>(const QString& text)> suggestions;
        std::function<void(const QString& text)> onChanged;
        std::function<void(const QString& text)> onSubmitted;
        std::function<void(const T& item)> onSelected;
        std::function<void(const T& item)> onHighlight;
    };

    RelationInput(Callbacks callbacks, bool selectFirstByEnterHotkey)
        : m_callbacks(std::move(callbacks)), m_selectFirstByEnterHotkey(selectFirstByEnterHotkey) {}

    const QString& text() const { return m_text; }
    const QList<T>& options() const { return m_options; }
    int highlight() const { return m_highlight; }

    // The field's text changed: reports it when it differs from the last reported text and
    // fetches the suggestions for it.
    void setText(const QString& text) {
        m_text = text;
        if (text != m_reported) {
            m_reported = text;
            if (m_callbacks.onChanged) {
                m_callbacks.onChanged(text);
            }
        }
        refresh();
    }
    void refresh() {
        m_options = m_callbacks.suggestions ? m_callbacks.suggestions(m_text) : QList<T>{};
        if (m_highlight >= m_options.size()) {
            m_highlight = -1;
        }
    }

    // Arrow down or tab.
    void moveDown() {
        if (m_options.isEmpty()) {
            return;
        }
        m_highlight = std::min<int>(m_highlight + 1, static_cast<int>(m_options.size()) - 1);
        if (m_callbacks.onHighlight) {
            m_callbacks.onHighlight(m_options.at(m_highlight));
        }
    }
    // Arrow up: never back to no highlight.
    void moveUp() {
        if (m_highlight > 0) {
            --m_highlight;
            if (m_callbacks.onHighlight) {
                m_callbacks.onHighlight(m_options.at(m_highlight));
            }
        }
    }

    // Enter: chooses the highlighted option (or the first one, when so configured), otherwise
    // submits the field's text and clears the field.
    void enter() {
        if (m_selectFirstByEnterHotkey || m_highlight >= 0) {
            if (m_selectFirstByEnterHotkey && m_highlight == -1) {
                if (!m_options.isEmpty()) {
                    select(m_options.constFirst());
                }
            } else if (m_highlight < m_options.size()) {
                const T item = m_options.at(m_highlight);
                m_highlight = -1;
                select(item);
            }
            return;
        }
        const QString text = m_text;
        clear();
        if (m_callbacks.onSubmitted) {
            m_callbacks.onSubmitted(text);
        }
    }

    // A row of the drop-down chosen with the pointer.
    void choose(int index) {
        if (index >= 0 && index < m_options.size()) {
            select(m_options.at(index));
        }
    }

    // Empties the field (reported like any other change of its text) and the drop-down.
    void clear() {
        m_text.clear();
        m_options.clear();
        m_highlight = -1;
        if (!m_reported.isEmpty()) {
            m_reported.clear();
            if (m_callbacks.onChanged) {
                m_callbacks.onChanged(m_reported);
            }
        }
    }

private:
    // By value: the callback may clear the options the item came from.
    void select(T item) {
        if (m_callbacks.onSelected) {
            m_callbacks.onSelected(item);
        }
    }

    Callbacks m_callbacks;
    bool m_selectFirstByEnterHotkey;
    QString m_text;
    QString m_reported;
    QList<T> m_options;
    int m_highlight = -1;
};
