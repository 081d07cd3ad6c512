#pragma once

// The title page and the world map draw from the first theme's atlas, a world's pages from the
// atlas of that world's theme. Two theme atlases are never loaded at once (their elements share
// names), so moving between them swaps one for the other.
class MenuAtlases {
public:
    // Entering the title page or the world map.
    static void SwapToFirstTheme();
    // Leaving them for the current world.
    static void SwapToCurrentWorldTheme();

private:
    static void Swap(const char* from, const char* to);
};
