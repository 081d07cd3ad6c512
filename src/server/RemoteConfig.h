#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "server/ServiceLog.h"

namespace server {

// The remote configuration the client fetches at "config": "ServerStatus" (0 unavailable,
// 1 available, 2 under maintenance) and "ServerURL". The operator changes it without a restart
// by editing the configuration file, which is re-read when it changes (looked at no more than
// once a second) or at once on Reload (SIGHUP).
//
// The address served is the file's ServerURL, else the one given at start, else, for games on
// this host only, the address the service listens on: never one nobody chose.
class RemoteConfig {
public:
    static constexpr int STATUS_UNDER_MAINTENANCE = 2;
    static constexpr int HIGHEST_STATUS = 2;

    // An address the game can append its paths to (http:// or https://, a host, printable
    // ASCII, no query or fragment), with the final "/" added when it lacks one; nothing when
    // the text is not such an address.
    static std::optional<std::string> ServerUrlOf(std::string_view url);

    // givenUrl: the operator's address when no file gives one (empty: none). localOnly: the
    // service listens on loopback with no proxy before it, so that the address it listens on
    // may stand in for an address nobody gave.
    RemoteConfig(int serverStatus, std::string givenUrl, bool localOnly, std::filesystem::path file,
                 const ServiceLog& log);

    // Whether the operator gave an address, in the file or at start.
    bool HasGivenUrl();
    // The address the service listens on, once it does (used when none was given).
    void ListeningAt(std::string url);

    // The JSON document served at "config", or nothing when no address may be given to this
    // client: one on another host (or behind a proxy) while the operator gave none.
    std::optional<std::string> Document(bool clientOnThisHost);
    int ServerStatus();
    // Re-reads the file now; a file that does not read keeps the values in force (and says why
    // in the log).
    void Reload();

private:
    void ReloadIfChanged();
    // The address served; empty while there is none. Under _mutex.
    const std::string& Url() const;

    const std::string _givenUrl;
    const bool _localOnly;
    std::filesystem::path _file;
    const ServiceLog& _log;
    std::mutex _mutex;
    // Read on every request, so it is read without the lock.
    std::atomic<int> _status;
    std::optional<std::string> _fileUrl;
    std::string _listenedUrl;
    std::filesystem::file_time_type _fileTime{};
    std::atomic<long long> _lastLookNanos{0};
};

}  // namespace server
