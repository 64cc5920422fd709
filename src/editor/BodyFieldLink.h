#pragma once

#include "editor/ContentEditorController.h"
#include "editor/DocumentTextMirror.h"

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQuickItem>

class QTextDocument;

// Keeps the body field (a TextArea) and its content editor controller showing the same value.
// The field's changes reach the controller as they happen: its text (with the input method's
// pre-edit as composed text at the cursor, the cursor at its end), selection and composing
// range; after a change made by typing the controller closes a typed "[[". The controller's own
// changes (commands, undo, a chosen suggestion) are written back into the field, changing only
// the part of the text that differs.
//
// The field's text is followed change by change (DocumentTextMirror) rather than read whole: a
// keystroke in a long body costs the length of the change. The field's own undo history is
// switched off: undo and redo are the controller's.
//
// QML: BodyFieldLink { textArea: area; controller: root.controller }
class BodyFieldLink : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem* textArea READ textArea WRITE setTextArea NOTIFY textAreaChanged)
    Q_PROPERTY(ContentEditorController* controller READ controller WRITE setController NOTIFY
                   controllerChanged)
public:
    explicit BodyFieldLink(QObject* parent = nullptr);
    ~BodyFieldLink() override;

    QQuickItem* textArea() const { return m_textArea; }
    void setTextArea(QQuickItem* area);
    ContentEditorController* controller() const { return m_controller; }
    void setController(ContentEditorController* controller);

    // Tells the controller where the field's cursor and selection are now (the field got the
    // focus, say).
    Q_INVOKABLE void reportSelection();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void textAreaChanged();
    void controllerChanged();

private slots:
    void documentChanged(int position, int removed, int added);
    void fieldTextChanged();
    void fieldSelectionChanged();
    void applyController();

private:
    struct FieldValue {
        QString text;
        int anchor = -1;
        int cursor = -1;
        int composingStart = -1;
        int composingEnd = -1;
    };
    FieldValue fieldValue() const;
    void report(bool typed);
    void attachDocument();

    QPointer<QQuickItem> m_textArea;
    QPointer<ContentEditorController> m_controller;
    QPointer<QTextDocument> m_document;
    DocumentTextMirror m_mirror;
    QList<QMetaObject::Connection> m_areaConnections;
    QMetaObject::Connection m_controllerConnection;
    bool m_ready = false;
    // The controller's value is being written into the field: its changes are not reported.
    bool m_applying = false;
    // The field's text changed since its last report.
    bool m_textChanged = false;
};
