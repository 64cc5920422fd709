#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

class SyncService;

// The WebDAV form of the cloud backup screen: host, account and password with their
// validation, the button that saves and tests them, and its label, which follows the status.
// Editing a field clears the status, which enables the button again.
class WebdavController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString host READ host WRITE setHost NOTIFY fieldsChanged)
    Q_PROPERTY(QString account READ account WRITE setAccount NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    // The texts are keys of the translation table, which the view translates.
    // "This field cant be empty" under a field left empty, after a try to save.
    Q_PROPERTY(QString accountError READ accountError NOTIFY errorsChanged)
    Q_PROPERTY(QString passwordError READ passwordError NOTIFY errorsChanged)
    // The host is a plain "http" address of another machine: the password would travel in
    // clear text.
    Q_PROPERTY(bool insecureHost READ insecureHost NOTIFY fieldsChanged)
    Q_PROPERTY(QString buttonLabel READ buttonLabel NOTIFY statusChanged)
    Q_PROPERTY(bool buttonEnabled READ buttonEnabled NOTIFY statusChanged)
    Q_PROPERTY(bool formEnabled READ formEnabled NOTIFY statusChanged)
    Q_PROPERTY(QString folderSuffix READ folderSuffix CONSTANT)
    Q_PROPERTY(QString nutstoreHelpUrl READ nutstoreHelpUrl CONSTANT)
public:
    static constexpr const char* kEmptyFieldMessage = "This field cant be empty";
    static constexpr const char* kNutstoreHelpUrl = "https://help.jianguoyun.com/?p=2064";

    explicit WebdavController(QObject* parent = nullptr);

    QString host() const { return m_host; }
    QString account() const { return m_account; }
    QString password() const { return m_password; }
    void setHost(const QString& value);
    void setAccount(const QString& value);
    void setPassword(const QString& value);
    QString accountError() const { return m_accountError; }
    QString passwordError() const { return m_passwordError; }
    bool insecureHost() const;
    QString buttonLabel() const;
    bool buttonEnabled() const;
    bool formEnabled() const;
    QString folderSuffix() const;
    QString nutstoreHelpUrl() const { return QString::fromLatin1(kNutstoreHelpUrl); }

    // Fills the fields from the saved settings (the password once the secret store answers).
    Q_INVOKABLE void load();
    // Shows the messages under the empty fields; true when every field is valid.
    Q_INVOKABLE bool validate();
    // "Save and connect": validates, saves the trimmed settings and tests them; on success the
    // service starts, an upload is asked for and the fields lose the focus.
    Q_INVOKABLE void saveAndConnect();

signals:
    void fieldsChanged();
    void errorsChanged();
    void statusChanged();
    void unfocusForm();

private:
    void edited();
    QCoro::Task<void> loadSaved();
    QCoro::Task<void> save();

    SyncService* m_service;
    QString m_host;
    QString m_account;
    QString m_password;
    QString m_accountError;
    QString m_passwordError;
    bool m_filling = false;
};
