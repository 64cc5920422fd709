#pragma once

#include "model/MetaCard.h"

#include <QList>

// Told of each step by which a list of cards that its owner changes in place (the list of all
// cards) changes, just before and just after it, so that a list model over that list can
// announce the step to its views (its rows change between the two calls). Positions are those
// of the list at the time of the call.
class CardListListener {
public:
    virtual ~CardListListener() = default;

    // The whole list is about to become `next` (the first read, or a read of everything).
    virtual void aboutToReplaceAll(const QList<MetaCard>& next) { (void)next; }
    virtual void replacedAll() {}
    // `count` cards are about to be inserted at `at`.
    virtual void aboutToInsert(qsizetype at, qsizetype count) {
        (void)at;
        (void)count;
    }
    virtual void inserted() {}
    virtual void aboutToRemove(qsizetype at) { (void)at; }
    virtual void removed() {}
    // The card at `from` is about to move so that it ends up at `to`.
    virtual void aboutToMove(qsizetype from, qsizetype to) {
        (void)from;
        (void)to;
    }
    virtual void moved() {}
    // The card at `at` is about to be replaced by a version that shows something else;
    // `changed` follows once it is (the card may move in between, and a change of several
    // cards may announce them all before it replaces them).
    virtual void aboutToChange(qsizetype at) { (void)at; }
    // The card at `at` was replaced by a version that shows something else.
    virtual void changed(qsizetype at) { (void)at; }
    // After the steps of one change (a transaction, or the rest of a collection arriving);
    // `complete` is false while only the first cards of the list have been read.
    virtual void finished(bool complete) { (void)complete; }
};
