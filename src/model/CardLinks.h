#pragma once

#include "model/MetaCardReference.h"

#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <initializer_list>

// The short forms of a card's related cards (parents, children, references or backlinks), in
// order. Every card holds four such lists, most of them empty or short: the list itself is one
// pointer (a QList is three), to a block of entries shared between copies until one of them is
// changed.
class CardLinks {
public:
    using value_type = MetaCardReference;
    using const_iterator = const MetaCardReference*;
    using iterator = const_iterator;  // entries change only through the members below

    CardLinks() noexcept = default;
    CardLinks(std::initializer_list<MetaCardReference> entries);
    CardLinks(const QList<MetaCardReference>& entries);  // NOLINT: reads like the list it holds
    CardLinks(const CardLinks& other) noexcept;
    CardLinks(CardLinks&& other) noexcept : d(other.d) { other.d = nullptr; }
    CardLinks& operator=(const CardLinks& other) noexcept;
    CardLinks& operator=(CardLinks&& other) noexcept;
    ~CardLinks();

    qsizetype size() const { return d ? d->size : 0; }
    bool isEmpty() const { return size() == 0; }

    const MetaCardReference* begin() const { return d ? d->entries() : nullptr; }
    const MetaCardReference* end() const { return begin() + size(); }

    const MetaCardReference& at(qsizetype i) const {
        Q_ASSERT(i >= 0 && i < size());
        return begin()[i];
    }
    const MetaCardReference& operator[](qsizetype i) const { return at(i); }
    const MetaCardReference& first() const { return at(0); }
    const MetaCardReference& constFirst() const { return at(0); }
    const MetaCardReference& last() const { return at(size() - 1); }
    bool contains(const MetaCardReference& entry) const;

    // Room for `count` entries in all (no more than that when the list is built by appending).
    void reserve(qsizetype count);
    void append(const MetaCardReference& entry);
    void clear();
    // Removes the entries for which `remove(entry)` is true; returns how many.
    template <class Predicate>
    qsizetype removeIf(Predicate remove);

    // The titles of the entries, in order.
    QStringList titles() const;

    bool isSharedWith(const CardLinks& other) const { return d == other.d; }
    // Asks the processor to fetch the list's block ahead of a read of its size: a walk over
    // many cards that reads their lists' sizes otherwise waits on memory for each one.
    void prefetch() const {
        if (d) {
            __builtin_prefetch(d);
        }
    }
    QList<MetaCardReference> toList() const { return QList<MetaCardReference>(begin(), end()); }

    friend bool operator==(const CardLinks& a, const CardLinks& b);
    friend bool operator!=(const CardLinks& a, const CardLinks& b) { return !(a == b); }

private:
    struct Block {
        QAtomicInt ref;
        qint32 size;
        qint32 capacity;
        qint32 unused;  // keeps the entries 8-byte aligned

        MetaCardReference* entries() { return reinterpret_cast<MetaCardReference*>(this + 1); }
        const MetaCardReference* entries() const {
            return reinterpret_cast<const MetaCardReference*>(this + 1);
        }
    };
    static_assert(sizeof(Block) % alignof(MetaCardReference) == 0);

    static Block* allocate(qsizetype capacity);
    static void release(Block* block) noexcept;
    // Makes this list the only owner of its block, with room for at least `capacity` entries.
    void detach(qsizetype capacity);

    Block* d = nullptr;
};

template <class Predicate>
qsizetype CardLinks::removeIf(Predicate remove) {
    // The predicate sees each entry once; nothing is copied while all entries stay.
    const qsizetype before = size();
    qsizetype first = 0;
    while (first < before && !remove(at(first))) {
        ++first;
    }
    if (first == before) {
        return 0;
    }
    CardLinks result;
    result.reserve(before - 1);
    for (qsizetype i = 0; i < first; ++i) {
        result.append(at(i));
    }
    for (qsizetype i = first + 1; i < before; ++i) {
        if (!remove(at(i))) {
            result.append(at(i));
        }
    }
    const qsizetype removed = before - result.size();
    *this = std::move(result);
    return removed;
}

Q_DECLARE_TYPEINFO(CardLinks, Q_RELOCATABLE_TYPE);
