#include "editor/BodyFieldLink.h"

#include "editor/TextDiff.h"
#include "editor/TextLineHeight.h"
#include "editor/TextViewportCulling.h"

#include <QQuickWindow>
#include <QTextDocument>

BodyFieldLink::BodyFieldLink(QObject* parent) : QObject(parent) {}

BodyFieldLink::~BodyFieldLink() = default;

void BodyFieldLink::setTextArea(QQuickItem* area) {
    if (m_textArea == area) {
        return;
    }
    for (const QMetaObject::Connection& c : std::as_const(m_areaConnections)) {
        disconnect(c);
    }
    m_areaConnections.clear();
    m_textArea = area;
    if (area) {
        m_areaConnections << connect(area, SIGNAL(textChanged()), this, SLOT(fieldTextChanged()));
        for (const char* signal : {SIGNAL(cursorPositionChanged()), SIGNAL(selectionStartChanged()),
                                   SIGNAL(selectionEndChanged()), SIGNAL(preeditTextChanged())}) {
            m_areaConnections << connect(area, signal, this, SLOT(fieldSelectionChanged()));
        }
        // A field that shows part of a long body follows the moves of its view from the items
        // above it in its window.
        m_areaConnections << connect(area, &QQuickItem::windowChanged, this,
                                     [this] { TextViewportCulling::rearm(m_textArea); });
    }
    attachDocument();
    emit textAreaChanged();
    applyController();
}

void BodyFieldLink::setController(ContentEditorController* controller) {
    if (m_controller == controller) {
        return;
    }
    disconnect(m_controllerConnection);
    m_controller = controller;
    if (controller) {
        m_controllerConnection = connect(controller, &ContentEditorController::valueChanged, this,
                                         &BodyFieldLink::applyController);
    }
    emit controllerChanged();
    applyController();
}

void BodyFieldLink::componentComplete() {
    m_ready = true;
    applyController();
}

void BodyFieldLink::attachDocument() {
    if (m_document) {
        disconnect(m_document, nullptr, this, nullptr);
    }
    m_document = TextLineHeight::documentOf(m_textArea);
    m_mirror.reset(m_document);
    if (m_document) {
        // Undo and redo are the controller's; the field keeps no history of its own.
        m_document->setUndoRedoEnabled(false);
        // A document reports what an edit changed only once it has a layout.
        m_document->documentLayout();
        connect(m_document, &QTextDocument::contentsChange, this, &BodyFieldLink::documentChanged);
        TextViewportCulling::follow(m_textArea, *m_document);
    }
}

void BodyFieldLink::documentChanged(int position, int removed, int added) {
    if (m_mirror.follow(position, removed, added)) {
        m_textChanged = true;
        TextViewportCulling::follow(m_textArea, *m_document);
    }
}

void BodyFieldLink::fieldTextChanged() {
    // A change of formats only (highlighting) is announced as a text change too: not typing.
    // The field announces its new cursor after the text; that reports the value again.
    const bool typed = std::exchange(m_textChanged, false);
    report(typed);
}

void BodyFieldLink::fieldSelectionChanged() {
    report(false);
}

void BodyFieldLink::reportSelection() {
    report(false);
}

BodyFieldLink::FieldValue BodyFieldLink::fieldValue() const {
    FieldValue value;
    const QString preedit = m_textArea->property("preeditText").toString();
    const int cursor = m_textArea->property("cursorPosition").toInt();
    const int start = m_textArea->property("selectionStart").toInt();
    const int end = m_textArea->property("selectionEnd").toInt();
    const QString& text = m_mirror.text();
    if (preedit.isEmpty()) {
        value.text = text;
        value.cursor = cursor;
        value.anchor = cursor == start ? end : start;
        return value;
    }
    // The pre-edit counts as composed text at the cursor, with the cursor at its end.
    value.text = text.left(cursor) + preedit + text.mid(cursor);
    value.cursor = value.anchor = cursor + int(preedit.size());
    value.composingStart = cursor;
    value.composingEnd = value.cursor;
    return value;
}

void BodyFieldLink::report(bool typed) {
    if (m_applying || !m_ready || !m_controller || !m_textArea) {
        return;
    }
    const FieldValue v = fieldValue();
    m_controller->updateFromField(v.text, v.anchor, v.cursor, v.composingStart, v.composingEnd);
    if (typed) {
        m_controller->insertRightPairOfReferenceIfPossible();
    }
}

void BodyFieldLink::applyController() {
    if (!m_controller || !m_ready || !m_textArea || !m_document) {
        return;
    }
    const TextFieldValue& wanted = m_controller->value();
    const int cursor = wanted.selection.extentOffset;
    const int anchor = wanted.selection.baseOffset;
    const FieldValue v = fieldValue();
    const bool sameText = wanted.text == v.text;
    if (sameText && (cursor < 0 || (cursor == v.cursor && anchor == v.anchor))) {
        return;
    }
    if (sameText && v.composingStart >= 0) {
        return;  // the composition in progress is the field's
    }
    m_applying = true;
    const QString& old = m_mirror.text();
    if (old != wanted.text) {
        // Only the part that differs, so the document (and its highlighting) is touched as
        // little as possible.
        const TextDiff diff = TextDiff::between(old, wanted.text);
        const int end = int(old.size() - diff.tail);
        if (end > diff.head) {
            QMetaObject::invokeMethod(m_textArea, "remove", Q_ARG(int, int(diff.head)),
                                      Q_ARG(int, end));
        }
        const QString inserted = diff.insertedOf(wanted.text);
        if (!inserted.isEmpty()) {
            QMetaObject::invokeMethod(m_textArea, "insert", Q_ARG(int, int(diff.head)),
                                      Q_ARG(QString, inserted));
        }
    }
    const qsizetype length = wanted.text.size();
    if (cursor >= 0 && anchor >= 0 && cursor <= length && anchor <= length) {
        QMetaObject::invokeMethod(m_textArea, "select", Q_ARG(int, anchor), Q_ARG(int, cursor));
    }
    m_applying = false;
    m_textChanged = false;
}
