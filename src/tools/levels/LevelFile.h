#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "model/CampaignLevel.h"

// One level file: a single level object, read as the game reads campaign levels.
struct LevelFile {
    std::string Path;
    // The object as it stands in the file, for the checks the level reader does not make.
    nlohmann::json Object;
    CampaignLevel Level;

    // Throws std::runtime_error with a one-line reason when the file cannot be read, is not one
    // JSON object, or the game's level reader refuses it.
    static LevelFile Read(const std::string& path);
    // The same from the file's text; the path only names the file.
    static LevelFile FromText(const std::string& path, const std::string& text);

    // The world and level number a campaign path such as ".../World2/14" stands for.
    struct CampaignPlace {
        int WorldID;
        int Number;
    };
    static std::optional<CampaignPlace> PlaceOfPath(const std::string& path);

    // The object on one line, known keys first in the order "N", "WI", "NR", "NC", "GM", "SM",
    // "S", "T", any others after them.
    static std::string Format(const nlohmann::json& object);
    // Writes Format(object) and a newline through a temporary file, so that a failed write leaves
    // the old file whole. Throws std::runtime_error on failure.
    static void Write(const std::string& path, const nlohmann::json& object);
};
