#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

#include "server/ServiceLog.h"

namespace server {

// The remote configuration the client fetches at "config": "ServerStatus" (0 unavailable,
// 1 available, 2 under maintenance) and "ServerURL". The operator changes it without a restart
// by editing the configuration file, which is re-read when it changes (looked at no more than
// once a second) or at once on Reload (SIGHUP).
class RemoteConfig {
public:
    static constexpr int STATUS_UNDER_MAINTENANCE = 2;
    static constexpr int HIGHEST_STATUS = 2;

    // An address the game can append its paths to: http:// or https://, a host, ending in "/".
    static bool IsValidServerUrl(std::string_view url);

    RemoteConfig(int serverStatus, std::string serverUrl, std::filesystem::path file,
                 const ServiceLog& log);

    // The JSON document served at "config".
    std::string Document();
    int ServerStatus();
    // Re-reads the file now; a file that does not read keeps the values in force (and says why
    // in the log).
    void Reload();

private:
    void ReloadIfChanged();

    std::filesystem::path _file;
    const ServiceLog& _log;
    std::mutex _mutex;
    // Read on every request, so it is read without the lock.
    std::atomic<int> _status;
    std::string _url;
    std::filesystem::file_time_type _fileTime{};
    std::atomic<long long> _lastLookNanos{0};
};

}  // namespace server
