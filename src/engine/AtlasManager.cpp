#include "engine/AtlasManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

std::vector<AtlasManager::Entry>& AtlasManager::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

bool AtlasManager::Load(const std::string& name) {
    if (IsLoaded(name))
        return true;
    std::string path = "Atlases/" + name;
    const std::string& suffix = Resources::GetScaleSuffix();
    std::shared_ptr<Atlas> atlas;
    if (!suffix.empty() && Resources::Exists(path + suffix + ".json")) {
        atlas = Atlas::Load(path + suffix);
    } else {
        atlas = Atlas::Load(path);
    }
    if (!atlas)
        return false;
    Entries().push_back({name, std::move(atlas)});
    return true;
}

void AtlasManager::Unload(const std::string& name) {
    std::erase_if(Entries(), [&](const Entry& e) { return e.name == name; });
}

bool AtlasManager::IsLoaded(const std::string& name) {
    return std::any_of(Entries().begin(), Entries().end(),
                       [&](const Entry& e) { return e.name == name; });
}

void AtlasManager::Add(const std::string& name, std::shared_ptr<Atlas> atlas) {
    Unload(name);
    if (atlas)
        Entries().push_back({name, std::move(atlas)});
}

ElementRef AtlasManager::PlainWhite() {
    static std::shared_ptr<Atlas> white = [] {
        std::map<std::string, AtlasElement> elements;
        // Sampled away from the edges so that scaling never blends in transparent pixels.
        elements[PLAIN_WHITE] = AtlasElement{{1, 1, 2, 2}, {0, 0}, {2, 2}};
        return std::make_shared<Atlas>(PLAIN_WHITE, Texture::PlainWhite(), 2.0f, elements);
    }();
    return {white, white->FindElement(PLAIN_WHITE)};
}

bool AtlasManager::HasElement(const std::string& elementName) {
    return static_cast<bool>(FindElement(elementName));
}

ElementRef AtlasManager::FindElement(const std::string& elementName) {
    if (elementName == PLAIN_WHITE)
        return PlainWhite();
    for (const Entry& entry : Entries()) {
        if (const AtlasElement* element = entry.atlas->FindElement(elementName)) {
            return {entry.atlas, element};
        }
    }
    return {};
}

void AtlasManager::Reset() {
    Entries().clear();
}

}  // namespace engine
