#include "server/RemoteConfig.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace server {
namespace {

constexpr std::chrono::seconds kLookInterval{1};

long long SteadyNanos() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

RemoteConfig::RemoteConfig(int serverStatus, std::string serverUrl, std::filesystem::path file,
                           const ServiceLog& log)
    : _file(std::move(file)), _log(log), _status(serverStatus), _url(std::move(serverUrl)) {
    if (!_file.empty()) {
        Reload();
    }
}

std::string RemoteConfig::Document() {
    ReloadIfChanged();
    std::lock_guard lock(_mutex);
    return nlohmann::json{{"ServerStatus", _status.load()}, {"ServerURL", _url}}.dump();
}

int RemoteConfig::ServerStatus() {
    ReloadIfChanged();
    return _status.load(std::memory_order_relaxed);
}

void RemoteConfig::ReloadIfChanged() {
    if (_file.empty()) {
        return;
    }
    const long long now = SteadyNanos();
    long long last = _lastLookNanos.load(std::memory_order_relaxed);
    if (now - last < std::chrono::nanoseconds(kLookInterval).count() ||
        !_lastLookNanos.compare_exchange_strong(last, now)) {
        return;
    }
    std::error_code error;
    const auto time = std::filesystem::last_write_time(_file, error);
    bool changed = false;
    {
        std::lock_guard lock(_mutex);
        changed = !error && time != _fileTime;
    }
    if (changed) {
        Reload();
    }
}

void RemoteConfig::Reload() {
    std::error_code error;
    const auto time = std::filesystem::last_write_time(_file, error);
    std::ifstream in(_file);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    std::lock_guard lock(_mutex);
    _fileTime = time;
    if (error || !in || !document.is_object()) {
        _log.Error("config: " + _file.string() +
                   " is not a readable JSON object; keeping the values in force");
        return;
    }
    const auto status = document.find("ServerStatus");
    const auto url = document.find("ServerURL");
    if ((status != document.end() && !status->is_number_integer()) ||
        (url != document.end() && !url->is_string())) {
        _log.Error(
            "config: ServerStatus must be an integer and ServerURL a text; "
            "keeping the values in force");
        return;
    }
    if (status != document.end()) {
        _status = status->get<int>();
    }
    if (url != document.end()) {
        _url = url->get<std::string>();
    }
    _log.Info("config: ServerStatus " + std::to_string(_status.load()) + ", ServerURL " + _url);
}

}  // namespace server
