#pragma once

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/assets/RgbaImage.h"

namespace assets {

// Draws the numbered pictures of a tutorial card: a small board of ships and aliens, played
// by a finger, frame by frame, from a scene description:
//   "size" [w, h] in design units; "frames" {"first","last","step"}: the picture numbers drawn;
//   "rows", "cols", "ships", "aliens": the board in the matrix text form (row 0 at the bottom);
//   "squareColors": two board tints as [r, g, b, a] bytes; "levelColors": five alien colours;
//   "actions": {"type": "press", "frame", "row", "col"}, {"type": "slide", "frame", "until",
//   "move": "R1"}, {"type": "lift", "frame"}, {"type": "hint", "frame", "until", "move"} (the
//   glowing path of a hint), {"type": "tap", "frame", "until"} (the hint button pressed);
//   "hintButton": true draws the game's hint button beside the board.
//   "theme": the art folder whose ship and alien SVGs are drawn, so the pictures match the game.
class TutorialAnimator {
public:
    TutorialAnimator(nlohmann::json scene, std::string artFolder, std::string fingerFile);

    // The picture numbers the scene draws: first, first + step, ..., and always last.
    std::vector<int> FrameNumbers() const;
    RgbaImage Draw(int frame, double scale);

private:
    // An SVG of the art folder ("Themes1/VehicleBG") `pixels` wide, tinted by a level colour
    // unless colour is -1.
    const RgbaImage& Picture(const std::string& element, int colour, double pixels);

    nlohmann::json _scene;
    std::string _artFolder;
    std::string _fingerFile;
    std::map<std::string, RgbaImage> _pictures;
};

}  // namespace assets
