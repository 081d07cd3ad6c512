/*
 * Holds the status and address served to the game, and follows the configuration file while the
 * service runs. Document and ServerStatus first call ReloadIfChanged, which at most once per
 * interval compares the file's time with the one last read and calls Reload when it differs.
 * Reload checks the whole file before it changes a value, so a refused file leaves both as they
 * were. _mutex guards the addresses and the file time; the status is atomic and can be read
 * without it.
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

RemoteConfig::RemoteConfig(int serverStatus, std::string givenUrl, bool localOnly,
                           std::filesystem::path file, const ServiceLog& log)
    : _givenUrl(std::move(givenUrl)),
      _localOnly(localOnly),
      _file(std::move(file)),
      _log(log),
      _status(serverStatus) {
    if (!_file.empty()) {
        Reload();
    }
}

bool RemoteConfig::HasGivenUrl() {
    std::lock_guard lock(_mutex);
    return _fileUrl || !_givenUrl.empty();
}

void RemoteConfig::ListeningAt(std::string url) {
    std::lock_guard lock(_mutex);
    // When the service is not local only, the address is dropped, Url() stays empty and Document
    // gives nothing until the operator names one.
    if (_localOnly) {
        _listenedUrl = std::move(url);
    }
}

const std::string& RemoteConfig::Url() const {
    return _fileUrl ? *_fileUrl : !_givenUrl.empty() ? _givenUrl : _listenedUrl;
}

std::optional<std::string> RemoteConfig::Document(bool clientOnThisHost) {
    // Must come before the lock: ReloadIfChanged and Reload take _mutex themselves, and it is not
    // recursive.
    ReloadIfChanged();
    std::lock_guard lock(_mutex);
    const bool given = _fileUrl || !_givenUrl.empty();
    if (Url().empty() || (!given && !clientOnThisHost)) {
        return std::nullopt;
    }
    return nlohmann::json{{"ServerStatus", _status.load()}, {"ServerURL", Url()}}.dump();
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
    // Of several threads that find the interval over, only the one whose exchange succeeds looks
    // at the file; the others go on with the values in force.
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
    // Taken before the content is read: an edit made during the read leaves a later time on the
    // file, and the next look reads it again.
    const auto time = std::filesystem::last_write_time(_file, error);
    std::ifstream in(_file);
    std::stringstream text;
    text << in.rdbuf();
    // The whole file must be one JSON object: anything after it is refused, not ignored.
    const nlohmann::json document = nlohmann::json::parse(text.str(), nullptr, false);
    std::lock_guard lock(_mutex);
    // Stored even when the file is then refused, so a bad file is logged once per edit and not at
    // every look.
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
    std::optional<std::string> newUrl;
    if (url != document.end()) {
        if (url->is_string()) {
            newUrl = ServerUrlOf(url->get<std::string>());
        }
        if (!newUrl) {
            refuse("has a ServerURL that is not an http:// or https:// address without ? or #");
            return;
        }
    } else if (_givenUrl.empty() && !_localOnly) {
        // Accepting this file would leave no address at all, since ListeningAt keeps none unless
        // _localOnly is set.
        refuse("has no ServerURL, and games on other hosts need one");
        return;
    }
    if (newStatus) {
        _status = *newStatus;
    }
    // A file without a ServerURL clears the one from an earlier reading, and Url() falls back to
    // the address given at start. A missing ServerStatus, by contrast, keeps the current status.
    _fileUrl = std::move(newUrl);
    _log.Info("config: ServerStatus " + std::to_string(_status.load()) + ", ServerURL " +
              (Url().empty() ? "the address listened on" : Url()));
}

std::optional<std::string> RemoteConfig::ServerUrlOf(std::string_view url) {
    constexpr std::size_t kMaxLength = 2048;
    std::string_view rest;
    if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else {
        return std::nullopt;
    }
    // The game appends its paths and its own query: one of the address's would swallow them.
    const bool printable = std::all_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > 0x20 && byte < 0x7F && c != '?' && c != '#';
    });
    if (url.size() >= kMaxLength || rest.empty() || rest.front() == '/' || !printable) {
        return std::nullopt;
    }
    std::string normal(url);
    if (!normal.ends_with('/')) {
        normal += '/';
    }
    return normal;
}

}  // namespace server
