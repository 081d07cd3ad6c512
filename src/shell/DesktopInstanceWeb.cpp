// A browser page has no process another start could signal, and its tabs are not told apart
// here: every page is the one instance of its own.
#include "shell/DesktopInstance.h"

std::unique_ptr<DesktopInstance> DesktopInstance::Claim(const std::filesystem::path&) {
    return std::unique_ptr<DesktopInstance>(new DesktopInstance(-1));
}

DesktopInstance::~DesktopInstance() = default;

void DesktopInstance::BringForward(engine::Application*) {}
