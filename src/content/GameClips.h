/*
 * Keeps the clip names in compile-time arrays, of which AudioManager::Init walks the preloaded
 * sounds to hand each to the player. The array sizes are written out, so a new name needs a larger
 * size too: too small a size does not compile, while too large a one leaves null pointers at the
 * end.
 */
#pragma once

#include <array>

// The names of every clip the game plays: "Sounds/<name>.wav" and "Music/<name>.ogg".
struct GameClips {
    // Preloaded at start-up, in this order.
    static constexpr std::array<const char*, 20> PRELOADED_SOUNDS = {"Poc",
                                                                     "Pic",
                                                                     "Hint",
                                                                     "Paf",
                                                                     "Ohoh",
                                                                     "Oooh",
                                                                     "Hop3",
                                                                     "Hop2",
                                                                     "EhHop",
                                                                     "EhHop2",
                                                                     "Hop",
                                                                     "Jingle Badge",
                                                                     "Jingle Failed",
                                                                     "Jingle Resolved",
                                                                     "Jingle Star",
                                                                     "QuoxleErrorSound",
                                                                     "Aliens Departure",
                                                                     "wheel-sound",
                                                                     "wheel-win",
                                                                     "wheel-lost"};
    // Loaded when a level of a world that has black holes or teleports starts.
    static constexpr std::array<const char*, 2> WORLD_SOUNDS = {"Blackhole", "Teleport"};
    // The three numbered tracks are the ones the themes in AssetsManager::BuildThemesCollection
    // ask for. They are spelled out again there as plain strings, so renaming a track means
    // changing both places; the compiler will not notice a mismatch. Four themes share these
    // three, since the last reuses "Quoxle Theme 1".
    static constexpr std::array<const char*, 4> MUSIC = {"Quoxle Theme", "Quoxle Theme 1",
                                                         "Quoxle Theme 2", "Quoxle Theme 3"};
};
