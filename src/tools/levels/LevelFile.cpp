/*
 * Loads a level in stages, from text to lenient JSON to level, giving a failure at each stage its
 * own one-line reason, and writes levels back as one line of JSON. Read hands the whole text to
 * FromText, while Write replaces the target by a rename once the new text is complete. World and
 * number are taken from the path alone, not from the content.
 */
#include "tools/levels/LevelFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "model/LenientJson.h"

LevelFile LevelFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open the file");
    }
    std::ostringstream text;
    text << in.rdbuf();
    return FromText(path, text.str());
}

LevelFile LevelFile::FromText(const std::string& path, const std::string& text) {
    LevelFile file;
    file.Path = path;
    // Editors on some systems start a UTF-8 file with its byte-order mark.
    constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    const std::string_view json = std::string_view(text).starts_with(BYTE_ORDER_MARK)
                                      ? std::string_view(text).substr(BYTE_ORDER_MARK.size())
                                      : std::string_view(text);
    try {
        file.Object = LenientJson::Parse(json);
    } catch (const LenientJsonError& error) {
        // The message places the error already ("JSON: ... at line L, column C").
        std::string_view message = error.what();
        constexpr std::string_view JSON_PREFIX = "JSON: ";
        if (message.starts_with(JSON_PREFIX)) {
            message.remove_prefix(JSON_PREFIX.size());
        }
        throw std::runtime_error("not JSON: " + std::string(message));
    }
    if (!file.Object.is_object()) {
        throw std::runtime_error("the file does not hold one JSON object");
    }
    try {
        file.Level.Deserialize(file.Object);
    } catch (const std::exception& error) {
        throw std::runtime_error("the level does not read: " + std::string(error.what()));
    }
    return file;
}

namespace {

// At most six digits, so that std::stoi cannot overflow: 999999 still fits an int.
bool IsSmallNumber(const std::string& text) {
    return !text.empty() && text.size() <= 6 &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::optional<LevelFile::CampaignPlace> LevelFile::PlaceOfPath(const std::string& path) {
    const std::filesystem::path file(path);
    // The whole file name must be digits, so "World2/14.json" yields nothing; neither does a
    // folder named just "World", whose remainder is empty.
    const std::string number = file.filename().string();
    const std::string folder = file.parent_path().filename().string();
    const std::string prefix = "World";
    if (!IsSmallNumber(number) || folder.rfind(prefix, 0) != 0 ||
        !IsSmallNumber(folder.substr(prefix.size()))) {
        return std::nullopt;
    }
    return CampaignPlace{std::stoi(folder.substr(prefix.size())), std::stoi(number)};
}

std::string LevelFile::Format(const nlohmann::json& object) {
    static const char* const ORDER[] = {"N", "WI", "NR", "NC", "GM", "SM", "S", "T"};
    nlohmann::ordered_json ordered;
    for (const char* key : ORDER) {
        if (object.contains(key)) {
            ordered[key] = object[key];
        }
    }
    // The remaining keys follow in alphabetical order, the order in which nlohmann::json holds
    // them: an object with "T", "B" and "N" is written as N, T, B.
    for (const auto& [key, value] : object.items()) {
        if (!ordered.contains(key)) {
            ordered[key] = value;
        }
    }
    return ordered.dump();
}

void LevelFile::Write(const std::string& path, const nlohmann::json& object) {
    // The rename below would replace a read-only file as if it were not; read-only is the
    // owner's word, even to root.
    std::error_code error;
    // A path that does not exist yet passes this check, so new files can be written.
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::exists(status) &&
        (status.permissions() & std::filesystem::perms::owner_write) ==
            std::filesystem::perms::none) {
        throw std::runtime_error("the file is read-only; not replaced");
    }
    // Placed beside the target, so that the rename stays within one directory.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Format(object) << '\n';
        // Buffered output may fail only when flushed, so the stream is tested after this. Leaving
        // the block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            throw std::runtime_error("cannot write " + temporary);
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        throw std::runtime_error("cannot replace " + path + ": " + error.message());
    }
}
