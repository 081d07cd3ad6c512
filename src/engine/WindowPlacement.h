#pragma once

#include <optional>
#include <utility>

namespace engine {

// A rectangle of the desktop, in screen coordinates.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// What the window manager draws around a window's client area.
struct WindowFrame {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
};

// Where a window opens on a desktop: its client area (what SDL places and sizes).
class WindowPlacement {
public:
    // A title bar and thin borders: the frame assumed until the window manager tells its own.
    static constexpr WindowFrame TYPICAL_FRAME{32, 4, 4, 4};

    // The wanted size, shrunk with its proportions kept until the window and its frame fit into
    // the display's usable area (without panels); at the wanted place when all of the framed
    // window is inside the usable area there, else centred in it.
    static ScreenRect Place(int width, int height, std::optional<std::pair<int, int>> wantedPlace,
                            const ScreenRect& usable, const WindowFrame& frame);
};

}  // namespace engine
