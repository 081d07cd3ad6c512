/*
 * Works out the size and then the position of a window's client area from its arguments alone,
 * keeping the window and its frame within the usable area where there is room.
 */
#include "engine/WindowPlacement.h"

#include <algorithm>

namespace engine {

ScreenRect WindowPlacement::Place(int width, int height,
                                  std::optional<std::pair<int, int>> wantedPlace,
                                  const ScreenRect& usable, const WindowFrame& frame) {
    const int roomWidth = std::max(1, usable.width - frame.left - frame.right);
    const int roomHeight = std::max(1, usable.height - frame.top - frame.bottom);
    width = std::max(1, width);
    height = std::max(1, height);
    // The 1.0 stops small windows from being enlarged. A 1000 x 2000 window in a 1000 x 1000 room
    // gets 0.5, so 500 x 1000.
    const double scale = std::min(
        {1.0, static_cast<double>(roomWidth) / width, static_cast<double>(roomHeight) / height});
    ScreenRect placed;
    placed.width = std::max(1, static_cast<int>(width * scale));
    placed.height = std::max(1, static_cast<int>(height * scale));
    if (wantedPlace) {
        // Touching an edge of the usable area still counts as inside.
        const bool inside =
            wantedPlace->first - frame.left >= usable.x &&
            wantedPlace->second - frame.top >= usable.y &&
            wantedPlace->first + placed.width + frame.right <= usable.x + usable.width &&
            wantedPlace->second + placed.height + frame.bottom <= usable.y + usable.height;
        if (inside) {
            placed.x = wantedPlace->first;
            placed.y = wantedPlace->second;
            return placed;
        }
    }
    // The room already excludes the frame, so this centres the framed window, not the client area.
    placed.x = usable.x + frame.left + (roomWidth - placed.width) / 2;
    placed.y = usable.y + frame.top + (roomHeight - placed.height) / 2;
    return placed;
}

}  // namespace engine
