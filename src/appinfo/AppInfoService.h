#pragma once

#include "appinfo/AppInfo.h"

#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class Api;
class ExternalActions;

// The application information of this process: fetched from the maker's site at its first use
// and then kept, however often it is asked for. Callers that ask while the fetch is running get
// the same answer when it arrives. Also the helpers of the settings' community entries.
class AppInfoService : public QObject {
    Q_OBJECT
public:
    static AppInfoService& instance();

    // Where the document is fetched from (the build's address unless changed) and with which
    // time-outs; tests point it at a local server. Changing either forgets a kept answer.
    void setDocumentUrl(const QUrl& url);
    QUrl documentUrl() const { return m_url; }
    void setApi(std::shared_ptr<Api> api);

    // `done` gets this process's AppInfo (fetched on first use).
    void init(std::function<void(const AppInfo&)> done);
    // The kept answer, once there is one.
    std::optional<AppInfo> cached() const { return m_info; }
    // How many fetches this process made (at most one while nothing is reset).
    int fetchCount() const { return m_fetches; }
    void resetForTesting();
    // Keeps `info` as if it had been fetched.
    void setCachedForTesting(const AppInfo& info);

    // The community entries each show only when the document (or the build) gives what they
    // need.
    static bool hasQqGroup(const AppInfo& info);
    static bool hasWechat(const AppInfo& info);
    static bool hasWeibo();

    // The chat group: open its join link; when that cannot be opened, copy the group number and
    // say so for 3 seconds.
    static void joinQqGroup(const AppInfo& info, ExternalActions& platform);
    // The social account: on phones copy its name and say so for 10 seconds; on desktops open
    // its page in the browser when the build names one, else copy the name as on phones.
    static void followWechat(const AppInfo& info, ExternalActions& platform);
    // The microblog: its page in its application, else in the browser, else copy the address
    // and say so for 10 seconds.
    static void openWeibo(ExternalActions& platform);

    // The join link of the chat group for the platform the program runs on.
    static QUrl qqGroupJoinUrl(const AppInfo& info);

signals:
    void fetched();

private:
    AppInfoService();
    void start();

    QUrl m_url;
    std::shared_ptr<Api> m_api;
    std::optional<AppInfo> m_info;
    bool m_fetching = false;
    int m_fetches = 0;
    quint64 m_generation = 0;
    QList<std::function<void(const AppInfo&)>> m_waiting;
};
