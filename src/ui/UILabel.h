#pragma once

#include <string>
#include <string_view>

#include "engine/Label.h"

// A label in the game font showing a localised key, in the current theme's text colour.
class UILabel : public engine::Label {
public:
    UILabel();
    explicit UILabel(std::string_view key);
    UILabel(std::string_view key, std::string_view concatText);

    void SetKey(std::string_view key);
};
