/*
 * Passes each step of a list change on to several listeners, so one list can drive more than one
 * model. Every override forwards its arguments unchanged to each listener, in the order given at
 * construction. The pointers are held, not owned.
 */
#pragma once

#include "model/CardListListener.h"

#include <initializer_list>
#include <vector>

// Tells several listeners of each step of a list's change, in the order they were given (each
// must outlive this).
class CardListListeners : public CardListListener {
public:
    // The listeners are copied into a vector; an empty list tells no one.
    CardListListeners(std::initializer_list<CardListListener*> listeners)
        : m_listeners(listeners) {}

    void aboutToReplaceAll(const QList<MetaCard>& next) override {
        tell(&CardListListener::aboutToReplaceAll, next);
    }
    void replacedAll() override { tell(&CardListListener::replacedAll); }
    void aboutToInsert(qsizetype at, qsizetype count) override {
        tell(&CardListListener::aboutToInsert, at, count);
    }
    void inserted() override { tell(&CardListListener::inserted); }
    void aboutToRemove(qsizetype at) override { tell(&CardListListener::aboutToRemove, at); }
    void removed() override { tell(&CardListListener::removed); }
    void aboutToMove(qsizetype from, qsizetype to) override {
        tell(&CardListListener::aboutToMove, from, to);
    }
    void moved() override { tell(&CardListListener::moved); }
    void aboutToChange(qsizetype at) override { tell(&CardListListener::aboutToChange, at); }
    void changed(qsizetype at) override { tell(&CardListListener::changed, at); }
    void finished(bool complete) override { tell(&CardListListener::finished, complete); }

private:
    template <class... Parameters, class... Arguments>
    void tell(void (CardListListener::*step)(Parameters...), Arguments&&... arguments) {
        // Each listener gets the same arguments, passed as lvalues, so none is moved from before a
        // later listener sees it.
        for (CardListListener* listener : m_listeners) {
            (listener->*step)(arguments...);
        }
    }

    std::vector<CardListListener*> m_listeners;
};
