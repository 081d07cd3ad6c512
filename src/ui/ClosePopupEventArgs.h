#pragma once

#include <optional>
#include <string>

// What the player chose in a popup; no code for popups that only close (a plain message box).
struct ClosePopupEventArgs {
    std::optional<std::string> ReturnCode;
};
