/*
 * Wires the card editor into the process-wide service registry. Row controllers are built by
 * factories that the registry calls. The edited card controller is built over the registered
 * repository and database, given the tag check, and then opened.
 */
#include "editor/EditorFactories.h"

#include "editor/EditedCardController.h"
#include "editor/FromCardsInputController.h"
#include "editor/TagInputController.h"
#include "model/GlobalState.h"
#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"
#include "store/MyDatabase.h"

void registerEditorFactories() {
    auto& registry = ServiceRegistry::instance();
    registry.putFactory<FromCardsInputController>([] {
        // The repository is permanent, so the reference outlives every row controller.
        return std::make_shared<FromCardsInputController>(
            *ServiceRegistry::instance().find<MetaCardRepository>());
    });
    registry.putFactory<TagInputController>([] { return std::make_shared<TagInputController>(); });
}

std::unique_ptr<EditedCardController> createEditedCardController(EditScreenArguments arguments,
                                                                 QObject* parent) {
    auto& registry = ServiceRegistry::instance();
    auto controller = std::make_unique<EditedCardController>(std::move(arguments),
                                                             *registry.find<MetaCardRepository>(),
                                                             *registry.find<MyDatabase>(), parent);
    // Suggestions name only tags some card still carries, as the tags tab lists them.
    if (GlobalState::hasTags()) {
        // The lambda reads GlobalState::tags() each time it is called, so the check follows tags
        // added or removed after the screen opened. When hasTags() is false, no check is set and
        // suggestions are not filtered.
        controller->setKnownTagNames([] {
            QStringList names;
            names.reserve(GlobalState::tags().size());
            for (const Tag& tag : GlobalState::tags()) {
                names.append(tag.name);
            }
            return names;
        });
    }
    // Runs last, so the opening already has the tag check in place.
    controller->onInit();
    return controller;
}
