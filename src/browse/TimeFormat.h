#pragma once

#include <QtQml/qqmlregistration.h>
#include <QDateTime>
#include <QObject>

// The short times shown on card tiles, for the views.
class TimeFormat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TimeFormat(QObject* parent = nullptr) : QObject(parent) {}

    // "03-05 14:07", or with the year "24-03-05 14:07"; empty for an invalid time.
    Q_INVOKABLE QString humanizedTime(const QDateTime& time, bool withYear = false) const;
};
