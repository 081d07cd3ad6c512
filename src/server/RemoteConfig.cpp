/*
 * Holds a status and a URL that start from the constructor's values and can be replaced from a
 * JSON file while the server runs. Both getters first look whether the file's time has changed and
 * reload it if so. A reload checks the whole document before it changes either value. One mutex
 * guards the URL and the file time, while the status and the time of the last look are atomics.
 */
#include "server/RemoteConfig.h"

#include <algorithm>
#include <fstream>
#include <optional>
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
    // Without a file the constructor's values stay in force, and ReloadIfChanged returns at once.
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
    // Of several threads that find the interval over, the exchange lets one through to touch the
    // file system; the others go on with the values in force.
    if (now - last < std::chrono::nanoseconds(kLookInterval).count() ||
        !_lastLookNanos.compare_exchange_strong(last, now)) {
        return;
    }
    std::error_code error;
    const auto time = std::filesystem::last_write_time(_file, error);
    bool changed = false;
    {
        // The lock ends with this block because Reload takes the same mutex, which is not
        // recursive.
        std::lock_guard lock(_mutex);
        changed = !error && time != _fileTime;
    }
    if (changed) {
        Reload();
    }
}

void RemoteConfig::Reload() {
    std::error_code error;
    // The time is read before the content, so an edit that lands in between leaves an older time
    // on record and the next look reloads.
    const auto time = std::filesystem::last_write_time(_file, error);
    std::ifstream in(_file);
    std::stringstream text;
    text << in.rdbuf();
    // The whole file must be one JSON object: anything after it is refused, not ignored.
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    std::lock_guard lock(_mutex);
    // Recorded even when the file is then refused, so a bad file is reported once and not at every
    // look until it changes.
    _fileTime = time;
    const auto refuse = [&](const std::string& why) {
        _log.Error("config: " + _file.string() + " " + why + "; keeping the values in force");
    };
    if (error || !in || !document.is_object()) {
        refuse("is not a readable JSON object");
        return;
    }
    const auto status = document.find("ServerStatus");
    const auto url = document.find("ServerURL");
    std::optional<int> newStatus;
    if (status != document.end()) {
        // Compared as JSON numbers, so a huge or fractional value cannot wrap into range.
        if (!status->is_number_integer() || *status < 0 || *status > HIGHEST_STATUS) {
            refuse("has a ServerStatus that is not 0, 1 or 2");
            return;
        }
        newStatus = status->get<int>();
    }
    // Both values are checked before either is set: a good ServerStatus beside a bad ServerURL
    // changes nothing. A key that is absent leaves its value as it was.
    if (url != document.end() && (!url->is_string() || !IsValidServerUrl(url->get<std::string>()))) {
        refuse("has a ServerURL that is not an http:// or https:// address ending in \"/\"");
        return;
    }
    if (newStatus) {
        _status = *newStatus;
    }
    if (url != document.end()) {
        _url = url->get<std::string>();
    }
    _log.Info("config: ServerStatus " + std::to_string(_status.load()) + ", ServerURL " + _url);
}

bool RemoteConfig::IsValidServerUrl(std::string_view url) {
    constexpr std::size_t kMaxLength = 2048;
    std::string_view rest;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    if (url.size() > kMaxLength || rest.empty() || rest.front() == '/' || !url.ends_with('/')) {
        return false;
    }
    // Only visible ASCII passes; spaces, control characters and bytes from 0x7F up do not.
    return std::all_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F;
    });
}

}  // namespace server
