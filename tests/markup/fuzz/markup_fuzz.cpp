// libFuzzer target for the body parser and the reading renderer. Checks, for any input: no
// crash or hang; every node lies within the body with start <= end; a container's children lie
// inside it, in order and back to back between its marks; the top-level nodes cover the body in
// order; text nodes hold their body text; the rendered text has the body's length and stands for
// the body. Small inputs are also parsed by the plain regex-driven reference parser, which must
// agree.

#include "../ReferenceParser.h"
#include "../TreeText.h"
#include "markup/TextCompiler.h"
#include "markup/TextParser.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const QString& body, const char* what) {
    std::fprintf(stderr, "markup_fuzz: %s\nbody: %s\n", what, body.toUtf8().constData());
    std::abort();
}

// Children of a container lie back to back from `from` to `to`.
void checkChildren(const QString& body, const AstNode& node, qsizetype from, qsizetype to) {
    qsizetype at = from;
    for (const AstNode& child : node.children) {
        if (child.start != at || child.end < child.start || child.end > body.size()) {
            fail(body, "child out of place");
        }
        switch (child.kind) {
            case AstNode::Kind::Text:
                if (child.text != body.mid(child.start, child.end - child.start)) {
                    fail(body, "text node does not hold its body text");
                }
                break;
            case AstNode::Kind::Italic:
                checkChildren(body, child, child.start + 1, child.end - 1);
                break;
            case AstNode::Kind::Bold:
                checkChildren(body, child, child.start + 2, child.end - 2);
                break;
            case AstNode::Kind::Root:
                fail(body, "nested root");
            default:
                if (!child.children.empty()) {
                    fail(body, "leaf with children");
                }
        }
        at = child.end;
    }
    if (at != to) {
        fail(body, "children do not fill their container");
    }
}

QString outcome(const AstNode& root) {
    return treetext::detailed(root);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString body = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString actual;
    bool parsed = false;
    try {
        const AstNode root = TextParser(body).parse();
        parsed = true;
        if (root.start != 0 || root.end != 0 || !root.text.isEmpty()) {
            fail(body, "root fields");
        }
        checkChildren(body, root, 0, body.size());
        actual = outcome(root);
    } catch (const ParseException& e) {
        if (!body.endsWith(e.found())) {
            fail(body, "exception's rest is not the body's end");
        }
        actual = QLatin1String("raises ") + e.message();
    }

    const RichText rich = TextCompiler(body).buildRichText();
    if (rich.shownText().size() != body.size() || rich.actualText() != body) {
        fail(body, "rendered text does not stand for the body");
    }
    if (!parsed && (rich.runs.size() != 1 || rich.runs.first().text != body)) {
        fail(body, "unparsable body not shown as plain text");
    }

    if (size <= 600) {
        QString expected;
        try {
            expected = outcome(reference::ReferenceParser(body).parse());
        } catch (const ParseException& e) {
            expected = QLatin1String("raises ") + e.message();
        }
        if (expected != actual) {
            std::fprintf(stderr, "reference: %s\nparser:    %s\n", expected.toUtf8().constData(),
                         actual.toUtf8().constData());
            fail(body, "parser and reference parser disagree");
        }
    }
    return 0;
}
