/*
 * Manages the reference-counted block behind each CardLinks. Copies share a block by raising its
 * count, and every change first goes through detach, which gives this list a block of its own with
 * enough room. A block is raw memory: a Block header followed by the entries. release destroys the
 * entries and frees the memory when the last owner lets go.
 */
#include "model/CardLinks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

CardLinks::Block* CardLinks::allocate(qsizetype capacity) {
    // One allocation holds the header and `capacity` entries right after it, which is where
    // entries() points.
    void* memory = std::malloc(sizeof(Block) + size_t(capacity) * sizeof(MetaCardReference));
    if (!memory) {
        throw std::bad_alloc();
    }
    auto* block = new (memory) Block{};
    block->ref.storeRelaxed(1);
    block->size = 0;
    block->capacity = qint32(capacity);
    return block;
}

void CardLinks::release(Block* block) noexcept {
    // A null block (the empty list) owns nothing; deref() stays true while other owners remain.
    if (!block || block->ref.deref()) {
        return;
    }
    std::destroy_n(block->entries(), block->size);
    block->~Block();
    std::free(block);
}

void CardLinks::detach(qsizetype capacity) {
    // This list alone owns a block that is already big enough, so there is nothing to do.
    if (d && d->ref.loadRelaxed() == 1 && d->capacity >= capacity) {
        return;
    }
    // The new block is never smaller than the current size, so no entry is lost.
    Block* block = allocate(std::max(capacity, size()));
    if (d && d->ref.loadRelaxed() == 1) {
        // Entries are relocatable: moved by their bytes, the old block freed without them.
        std::memcpy(static_cast<void*>(block->entries()), static_cast<const void*>(d->entries()),
                    size_t(d->size) * sizeof(MetaCardReference));
        block->size = d->size;
        d->size = 0;
    } else if (d) {
        // A shared block keeps its entries for its other owners, so they are copied rather than
        // moved.
        std::uninitialized_copy_n(d->entries(), d->size, block->entries());
        block->size = d->size;
    }
    release(d);
    d = block;
}

CardLinks::CardLinks(std::initializer_list<MetaCardReference> entries) {
    reserve(qsizetype(entries.size()));
    for (const MetaCardReference& entry : entries) {
        append(entry);
    }
}

CardLinks::CardLinks(const QList<MetaCardReference>& entries) {
    reserve(entries.size());
    for (const MetaCardReference& entry : entries) {
        append(entry);
    }
}

CardLinks::CardLinks(const CardLinks& other) noexcept : d(other.d) {
    if (d) {
        d->ref.ref();
    }
}

CardLinks& CardLinks::operator=(const CardLinks& other) noexcept {
    // Copy and then swap: the count is raised before the old block is released, so assigning a
    // list to itself keeps its block.
    CardLinks copy(other);
    std::swap(d, copy.d);
    return *this;
}

CardLinks& CardLinks::operator=(CardLinks&& other) noexcept {
    // The old block goes to `other`, whose destructor releases it.
    std::swap(d, other.d);
    return *this;
}

CardLinks::~CardLinks() {
    release(d);
}

bool CardLinks::contains(const MetaCardReference& entry) const {
    return std::find(begin(), end(), entry) != end();
}

QStringList CardLinks::titles() const {
    QStringList result;
    result.reserve(size());
    for (const MetaCardReference& entry : *this) {
        result.append(entry.title());
    }
    return result;
}

void CardLinks::reserve(qsizetype count) {
    // A count of zero or less allocates nothing, so an empty list stays without a block.
    if (count > 0) {
        detach(count);
    }
}

void CardLinks::append(const MetaCardReference& entry) {
    const qsizetype n = size();
    if (!d || d->ref.loadRelaxed() != 1 || d->capacity == n) {
        // The entry is copied before detach, because detach may move the entries into a new block
        // and free the one `entry` points into.
        const MetaCardReference copy = entry;  // may be one of this list's own entries
        // Growth adds one up to four entries, then half again, giving capacities 1, 2, 3, 4, 6, 9,
        // 13.
        detach(n < 4 ? n + 1 : n + n / 2);
        new (d->entries() + n) MetaCardReference(copy);
    } else {
        new (d->entries() + n) MetaCardReference(entry);
    }
    ++d->size;
}

void CardLinks::clear() {
    release(d);
    d = nullptr;
}

bool operator==(const CardLinks& a, const CardLinks& b) {
    // The same block, including both empty, is equal at once; otherwise sizes and then entries are
    // compared in order.
    return a.d == b.d || std::equal(a.begin(), a.end(), b.begin(), b.end());
}
