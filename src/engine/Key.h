#pragma once

namespace engine {

// Keys the engine reports. The desktop's Escape and the Android back key both arrive as
// Escape, the platform's back key.
enum class Key { Escape, Enter, Space, Left, Right, Up, Down };

}  // namespace engine
