/*
 * Exposes the platform switches to QML as one singleton: seven read-only properties declared
 * CONSTANT, so bindings read them once, plus a method giving grid columns for a width.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

// The platform switches for the views (QML name FeatureToggle).
class PlatformSwitches : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(FeatureToggle)
    QML_SINGLETON
    Q_PROPERTY(bool isAndroid READ isAndroid CONSTANT)
    Q_PROPERTY(bool isApple READ isApple CONSTANT)
    Q_PROPERTY(bool isDesktop READ isDesktop CONSTANT)
    Q_PROPERTY(bool isMobile READ isMobile CONSTANT)
    Q_PROPERTY(bool isWindows READ isWindows CONSTANT)
    Q_PROPERTY(bool isLargeScreen READ isLargeScreen CONSTANT)
    Q_PROPERTY(bool allowSelfUpgrade READ allowSelfUpgrade CONSTANT)
public:
    // A default-constructible constructor lets the QML engine create the singleton itself.
    explicit PlatformSwitches(QObject* parent = nullptr) : QObject(parent) {}

    bool isAndroid() const;
    bool isApple() const;
    bool isDesktop() const;
    bool isMobile() const;
    bool isWindows() const;
    bool isLargeScreen() const;
    bool allowSelfUpgrade() const;

    Q_INVOKABLE int columnsOfScreen(double width) const;
};
