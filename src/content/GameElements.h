#pragma once

#include <string>
#include <vector>

// Every atlas element the game draws by name, with the atlas that holds it: the one list that
// the art must satisfy (a test checks each name against the built atlases). Numbered tutorial
// pictures are not listed: their names come from the tutorial definitions.
struct GameElement {
    std::string atlas;
    std::string element;
};

class GameElements {
public:
    static const std::vector<GameElement>& All();
};
