/*
 * Fills the service registry for the Quick Test runner once the application exists: the data
 * folder is pointed at the temporary folder, then preferences, the database, the repositories and
 * the formula typesetter are registered, then the editor factories and routes, plus a
 * "/test_screen" route. When the QML engine exists it gets the qrc import path and TestData as a
 * context property.
 */
#include "QuickTestSupport.h"

#include "app/AppRoutes.h"
#include "app/PreferenceDraftStorage.h"
#include "editor/EditorFactories.h"
#include "formula/FormulaTypesetter.h"
#include "shell/DataDirectory.h"
#include "shell/Router.h"
#include "store/ProjectRepository.h"
#include "store/TrashRepository.h"

#include <QQmlContext>
#include <QQmlEngine>

void QuickTestSetup::applicationAvailable() {
    DataDirectory::set(m_dir.path());
    auto& registry = ServiceRegistry::instance();
    auto preferences = registry.putPermanent(
        std::make_shared<PreferenceStore>(DataDirectory::filePath("preferences.json")));
    // Static, so it outlives this call while the repository built on it stays registered.
    static PreferenceDraftStorage drafts(*preferences);
    registry.putPermanentUnowned(MyDatabase::instance());
    registry.putPermanent(std::make_shared<MetaCardRepository>(MyDatabase::instance(), drafts));
    registry.putPermanent(std::make_shared<ProjectRepository>(MyDatabase::instance()));
    registry.putPermanent(std::make_shared<TrashRepository>(MyDatabase::instance()));
    registry.putPermanent(std::shared_ptr<FormulaTypesetter>(
        new FormulaTypesetter(DataDirectory::filePath("formula-cache"))));
    registerEditorFactories();
    registerAppRoutes();
    Router::registerRoute(
        "/test_screen",
        QUrl::fromLocalFile(QStringLiteral(CARDLOOM_TEST_SUPPORT_DIR) + "/TestScreen.qml"),
        [](const QVariant&) { return new QObject; });
}

void QuickTestSetup::qmlEngineAvailable(QQmlEngine* engine) {
    engine->addImportPath("qrc:/");
    engine->rootContext()->setContextProperty("TestData", &m_data);
}
