#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// The files of the browser edition's folder (--web-root), read once when the service starts and
// served from memory: a request names one of them or nothing, and never reaches the file system.
// Only the folder's own regular files are served, "/" being its index.html.
class WebFiles {
public:
    struct File {
        std::string body;
        std::string_view contentType;
    };

    WebFiles() = default;
    // Throws std::runtime_error when the folder cannot be read or has no index.html.
    explicit WebFiles(const std::filesystem::path& folder);

    bool Empty() const { return _files.empty(); }
    // The file a GET of the path segments asks for; nothing when there is none.
    const File* Find(const std::vector<std::string>& segments) const;

    static std::string_view ContentTypeOf(const std::filesystem::path& file);

private:
    std::map<std::string, File, std::less<>> _files;
};

}  // namespace server
