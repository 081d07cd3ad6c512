#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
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
//
// Decoding a picture is the slow part of loading: Preload queues it for two worker threads (one
// on a two-core machine), in the order given, ahead of pictures queued before; the main thread
// decodes a queued picture itself when it needs it before a worker began. Workers decode ahead
// only as much as fits a memory cap beside pictures decoded and not yet made. A preloaded atlas is
// loaded at once from its descriptor, and made (its decode waited for, its texture made) when one
// of its elements is first looked up, so that a page waits only for the atlases it draws from.
// Loading and lookups stay on the main thread; the textures are made there.
class AtlasManager {
public:
    static constexpr const char* PLAIN_WHITE = "PlainWhite";
    // Every start-up atlas at 540 x 960; one at a time at twice that resolution.
    static constexpr size_t DECODE_AHEAD_LIMIT = size_t{64} << 20;

    // Loads "Atlases/" + name + the resources' scale suffix (falling back to the 1x files when the
    // 2x ones are missing). False, with the reason logged, when it cannot be read; a preloaded
    // picture that turns out undecodable is logged at its first lookup, which then goes on to
    // the next atlases as if it had never loaded. Loading a loaded atlas does nothing.
    static bool Load(const std::string& name);
    // Queues the decode of each atlas not loaded yet at the resolution of suffix (at start-up the
    // screen's is not known yet), first first. Errors wait for the Load that would have met them. A
    // Load at another resolution drops the preloaded picture and decodes its own.
    static void Preload(const std::vector<std::string>& names, const std::string& suffix);
    // Drops the preloaded picture of an atlas no longer wanted; a decode under way goes on to its
    // end unwaited for.
    static void DropPreload(const std::string& name);
    // Drops every preloaded picture not loaded yet, ends the decodes under way and stops the
    // workers (before the image library shuts down). Loaded atlases not decoded are decoded by
    // the main thread when looked up.
    static void DropPreloads();
    // Its first step alone, which does not wait: the queue let go of, the decodes under way told
    // to end (so that they end while the caller does something else before DropPreloads).
    static void StopDecoding();
    static bool IsPreloaded(const std::string& name);
    // The memory the workers may fill with pictures decoded ahead (DECODE_AHEAD_LIMIT unless
    // set), and what they fill now: pictures they decoded or are decoding that the renderer
    // has not taken yet.
    static void SetDecodeAheadLimit(size_t bytes);
    static size_t DecodedAheadBytes();
    static void Unload(const std::string& name);
    static bool IsLoaded(const std::string& name);
    // Adds an atlas built in memory (tools and tests).
    static void Add(const std::string& name, std::shared_ptr<Atlas> atlas);

    static bool HasElement(const std::string& elementName);
    // None when no loaded atlas has it (the caller logs and draws nothing).
    static ElementRef FindElement(const std::string& elementName);
    static void Reset();

    // A picture on its way to the worker threads (defined where they are).
    class DecodeJob;

private:
    struct Preloaded {
        std::string name;
        std::string resourcePath;
        // From the descriptor, read at once: why the atlas cannot be made, else its elements.
        std::string error;
        std::set<std::string> elementNames;
        // None with an error.
        std::shared_ptr<DecodeJob> job;
    };
    struct Entry {
        std::string name;
        std::shared_ptr<Atlas> atlas;
        // Loaded while decoding: made at the first lookup of one of its elements.
        std::optional<Preloaded> pending;
    };
    static std::vector<Entry>& Entries();
    static std::vector<Preloaded>& Preloads();
    static std::string ResourcePathOf(const std::string& name, const std::string& suffix);
    static ElementRef PlainWhite();
};

}  // namespace engine
