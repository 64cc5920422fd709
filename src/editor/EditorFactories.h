#pragma once

// Registers the factories of the relation input controllers (a new one at every lookup) in the
// process-wide service registry. Needs MetaCardRepository registered first.
void registerEditorFactories();
