#pragma once

#include "editor/EditScreenArguments.h"

#include <QObject>

#include <memory>

class EditedCardController;

// Registers the factories of the relation input controllers (a new one at every lookup) in the
// process-wide service registry. Needs MetaCardRepository registered first.
void registerEditorFactories();

// A new edited card controller over the registered card repository and database, opened
// (onInit has run). The edit screen makes one each time it opens.
std::unique_ptr<EditedCardController> createEditedCardController(EditScreenArguments arguments,
                                                                 QObject* parent = nullptr);
