#include "markup/ParsedBody.h"

#include "markup/TextParser.h"

#include <algorithm>
#include <iterator>

namespace {

void shiftNode(AstNode& node, qsizetype shift) {
    node.start += shift;
    node.end += shift;
    for (AstNode& child : node.children) {
        shiftNode(child, shift);
    }
}

// Puts `with` in the place of [first, last) of `list`.
template <typename T>
void replaceRange(std::vector<T>& list, std::size_t first, std::size_t last,
                  std::vector<T>&& with) {
    const std::size_t common = std::min(last - first, with.size());
    std::move(with.begin(), with.begin() + common, list.begin() + first);
    if (with.size() > common) {
        list.insert(list.begin() + first + common, std::make_move_iterator(with.begin() + common),
                    std::make_move_iterator(with.end()));
    } else {
        list.erase(list.begin() + first + common, list.begin() + last);
    }
}

}  // namespace

ParsedBody::Change ParsedBody::reset(const QString& text) {
    Change change;
    change.removed = std::move(m_root.children);
    m_root = AstNode();
    m_failed = false;
    try {
        m_root = TextParser(text).parse(m_reach);
    } catch (const ParseException&) {
        fail();
    }
    change.added = m_root.children.size();
    return change;
}

void ParsedBody::fail() {
    m_root = AstNode();
    m_reach.clear();
    m_failed = true;
}

ParsedBody::Change ParsedBody::edit(const QString& text, qsizetype position, qsizetype removed,
                                    qsizetype added) {
    std::vector<AstNode>& nodes = m_root.children;
    const std::size_t count = nodes.size();
    const qsizetype shift = added - removed;
    const qsizetype oldLength = text.size() - shift;
    const qsizetype covered = count > 0 ? nodes.back().end : 0;
    if (m_failed || position < 0 || removed < 0 || added < 0 || position + removed > oldLength ||
        covered != oldLength) {
        // Nothing to start from, or an edit that does not fit the tree.
        return reset(text);
    }

    // The nodes before the first one that read as far as the edit come out the same. A text
    // node just before the parse starts again is parsed again too: text may join it.
    std::size_t first = 0;
    while (first < count && m_reach[first] < position) {
        ++first;
    }
    if (first > 0 && nodes[first - 1].kind == AstNode::Kind::Text) {
        --first;
    }
    const qsizetype from = first < count ? nodes[first].start : covered;

    // From a top-level node of the old tree that starts after the edit and after the character
    // that follows it, the parse goes on as it went before: it reads nothing before the
    // character ahead of where it stands.
    const qsizetype editEnd = position + added;
    std::size_t next = first;
    const auto meetsOldTree = [&](qsizetype at) {
        if (at - 1 < editEnd) {
            return false;
        }
        while (next < count && nodes[next].start + shift < at) {
            ++next;
        }
        return next < count && nodes[next].start + shift == at;
    };
    TextParser::Stretch stretch;
    try {
        stretch = TextParser(text).parseStretch(from, meetsOldTree);
    } catch (const ParseException&) {
        Change change;
        change.removed = std::move(nodes);
        fail();
        return change;
    }
    std::size_t last = stretch.end < text.size() ? next : count;
    // A text node ending where a text node of the old tree goes on is one node.
    if (last < count && !stretch.nodes.empty() &&
        stretch.nodes.back().kind == AstNode::Kind::Text &&
        nodes[last].kind == AstNode::Kind::Text) {
        AstNode& joined = stretch.nodes.back();
        joined.end = nodes[last].end + shift;
        joined.text = QString(text.constData() + joined.start, joined.end - joined.start);
        stretch.reach.back() = std::max(stretch.reach.back(), m_reach[last] + shift);
        ++last;
    }
    for (std::size_t i = last; i < count; ++i) {
        shiftNode(nodes[i], shift);
        m_reach[i] += shift;
    }

    Change change;
    change.first = first;
    change.removed.assign(std::make_move_iterator(nodes.begin() + qsizetype(first)),
                          std::make_move_iterator(nodes.begin() + qsizetype(last)));
    change.added = stretch.nodes.size();
    replaceRange(nodes, first, last, std::move(stretch.nodes));
    replaceRange(m_reach, first, last, std::move(stretch.reach));
    return change;
}
