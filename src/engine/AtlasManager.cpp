#include "engine/AtlasManager.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace engine {

std::vector<AtlasManager::Entry>& AtlasManager::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

std::vector<AtlasManager::Preloaded>& AtlasManager::Preloads() {
    static std::vector<Preloaded> preloads;
    return preloads;
}

std::vector<std::future<AtlasSource>>& AtlasManager::Dropped() {
    static std::vector<std::future<AtlasSource>> dropped;
    return dropped;
}

std::string AtlasManager::ResourcePathOf(const std::string& name, const std::string& suffix) {
    std::string path = "Atlases/" + name;
    if (!suffix.empty() && Resources::Exists(path + suffix + ".json"))
        return path + suffix;
    return path;
}

void AtlasManager::Preload(const std::vector<std::string>& names, const std::string& suffix) {
    for (const std::string& name : names) {
        const std::string path = ResourcePathOf(name, suffix);
        const bool pending =
            std::any_of(Preloads().begin(), Preloads().end(),
                        [&](const Preloaded& p) { return p.resourcePath == path; });
        if (pending || IsLoaded(name))
            continue;
        // The descriptor is small and read through Resources, which belongs to this thread; the
        // worker only decodes the picture.
        AtlasSource source = Atlas::ReadSource(path);
        Preloaded preloaded{name, path, source.error, {}, {}};
        if (source.error.empty()) {
            for (const auto& [element, frame] : source.elements)
                preloaded.elementNames.insert(element);
            preloaded.source =
                std::async(std::launch::async, [source = std::move(source)]() mutable {
                    Atlas::DecodePixels(source);
                    // SDL keeps its error text in memory of the thread, which only SDL's own
                    // threads free by themselves.
                    SDL_TLSCleanup();
                    return std::move(source);
                });
        }
        Preloads().push_back(std::move(preloaded));
    }
}

void AtlasManager::Forget(std::future<AtlasSource> source) {
    auto& dropped = Dropped();
    // A future of std::async waits for its decode when destroyed: keep the unfinished ones.
    std::erase_if(dropped, [](const std::future<AtlasSource>& f) {
        return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    });
    if (source.valid())
        dropped.push_back(std::move(source));
}

void AtlasManager::DropPreload(const std::string& name) {
    std::erase_if(Preloads(), [&](Preloaded& p) {
        if (p.name != name)
            return false;
        Forget(std::move(p.source));
        return true;
    });
}

bool AtlasManager::IsPreloaded(const std::string& name) {
    return std::any_of(Preloads().begin(), Preloads().end(),
                       [&](const Preloaded& p) { return p.name == name; });
}

void AtlasManager::DropPreloads() {
    Preloads().clear();
    Dropped().clear();
    for (Entry& entry : Entries()) {
        if (entry.pending && entry.pending->source.valid())
            entry.pending->source.wait();
    }
}

bool AtlasManager::Load(const std::string& name) {
    if (IsLoaded(name))
        return true;
    const std::string path = ResourcePathOf(name, Resources::GetScaleSuffix());
    auto& preloads = Preloads();
    auto preloaded = std::find_if(preloads.begin(), preloads.end(),
                                  [&](const Preloaded& p) { return p.resourcePath == path; });
    std::optional<Preloaded> pending;
    if (preloaded != preloads.end()) {
        pending = std::move(*preloaded);
        preloads.erase(preloaded);
    }
    // Anything left of this name was decoded at another resolution.
    DropPreload(name);
    if (pending) {
        if (!pending->error.empty()) {
            Log::Error(pending->error);
            return false;
        }
        Entries().push_back({name, nullptr, std::move(pending)});
        return true;
    }
    std::shared_ptr<Atlas> atlas = Atlas::Make(Atlas::ReadSource(path));
    if (!atlas)
        return false;
    Entries().push_back({name, std::move(atlas), std::nullopt});
    return true;
}

void AtlasManager::Unload(const std::string& name) {
    DropPreload(name);
    std::erase_if(Entries(), [&](Entry& e) {
        if (e.name != name)
            return false;
        if (e.pending)
            Forget(std::move(e.pending->source));
        return true;
    });
}

bool AtlasManager::IsLoaded(const std::string& name) {
    return std::any_of(Entries().begin(), Entries().end(),
                       [&](const Entry& e) { return e.name == name; });
}

void AtlasManager::Add(const std::string& name, std::shared_ptr<Atlas> atlas) {
    Unload(name);
    if (atlas)
        Entries().push_back({name, std::move(atlas), std::nullopt});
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
    auto& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = entries[i];
        if (entry.pending) {
            // Oldest first, as if every atlas were made: one that does not hold the element is
            // passed over undecoded.
            if (!entry.pending->elementNames.contains(elementName))
                continue;
            AtlasSource source = entry.pending->source.get();
            entry.pending.reset();
            entry.atlas = Atlas::Make(std::move(source));
            if (!entry.atlas) {
                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i--));
                continue;
            }
        }
        if (const AtlasElement* element = entry.atlas->FindElement(elementName)) {
            return {entry.atlas, element};
        }
    }
    return {};
}

void AtlasManager::Reset() {
    DropPreloads();
    Entries().clear();
}

}  // namespace engine
