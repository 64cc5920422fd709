/*
 * Binds one relation row to an input controller looked up in the service registry. Setting the
 * kind or the card rebuilds the binding: it releases the old controller, attaches one of the
 * matching type to the card, and emits controllerChanged. The controller is held in a shared
 * pointer, and freeing it is deferred through the event loop.
 */
#include "editor/RelationInputBinding.h"

#include "editor/EditedCardController.h"
#include "editor/FromCardsInputController.h"
#include "editor/TagInputController.h"
#include "shell/ServiceRegistry.h"

#include <QCoreApplication>
#include <QMetaObject>

RelationInputBinding::RelationInputBinding(QObject* parent) : QObject(parent) {}

RelationInputBinding::~RelationInputBinding() {
    release();
}

void RelationInputBinding::setKind(Kind kind) {
    if (m_kind != kind) {
        m_kind = kind;
        rebuild();
    }
}

QObject* RelationInputBinding::card() const {
    return m_card.data();
}

void RelationInputBinding::setCard(QObject* card) {
    auto* edited = qobject_cast<EditedCardController*>(card);
    // qobject_cast gives null for any object that is not an EditedCardController, so passing such
    // an object clears the card.
    if (m_card != edited) {
        m_card = edited;
        rebuild();
    }
}

void RelationInputBinding::rebuild() {
    release();
    // With no card the row has no controller, but controllerChanged is still emitted so the view
    // sees the null.
    if (m_card) {
        auto& registry = ServiceRegistry::instance();
        // Any kind other than Parents gets a tag controller.
        if (m_kind == Parents) {
            auto controller = registry.find<FromCardsInputController>();
            controller->attach(m_card);
            m_controller = std::move(controller);
        } else {
            auto controller = registry.find<TagInputController>();
            controller->attach(m_card);
            m_controller = std::move(controller);
        }
    }
    emit controllerChanged();
}

void RelationInputBinding::release() {
    if (!m_controller) {
        return;
    }
    // The row goes away when its card changes, which may happen inside a call of this very
    // controller (enter adds a tag): let that call return before the controller is freed.
    std::shared_ptr<QObject> controller = std::move(m_controller);
    // The queued empty lambda holds the last copy of the pointer. The controller is freed only
    // after the event loop has run and dropped it, once the current call stack has unwound.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [controller] {}, Qt::QueuedConnection);
}
