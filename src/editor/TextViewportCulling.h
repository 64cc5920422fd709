#pragma once

#include <QQuickItem>
#include <QTextDocument>

// Lets a TextEdit (or TextArea) with a long text build scene nodes only for the lines in view.
//
// Qt Quick's TextEdit can draw just the part of its text that its viewport shows
// (QQuickItem::ItemObservesViewport), but turns that on only when its text property is set to
// a long text. A text that reaches the field through its document, as the card body does
// change by change, never trips it, and then every frame that follows a change rebuilds the
// glyph nodes of the whole text: with a 200 KB body that is most of a keystroke's cost. This
// makes the same choice from the document's length, and keeps it as the text grows or shrinks.
class TextViewportCulling {
public:
    // Above this many characters only the lines in view are built (Qt's own threshold).
    static constexpr int kLargeText = 10000;

    // Turns culling of `area` on or off for the length of `document`; a change of the choice
    // builds the nodes again.
    static void follow(QQuickItem* area, const QTextDocument& document);
    // Asks again for the moves of the area's viewport, as after the area (or an item above it)
    // was put into another parent or window: the request is made along the items above the
    // area at the time it is made.
    static void rearm(QQuickItem* area);
    static bool isCulling(const QQuickItem* area);
};

inline void TextViewportCulling::follow(QQuickItem* area, const QTextDocument& document) {
    if (!area) {
        return;
    }
    const bool large = document.characterCount() > kLargeText;
    if (large == isCulling(area)) {
        return;
    }
    area->setFlag(QQuickItem::ItemObservesViewport, large);
    // The nodes built so far cover the whole text (short) or the part in view (long). Going
    // long, marking them all changed builds just those in view again, without a new layout.
    // Going short, the nodes above the view were never built: the text is laid out and built
    // again from its start, which is quick for a short text. Both are slots of the TextEdit
    // that are not part of its QML interface; they run once the change being reported is done.
    QMetaObject::invokeMethod(area, large ? "updateWholeDocument" : "q_invalidate",
                              Qt::QueuedConnection);
}

inline void TextViewportCulling::rearm(QQuickItem* area) {
    if (!area || !isCulling(area)) {
        return;
    }
    area->setFlag(QQuickItem::ItemObservesViewport, false);
    area->setFlag(QQuickItem::ItemObservesViewport, true);
    QMetaObject::invokeMethod(area, "updateWholeDocument", Qt::QueuedConnection);
}

inline bool TextViewportCulling::isCulling(const QQuickItem* area) {
    return area && area->flags().testFlag(QQuickItem::ItemObservesViewport);
}
