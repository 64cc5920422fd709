#pragma once

#include "editor/ContentEditorController.h"
#include "editor/SuggestionsManager.h"

#include <QtQml/qqmlregistration.h>

// The card editor's controllers as QML types, so views can declare properties of their types.
// They are made in C++ (by the edited card controller), never in QML.

struct ContentEditorControllerForeign {
    Q_GADGET
    QML_FOREIGN(ContentEditorController)
    QML_NAMED_ELEMENT(ContentEditorController)
    QML_UNCREATABLE("Made by the edited card controller")
};

struct SuggestionsManagerForeign {
    Q_GADGET
    QML_FOREIGN(SuggestionsManager)
    QML_NAMED_ELEMENT(SuggestionsManager)
    QML_UNCREATABLE("Made by the content editor controller")
};
