#pragma once

#include <QString>

#include <stdexcept>

// The file offered for a restore is empty or cannot be read: what a phone hands over when a
// backup is shared back into the program it came from.
class BackupToSelfException : public std::runtime_error {
public:
    BackupToSelfException();
    // The text shown to the user, in the interface's language.
    static QString message();
};
