#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>

#include <memory>

class EditedCardController;

// Gives one relation row of the edit screen (parents or tags) its own input controller, made
// through the service registry when the row is built and released with the row.
class RelationInputBinding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Kind kind READ kind WRITE setKind NOTIFY controllerChanged)
    Q_PROPERTY(QObject* card READ card WRITE setCard NOTIFY controllerChanged)
    Q_PROPERTY(QObject* controller READ controller NOTIFY controllerChanged)
public:
    enum Kind { Parents, Tags };
    Q_ENUM(Kind)

    explicit RelationInputBinding(QObject* parent = nullptr);
    ~RelationInputBinding() override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind);
    QObject* card() const;
    void setCard(QObject* card);
    QObject* controller() const { return m_controller.get(); }

signals:
    void controllerChanged();

private:
    void rebuild();
    void release();

    Kind m_kind = Parents;
    QPointer<EditedCardController> m_card;
    std::shared_ptr<QObject> m_controller;
};
