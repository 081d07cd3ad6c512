/*
 * Holds one world's look as plain values that are set through the constructor and read through
 * const getters. There are no setters, so a getter's reference keeps the same content for as long
 * as the Theme itself lives; callers that may outlive it must copy. The fixed array sizes are part
 * of the interface: code that indexes them relies on there being exactly that many entries.
 */
#pragma once

#include <array>
#include <string>

#include "engine/Color.h"

// The look of a world: its atlas, backgrounds, ship and alien pictures, colours and music.
// Themes are built once by the content catalogue and never change.
class Theme {
public:
    // Many neighbouring parameters are plain strings, so two swapped arguments still compile;
    // check each call against this order. It also differs from the order of the fields: musicName
    // comes fourth here, while _musicName is declared after the passenger pictures.
    Theme(std::string atlasName, std::string backgroundElementName,
          engine::Color listBackgroundColor, std::string musicName, engine::Color textColor,
          engine::Color textColorAlternative, std::string vehicleBGElementName,
          std::string vehicleOverlayElementName, std::string passengerBGElementName,
          std::array<std::string, 2> passengerOverlaysElementName,
          std::array<std::string, 4> levelButtonElementNames, std::string lockElementName,
          std::array<engine::Color, 5> levelColors, std::string boardSquareElementName,
          std::array<engine::Color, 2> boardSquareColors);

    const std::string& AtlasName() const { return _atlasName; }
    const std::string& BackgroundElementName() const { return _backgroundElementName; }
    const engine::Color& ListBackgroundColor() const { return _listBackgroundColor; }
    const std::string& VehicleBGElementName() const { return _vehicleBGElementName; }
    const std::string& VehicleOverlayElementName() const { return _vehicleOverlayElementName; }
    const std::string& PassengerBGElementName() const { return _passengerBGElementName; }
    const std::array<std::string, 2>& PassengerOverlaysElementName() const {
        return _passengerOverlaysElementName;
    }
    const std::string& MusicName() const { return _musicName; }
    const engine::Color& TextColor() const { return _textColor; }
    const engine::Color& TextColorAlternative() const { return _textColorAlternative; }
    // Valid indexes are 0 to 4; operator[] on a std::array does no range check.
    const std::array<engine::Color, 5>& LevelColors() const { return _levelColors; }
    const std::string& BoardSquareElementName() const { return _boardSquareElementName; }
    const std::array<engine::Color, 2>& BoardSquareColors() const { return _boardSquareColors; }
    // Indexed by LevelStateEnum: unresolved, resolved, star, medal.
    const std::array<std::string, 4>& LevelButtonElementNames() const {
        return _levelButtonElementNames;
    }
    const std::string& LevelLockedElementName() const { return _levelLockedElementName; }

private:
    std::string _atlasName;
    std::string _backgroundElementName;
    engine::Color _listBackgroundColor;
    std::string _vehicleBGElementName;
    std::string _vehicleOverlayElementName;
    std::string _passengerBGElementName;
    std::array<std::string, 2> _passengerOverlaysElementName;
    std::string _musicName;
    engine::Color _textColor;
    engine::Color _textColorAlternative;
    std::array<engine::Color, 5> _levelColors;
    std::string _boardSquareElementName;
    std::array<engine::Color, 2> _boardSquareColors;
    // The order of these four names carries their meaning, so a new level state needs a larger
    // array as well as a new name.
    std::array<std::string, 4> _levelButtonElementNames;
    std::string _levelLockedElementName;
};
