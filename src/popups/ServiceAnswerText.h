#pragma once

#include <functional>
#include <string>

#include "ui/PopupHost.h"

// What a page shows of the level service's answers to its requests.
struct ServiceAnswerText {
    // An error as the client hands it over (the service's own text, or a localisation key
    // "error_server_..."), ready for a box.
    static std::string OfError(const std::string& message);
    // The answer to a game too old for the service.
    static bool IsClientVersionRefused(const std::string& answer);
    // The player is told in two boxes, one after the other; then done runs (the page leaves).
    static void ShowClientVersionRefusal(PopupHost& popups, std::function<void()> done);
};
