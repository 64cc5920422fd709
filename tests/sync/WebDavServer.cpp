#include "WebDavServer.h"

#include "SyncTestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QXmlStreamReader>

#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <csignal>

namespace {

// Bounds both the process start and the wait for the port to accept connections, here and in
// StallingServer::start.
constexpr int kStartTimeoutMs = 15000;

bool answers(int port) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    return socket.waitForConnected(200);
}

// Polls every 30 ms for up to 15 s, but returns false as soon as the process has exited, so a
// server that dies on a bad configuration fails at once instead of after the full timeout.
bool waitUntilAnswering(int port, QProcess& process) {
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!deadline.hasExpired()) {
        if (process.state() == QProcess::NotRunning) {
            return false;
        }
        if (answers(port)) {
            return true;
        }
        QThread::msleep(30);
    }
    return false;
}

// A server ends with the test, even when the test crashes.
void endWithParent(QProcess& process) {
    // The modifier runs in the child before exec; PR_SET_PDEATHSIG has the kernel send it SIGTERM
    // when its parent goes away.
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
}

bool writeText(const QString& path, const QString& text) {
    QFile file(path);
    // Truncates any earlier content; an empty text gives an empty file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// Apache refuses to run as root: it serves as www-data, which must own what it writes to.
void giveToWebUser(const QString& path) {
    // Only a root process needs this; a normal user already owns the folders it created, and
    // without a www-data account nothing changes.
    if (geteuid() != 0) {
        return;
    }
    const passwd* user = getpwnam("www-data");
    if (!user) {
        return;
    }
    QProcess::execute(QStringLiteral("chown"),
                      {QStringLiteral("-R"), QStringLiteral("www-data:www-data"), path});
}

}  // namespace

// The trailing empty return is reached only for a value outside the three enumerators.
QString WebDavServer::nameOf(Kind kind) {
    switch (kind) {
        case Kind::Apache:
            return QStringLiteral("apache");
        case Kind::Nginx:
            return QStringLiteral("nginx");
        case Kind::Rclone:
            return QStringLiteral("rclone");
    }
    return {};
}

WebDavServer::WebDavServer(Kind kind) : m_kind(kind) {
    // "data" is the served root, "lock" holds Apache's DavLockDB and "logs" its pid and error log;
    // nginx also writes its error log there.
    QDir(m_dir.path()).mkpath(QStringLiteral("data"));
    QDir(m_dir.path()).mkpath(QStringLiteral("lock"));
    QDir(m_dir.path()).mkpath(QStringLiteral("logs"));
    // Opens the temporary folder to group and others (0755), since QTemporaryDir creates it
    // owner-only and a server running as www-data must be able to traverse it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
    // The port goes into the configuration written next and into every address, so it stays fixed
    // for the object's life and each restart reuses it.
    m_port = SyncTestSupport::freeLocalPort();
    writeConfiguration();
}

WebDavServer::~WebDavServer() {
    stop();
}

QString WebDavServer::dataRoot() const {
    return m_dir.filePath(QStringLiteral("data"));
}

QString WebDavServer::address(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/dav/%2").arg(m_port).arg(path);
}

