#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Atlas.h"

namespace engine {

// A found element: the atlas that holds it (kept alive by the reference) and the element.
struct ElementRef {
    std::shared_ptr<Atlas> atlas;
    const AtlasElement* element = nullptr;
    explicit operator bool() const { return element != nullptr; }
};

// The loaded atlases, by name ("UI" is "Atlases/UI" plus the resolution suffix). Elements are
// looked up by name across every loaded atlas, oldest first. The plain white element is always
// there. An atlas unloaded here lives on only while sprites still draw from it.
class AtlasManager {
public:
    static constexpr const char* PLAIN_WHITE = "PlainWhite";

    // Loads "Atlases/" + name + the resources' scale suffix (falling back to the 1x files when the
    // 2x ones are missing). False, with the reason logged, when it cannot be read. Loading a loaded
    // atlas does nothing.
    static bool Load(const std::string& name);
    static void Unload(const std::string& name);
    static bool IsLoaded(const std::string& name);
    // Adds an atlas built in memory (tools and tests).
    static void Add(const std::string& name, std::shared_ptr<Atlas> atlas);

    static bool HasElement(const std::string& elementName);
    // None when no loaded atlas has it (the caller logs and draws nothing).
    static ElementRef FindElement(const std::string& elementName);
    static void Reset();

private:
    struct Entry {
        std::string name;
        std::shared_ptr<Atlas> atlas;
    };
    static std::vector<Entry>& Entries();
    static ElementRef PlainWhite();
};

}  // namespace engine
