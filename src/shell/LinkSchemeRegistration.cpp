/*
 * Writes the link scheme's values through a RegistryWriter; at start-up, Windows builds use a
 * writer backed by QSettings' native registry format, and other builds write nothing.
 */
#include "shell/LinkSchemeRegistration.h"

#include "shell/FeatureToggle.h"

#include <QDir>
#include <QSettings>

namespace LinkSchemeRegistration {

void registerScheme(RegistryWriter& writer, const QString& executablePath) {
    const QString key = QStringLiteral("Software\\Classes\\") + QLatin1String(kScheme);
    // An empty "URL Protocol" value under the scheme key is what marks the key as a link handler.
    writer.writeString(key, QStringLiteral("URL Protocol"), QString());
    // For C:/Apps/cardloom.exe the command becomes "C:\Apps\cardloom.exe" "%1", with the opened
    // link in place of %1.
    writer.writeString(
        key + QStringLiteral("\\shell\\open\\command"), QString(),
        u'"' + QDir::toNativeSeparators(executablePath) + QStringLiteral("\" \"%1\""));
}

#ifdef Q_OS_WIN
namespace {
class WindowsRegistryWriter : public RegistryWriter {
public:
    void writeString(const QString& keyPath, const QString& name, const QString& value) override {
        QSettings settings(QStringLiteral("HKEY_CURRENT_USER\\") + keyPath,
                           QSettings::NativeFormat);
        // QSettings names a registry key's default value "Default", so an empty name is mapped to
        // it.
        settings.setValue(name.isEmpty() ? QStringLiteral("Default") : name, value);
    }
};
}  // namespace
#endif

bool registerAtStartup(const QString& executablePath) {
#ifdef Q_OS_WIN
    // The run-time platform is checked too, so a test that forces another platform skips the
    // registry.
    if (FeatureToggle::isWindows()) {
        WindowsRegistryWriter writer;
        registerScheme(writer, executablePath);
        return true;
    }
#else
    Q_UNUSED(executablePath);
#endif
    return false;
}

}  // namespace LinkSchemeRegistration
