#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A real WebDAV server on 127.0.0.1 for the tests: Apache 2.4 with mod_dav, nginx with
// dav_ext, or rclone, each on a free port with its own configuration and data in a temporary
// folder and HTTP Basic authentication. Its WebDAV root is the address path "/dav/".
class WebDavServer {
public:
    enum class Kind { Apache, Nginx, Rclone };

    static constexpr const char* kUser = "alice";
    static constexpr const char* kPassword = "c0rrect horse:battery";

    static QString nameOf(Kind kind);
    static QList<Kind> allKinds() { return {Kind::Apache, Kind::Nginx, Kind::Rclone}; }

    explicit WebDavServer(Kind kind);
    ~WebDavServer();

    Kind kind() const { return m_kind; }
    QString name() const { return nameOf(m_kind); }

    // Starts the server and waits until it answers; false (with `error()`) when it did not.
    // Starting again after a stop or a kill keeps the port and the data.
    bool start();
    // Ends the server with SIGTERM and waits for it.
    void stop();
    // Ends the server at once with SIGKILL, as a crash would.
    void kill();
    bool isRunning() const;
    QString error() const { return m_error; }

    int port() const { return m_port; }
    // "http://127.0.0.1:PORT/dav/" + `path`.
    QString address(const QString& path = {}) const;
    // The folder on disk that "/dav/" serves.
    QString dataRoot() const;

    // Requests made with curl, independent of the code under test. Paths are below "/dav/".
    int curl(const QStringList& arguments, QByteArray* output = nullptr) const;
    bool mkcol(const QString& path) const;
    bool put(const QString& path, const QString& localFile) const;
    // The names of the files (not folders) one level below `folder` ("x/y/"), as PROPFIND
    // lists them through the server.
    QStringList list(const QString& folder) const;

private:
    QStringList arguments() const;
    void writeConfiguration();

    Kind m_kind;
    QTemporaryDir m_dir;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
    QString m_error;
};

// Another local peer for the tests (stalling_server.py): "slow" forwards to a server while
// holding back every answer, "silent" never answers, "redirect" answers every request with a
// redirect.
class StallingServer {
public:
    static std::unique_ptr<StallingServer> slow(int targetPort, double seconds);
    static std::unique_ptr<StallingServer> silent();
    static std::unique_ptr<StallingServer> redirect(const QString& location);
    ~StallingServer();

    int port() const { return m_port; }
    QString address(const QString& path = {}) const;
    // How often an answer was held back so far.
    int heldCount();

private:
    StallingServer() = default;
    bool start(const QStringList& arguments);

    int m_port = 0;
    QProcess m_process;
    int m_held = 0;
};
