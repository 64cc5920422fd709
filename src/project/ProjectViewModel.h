#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

class CardsOfProjectController;
class QQmlEngine;
class QJSEngine;

// "Add to project" for one card (the card view) or for every card of a list (the children and
// tag views): one dialog, shown by the application frame when this asks for it, listing the
// projects with those that already hold a single card greyed out. Also where an open folder
// screen registers its controller, so that cards added to its project show up at once.
class ProjectViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static ProjectViewModel* instance();
    static ProjectViewModel* create(QQmlEngine*, QJSEngine*);

    // Opens the dialog for these cards; nothing for no cards.
    Q_INVOKABLE void addCardsToProjectDialog(const QStringList& cardIds);
    // The dialog's entries for these cards: {id, name, enabled} per project, in the projects
    // tab's order; with exactly one card, the projects that already hold it are not enabled.
    Q_INVOKABLE QVariantList dialogEntries(const QStringList& cardIds) const;
    // Links the cards to the project (cards already in it stay as they are), says "Add
    // successfully", and reloads the project's folder screen when one is open.
    Q_INVOKABLE void addCardsToProject(const QString& projectId, const QStringList& cardIds);
    // A new project from the dialog's own field, with the projects tab's rules and messages.
    // Gives the new project's id, or "" when it was refused.
    Q_INVOKABLE QString createProject(const QString& name);

    // A name as the name fields draw it, for a label in StyledText: bold and italic spans
    // without their marks, references in `accent`, everything else escaped.
    Q_INVOKABLE QString styledName(const QString& name, const QColor& accent) const;

    void registerFolderScreen(const QString& projectId, CardsOfProjectController* controller);
    void unregisterFolderScreen(const QString& projectId, CardsOfProjectController* controller);

signals:
    // The frame shows the dialog for these cards.
    void dialogRequested(const QStringList& cardIds);

private:
    ProjectViewModel() = default;

    QHash<QString, QPointer<CardsOfProjectController>> m_folderScreens;
};
