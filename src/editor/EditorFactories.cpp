#include "editor/EditorFactories.h"

#include "editor/FromCardsInputController.h"
#include "editor/TagInputController.h"
#include "shell/ServiceRegistry.h"
#include "store/MetaCardRepository.h"

void registerEditorFactories() {
    auto& registry = ServiceRegistry::instance();
    registry.putFactory<FromCardsInputController>([] {
        auto& registry = ServiceRegistry::instance();
        // The repository is permanent, so the reference outlives every row controller.
        return std::make_shared<FromCardsInputController>(*registry.find<MetaCardRepository>());
    });
    registry.putFactory<TagInputController>([] { return std::make_shared<TagInputController>(); });
}
