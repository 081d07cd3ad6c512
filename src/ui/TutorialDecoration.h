#pragma once

#include <memory>

#include "engine/Node.h"

// The alien that presents the tutorial's cards and orders: colour '3' of the current theme on
// a tinted body, without colour-blind mark.
std::shared_ptr<engine::Node> MakeTutorialAlien(float size);
