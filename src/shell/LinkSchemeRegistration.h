#pragma once

#include <QString>

// Registration of the "cardloom" link scheme for the current user, so that opening a
// cardloom:// link starts the program with the link as its first argument. Only Windows needs
// this at run time (elsewhere the scheme is declared by the package); the values go through a
// writer so they can be checked on any platform.
class RegistryWriter {
public:
    virtual ~RegistryWriter() = default;
    // Writes a string value under HKEY_CURRENT_USER\<keyPath>; an empty name is the default value.
    virtual void writeString(const QString& keyPath, const QString& name, const QString& value) = 0;
};

namespace LinkSchemeRegistration {

inline constexpr const char* kScheme = "cardloom";

// Writes the scheme's values for the program at `executablePath`.
void registerScheme(RegistryWriter& writer, const QString& executablePath);

// At start-up: on Windows writes the values into the registry; elsewhere does nothing.
// Returns whether anything was written.
bool registerAtStartup(const QString& executablePath);

}  // namespace LinkSchemeRegistration
