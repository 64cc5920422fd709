#pragma once

class PreferenceStore;

// Creates the process-wide cloud backup service over the database object's file, registers it,
// shows its failures as error messages and hands it to the views (CloudBackup). The cloud
// container is a folder in the data folder where the platform has none of its own.
void registerSyncService(PreferenceStore& preferences);