void WebDavServer::writeConfiguration() {
    const QString dir = m_dir.path();
    // rclone gets everything on its command line; the empty file passed as --config keeps it from
    // reading a user configuration.
    if (m_kind == Kind::Rclone) {
        writeText(m_dir.filePath(QStringLiteral("none.conf")), QString());
        return;
    }
    // -c creates or overwrites the password file and -b takes the password from the arguments;
    // Apache and nginx both check Basic authentication against it.
    QProcess::execute(QStringLiteral("htpasswd"),
                      {QStringLiteral("-bc"), m_dir.filePath(QStringLiteral("htpasswd")),
                       QLatin1String(kUser), QLatin1String(kPassword)});
    if (m_kind == Kind::Apache) {
        const QString modules = QStringLiteral("/usr/lib/apache2/modules/");
        QString conf;
        conf += QStringLiteral("ServerRoot %1\nListen 127.0.0.1:%2\nServerName 127.0.0.1\n")
                    .arg(dir)
                    .arg(m_port);
        conf += QStringLiteral("PidFile %1/logs/httpd.pid\nErrorLog %1/logs/error.log\n").arg(dir);
        // Each module is loaded by path, for example "mod_dav.so" from "dav"; dav and dav_fs serve
        // the folder, the auth modules check the password file.
        for (const char* module : {"mpm_event", "authz_core", "authz_user", "authn_core",
                                   "authn_file", "auth_basic", "alias", "dav", "dav_fs"}) {
            conf += QStringLiteral("LoadModule %1_module %2mod_%1.so\n")
                        .arg(QLatin1String(module), modules);
        }
        // As root Apache must be told which user to switch to; otherwise it keeps the current one.
        if (geteuid() == 0) {
            conf += QStringLiteral("User www-data\nGroup www-data\n");
        }
        // Aliasing /dav onto the data folder gives the same URL shape that address() builds for
        // every kind.
        conf += QStringLiteral(
                    "DavLockDB %1/lock/DavLock\nAlias /dav %1/data\n<Directory %1/data>\n"
                    "  Dav On\n  AuthType Basic\n  AuthName dav\n"
                    "  AuthUserFile %1/htpasswd\n  Require valid-user\n</Directory>\n")
                    .arg(dir);
        writeText(m_dir.filePath(QStringLiteral("httpd.conf")), conf);
        giveToWebUser(m_dir.filePath(QStringLiteral("data")));
        giveToWebUser(m_dir.filePath(QStringLiteral("lock")));
        giveToWebUser(m_dir.filePath(QStringLiteral("logs")));
        return;
    }
    // The nginx configuration keeps all temporary paths inside the folder, takes PROPFIND and
    // OPTIONS from the dav_ext module, and lifts the body size limit with client_max_body_size 0
    // so large uploads pass.
    QString conf;
    conf += QStringLiteral("daemon off;\nworker_processes 1;\npid %1/nginx.pid;\n").arg(dir);
    conf += QStringLiteral(
        "load_module /usr/lib/nginx/modules/ngx_http_dav_ext_module.so;\n"
        "events { worker_connections 64; }\n");
    conf += QStringLiteral(
                "http {\n  access_log off;\n  client_body_temp_path %1/body;\n"
                "  proxy_temp_path %1/proxy;\n  fastcgi_temp_path %1/fastcgi;\n"
                "  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                "  server {\n    listen 127.0.0.1:%2;\n    location /dav/ {\n"
                "      alias %1/data/;\n      dav_methods PUT DELETE MKCOL COPY MOVE;\n"
                "      dav_ext_methods PROPFIND OPTIONS;\n"
                "      dav_access user:rw group:rw all:r;\n      client_max_body_size 0;\n"
                "      auth_basic dav;\n      auth_basic_user_file %1/htpasswd;\n"
                "    }\n  }\n}\n")
                .arg(dir)
                .arg(m_port);
    writeText(m_dir.filePath(QStringLiteral("nginx.conf")), conf);
}

// The first element is the program, which start() takes off; Apache -X and nginx's "master_process
// off" keep a single foreground process, and rclone's one-second directory cache lets changes to
// the data folder show up quickly.
QStringList WebDavServer::arguments() const {
    const QString dir = m_dir.path();
    switch (m_kind) {
        case Kind::Apache:
            return {QStringLiteral("/usr/sbin/apache2"), QStringLiteral("-f"),
                    m_dir.filePath(QStringLiteral("httpd.conf")), QStringLiteral("-X")};
        case Kind::Nginx:
            return {QStringLiteral("/usr/sbin/nginx"),
                    QStringLiteral("-e"),
                    m_dir.filePath(QStringLiteral("logs/error.log")),
                    QStringLiteral("-p"),
                    dir,
                    QStringLiteral("-c"),
                    m_dir.filePath(QStringLiteral("nginx.conf")),
                    QStringLiteral("-g"),
                    QStringLiteral("master_process off;")};
        case Kind::Rclone:
            return {QStringLiteral("rclone"),           QStringLiteral("serve"),
                    QStringLiteral("webdav"),           dataRoot(),
                    QStringLiteral("--config"),         m_dir.filePath(QStringLiteral("none.conf")),
                    QStringLiteral("--addr"),           QStringLiteral("127.0.0.1:%1").arg(m_port),
                    QStringLiteral("--baseurl"),        QStringLiteral("/dav"),
                    QStringLiteral("--user"),           QLatin1String(kUser),
                    QStringLiteral("--pass"),           QLatin1String(kPassword),
                    QStringLiteral("--dir-cache-time"), QStringLiteral("1s")};
    }
    return {};
}

bool WebDavServer::start() {
    // Restarting replaces any running process, and clearing the error keeps an earlier failure
    // from being reported again.
    stop();
    m_error.clear();
    // nginx does not create these temporary folders itself, so they must exist before it starts.
    if (m_kind == Kind::Nginx) {
        for (const char* temp : {"body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
            QDir(m_dir.path()).mkpath(QLatin1String(temp));
        }
    }
    m_process = std::make_unique<QProcess>();
    // Merged channels let the failure path read both standard output and standard error with one
    // readAll.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    endWithParent(*m_process);
    QStringList args = arguments();
    const QString program = args.takeFirst();
    m_process->start(program, args);
    // A started process may still not be listening, so both waits are needed; a configuration
    // error ends the process and the second wait returns false at once.
    if (!m_process->waitForStarted(kStartTimeoutMs) || !waitUntilAnswering(m_port, *m_process)) {
        m_process->kill();
        m_process->waitForFinished(5000);
        // The message joins the process output with the error log file; rclone writes no such
        // file, so only its output appears.
        m_error = QStringLiteral("%1 did not start: %2").arg(name(), m_process->readAll());
        QFile log(m_dir.filePath(QStringLiteral("logs/error.log")));
        if (log.open(QIODevice::ReadOnly)) {
            m_error += QString::fromUtf8(log.readAll());
        }
        m_process.reset();
        return false;
    }
    return true;
}

void WebDavServer::stop() {
    if (!m_process) {
        return;
    }
    // SIGTERM first for an orderly end, SIGKILL only if it has not finished within 10 s.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(10000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

// Unlike stop(), ends the process with SIGKILL straight away, with no orderly step.
void WebDavServer::kill() {
    if (!m_process) {
        return;
    }
    m_process->kill();
    m_process->waitForFinished(5000);
    m_process.reset();
}

bool WebDavServer::isRunning() const {
    return m_process && m_process->state() == QProcess::Running;
}

// -w appends a newline and the status code after the body, so the last line is the status; for
// example "abc\n404" gives status 404 and output "abc". A failed connection prints 000, which
// reads as 0; "-o -" sends the body to standard output unless the caller names its own file.
int WebDavServer::curl(const QStringList& arguments, QByteArray* output) const {
    QProcess process;
    QStringList args = {QStringLiteral("-s"), QStringLiteral("-w"),
                        QStringLiteral("\n%{http_code}"), QStringLiteral("-u"),
                        QLatin1String(kUser) + u':' + QLatin1String(kPassword)};
    if (!arguments.contains(QStringLiteral("-o"))) {
        args += {QStringLiteral("-o"), QStringLiteral("-")};
    }
    args += arguments;
    process.start(QStringLiteral("curl"), args);
    process.waitForFinished(60000);
    QByteArray out = process.readAllStandardOutput();
    const qsizetype lastLine = out.lastIndexOf('\n');
    const int status = out.mid(lastLine + 1).trimmed().toInt();
    if (output) {
        *output = out.left(lastLine);
    }
    return status;
}

bool WebDavServer::mkcol(const QString& path) const {
    const int status = curl({QStringLiteral("-X"), QStringLiteral("MKCOL"), address(path)});
    // 405 answers a MKCOL on a folder that already exists, so calling this twice still counts as
    // success.
    return status == 201 || status == 405;
}

bool WebDavServer::put(const QString& path, const QString& localFile) const {
    const int status = curl({QStringLiteral("-T"), localFile, address(path)});
    // 201 for a new file, 200 or 204 when an existing one is replaced.
    return status == 200 || status == 201 || status == 204;
}

QStringList WebDavServer::list(const QString& folder) const {
    QByteArray body;
    const int status = curl({QStringLiteral("-X"), QStringLiteral("PROPFIND"), QStringLiteral("-H"),
                             QStringLiteral("Depth: 1"), address(folder)},
                            &body);
    // A failure comes back as a single pseudo-name such as "<PROPFIND answered 404>", which
    // SyncTest::copies checks for.
    if (status != 207) {
        return {QStringLiteral("<PROPFIND answered %1>").arg(status)};
    }
    // A deliberately simple reading of the answer: every href that does not end in "/".
    QStringList names;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"href" &&
            xml.namespaceUri() == u"DAV:") {
            // For example "/dav/q1/cardloom/a%20b.db" decodes and keeps "a b.db"; folder entries,
            // including the listed folder itself, end in '/' and are skipped.
            const QString href = QUrl::fromPercentEncoding(xml.readElementText().toUtf8());
            if (!href.endsWith(u'/')) {
                names.append(href.mid(href.lastIndexOf(u'/') + 1));
            }
        }
    }
    names.sort();
    return names;
}

// ---- StallingServer ------------------------------------------------------------------------

std::unique_ptr<StallingServer> StallingServer::slow(int targetPort, double seconds) {
    // Returns null when the script does not start or does not report readiness.
    std::unique_ptr<StallingServer> server(new StallingServer);
    if (!server->start(
            {QStringLiteral("slow"), QString::number(targetPort), QString::number(seconds)})) {
        return nullptr;
    }
    return server;
}

std::unique_ptr<StallingServer> StallingServer::silent() {
    std::unique_ptr<StallingServer> server(new StallingServer);
    if (!server->start({QStringLiteral("silent")})) {
        return nullptr;
    }
    return server;
}

std::unique_ptr<StallingServer> StallingServer::redirect(const QString& location) {
    std::unique_ptr<StallingServer> server(new StallingServer);
    if (!server->start({QStringLiteral("redirect"), location})) {
        return nullptr;
    }
    return server;
}

// Each start picks a new free port; the script gets that port first and then the mode and its
// arguments.
bool StallingServer::start(const QStringList& arguments) {
    m_port = SyncTestSupport::freeLocalPort();
    QStringList args = {QStringLiteral(CARDLOOM_SYNC_TEST_DIR "/stalling_server.py"),
                        QString::number(m_port)};
    args += arguments;
    // Prefers the system interpreter's absolute path and falls back to a search of PATH.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    endWithParent(m_process);
    m_process.start(python, args);
    if (!m_process.waitForStarted(kStartTimeoutMs) ||
        !m_process.waitForReadyRead(kStartTimeoutMs)) {
        return false;
    }
    // Only the first line is checked here; later lines are left for heldCount().
    return m_process.readLine().trimmed() == "ready";
}

StallingServer::~StallingServer() {
    // Ends the script with SIGKILL, with no orderly step.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString StallingServer::address(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1/dav/%2").arg(m_port).arg(path);
}

// Reads only the complete lines already available, without waiting, and adds each "held" line to a
// running total kept across calls; other lines are ignored.
int StallingServer::heldCount() {
    while (m_process.canReadLine()) {
        if (m_process.readLine().trimmed() == "held") {
            ++m_held;
        }
    }
    return m_held;
}
