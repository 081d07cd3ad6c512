#include "server/WebFiles.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace server {

WebFiles::WebFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        if (!in)
            throw std::runtime_error("--web-root: cannot read " + entry.path().string());
        _files[entry.path().filename().string()] = {std::move(body).str(),
                                                    ContentTypeOf(entry.path())};
    }
    if (error)
        throw std::runtime_error("--web-root: cannot read " + folder.string() + ": " +
                                 error.message());
    if (!_files.contains("index.html"))
        throw std::runtime_error("--web-root: " + folder.string() + " has no index.html");
}

const WebFiles::File* WebFiles::Find(const std::vector<std::string>& segments) const {
    if (segments.size() > 1)
        return nullptr;
    const auto found = _files.find(segments.empty() ? "index.html" : segments.front());
    return found == _files.end() ? nullptr : &found->second;
}

std::string_view WebFiles::ContentTypeOf(const std::filesystem::path& file) {
    const std::string extension = file.extension().string();
    if (extension == ".html")
        return "text/html; charset=utf-8";
    if (extension == ".js")
        return "text/javascript; charset=utf-8";
    // Browsers compile a module as it arrives only when it says what it is.
    if (extension == ".wasm")
        return "application/wasm";
    if (extension == ".png")
        return "image/png";
    if (extension == ".ico")
        return "image/x-icon";
    return "application/octet-stream";
}

}  // namespace server
