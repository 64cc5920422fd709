#pragma once

#include <QObject>

// An observable integer raised by one after each change it stands for; views re-read their
// data when it changes.
class ChangeCounter : public QObject {
    Q_OBJECT
    Q_PROPERTY(int value READ value NOTIFY valueChanged)

public:
    using QObject::QObject;
    int value() const { return m_value; }
    void increment() { emit valueChanged(++m_value); }

signals:
    void valueChanged(int value);

private:
    int m_value = 0;
};
