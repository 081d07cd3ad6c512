#pragma once

#include <string>
#include <string_view>

// The rules of the level selection page that are easy to get wrong: the campaign grid's cells,
// the hearts of a rating, the creator's name in a list row and a row's status icon.
class LevelSelectionRules {
public:
    static constexpr int GRID_COLUMNS = 4;
    static constexpr float GRID_COLUMN_WIDTH = 170;
    static constexpr float GRID_ROW_HEIGHT = 158;
    static constexpr float GRID_LEFT_X = -255;
    static constexpr float GRID_TOP_MARGIN = 174;
    // Rows that fit in the list frame at full size; a longer grid is drawn smaller to fit.
    static constexpr int GRID_FULL_SIZE_ROWS = 6;
    static constexpr int NB_HEARTS = 5;
    static constexpr size_t MAX_CREATOR_NAME_CHARACTERS = 13;

    struct GridCell {
        float X;
        float Y;
        float Scale;
    };
    // The centre of the index-th button of a grid of nbLevels (content coordinates, y up) and its
    // scale: four columns, rows from the top of the screen down. Up to six rows are laid out at
    // full size; more rows shrink the whole grid about its top row so that the last row stands
    // where the sixth would, inside the list frame.
    static GridCell CampaignGridCell(int index, int nbLevels, float screenHalfHeight);

    struct Hearts {
        int Full;
        bool Half;
        int Empty;
    };
    // Out of five, to the nearest half (an exact quarter goes to the even half-count): 3.25 is
    // three, 3.3 three and a half, 4.75 five. Below 0 (or not a number) is none, above 5 is five.
    static Hearts HeartsOf(float rating);

    // The name as a row shows it: longer than 13 characters, its first 13 and "...". Characters
    // are code points: a cut never splits a UTF-8 sequence.
    static std::string ShortCreatorName(std::string_view name);

    // What the player has done with a listed challenge level.
    struct ChallengeFacts {
        // Unlocked with a play ticket, or created by the player.
        bool IsPlayers = false;
        bool HasSolutionAuthor = false;
        bool IsSolutionByPlayer = false;
        bool HasBeenImproved = false;
        // -1 when the player has no recorded game.
        int PlayerNbMoves = -1;
        int SolutionNbMoves = 0;
    };
    struct StatusIcon {
        std::string Element;
        float Alpha;
    };
    static StatusIcon ChallengeStatusIcon(const ChallengeFacts& facts);
};
