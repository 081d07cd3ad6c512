/*
 * Turns level data into plain values for drawing: positions, heart counts, a shortened name and an
 * icon. The functions keep no state and do not call one another, so they can be used in any order.
 */
#include "selection/LevelSelectionRules.h"

#include <algorithm>
#include <cmath>

LevelSelectionRules::GridCell LevelSelectionRules::CampaignGridCell(int index, int nbLevels,
                                                                    float screenHalfHeight) {
    // Rounds up to whole rows. 28 levels give 7 rows and a scale of 5/6, so row 6 lies 6 * 158 *
    // 5/6 = 790 below the top row, as row 5 does at full size.
    const int nbRows = (std::max(nbLevels, 1) + GRID_COLUMNS - 1) / GRID_COLUMNS;
    const float scale = nbRows > GRID_FULL_SIZE_ROWS
                            ? static_cast<float>(GRID_FULL_SIZE_ROWS - 1) /
                                  static_cast<float>(nbRows - 1)
                            : 1.0f;
    const int column = index % GRID_COLUMNS;
    const int row = index / GRID_COLUMNS;
    return {(static_cast<float>(column) * GRID_COLUMN_WIDTH + GRID_LEFT_X) * scale,
            screenHalfHeight - GRID_TOP_MARGIN - static_cast<float>(row) * GRID_ROW_HEIGHT * scale,
            scale};
}

LevelSelectionRules::Hearts LevelSelectionRules::HeartsOf(float rating) {
    // Written as a negation so that NaN also ends here.
    if (!(rating > 0)) {
        return {0, false, NB_HEARTS};
    }
    // Half-hearts, rounded to the nearest with ties to even.
    const double doubled = std::min(static_cast<double>(rating) * 2, 2.0 * NB_HEARTS);
    // Taking off the signed remainder leaves a whole number: 3.75 doubles to 7.5, its remainder is
    // -0.5, and the result is 8 halves.
    const int halves = static_cast<int>(doubled - std::remainder(doubled, 1.0));
    const int full = halves / 2;
    const bool half = halves % 2 == 1;
    return {full, half, NB_HEARTS - full - (half ? 1 : 0)};
}

std::string LevelSelectionRules::ShortCreatorName(std::string_view name) {
    size_t characters = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // Continuation bytes belong to the character before them.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) {
            continue;
        }
        // Tested at a character's first byte, so a name of exactly 13 characters comes back whole.
        if (characters == MAX_CREATOR_NAME_CHARACTERS) {
            return std::string(name.substr(0, i)) + "...";
        }
        ++characters;
    }
    return std::string(name);
}

LevelSelectionRules::StatusIcon LevelSelectionRules::ChallengeStatusIcon(
    const ChallengeFacts& facts) {
    if (!facts.IsPlayers) {
        return {"ntd_failed_listitem", 0.4f};
    }
    if (!facts.HasSolutionAuthor) {
        return {"ntd_failed_listitem", 1};
    }
    // Comes before the move counts, so an improved solution shows as such even when they match.
    if (facts.IsSolutionByPlayer && facts.HasBeenImproved) {
        return {"ntd_improved_listitem", 1};
    }
    if (facts.PlayerNbMoves == facts.SolutionNbMoves) {
        return {"ntd_won_listitem", 1};
    }
    return {"ntd_failed_listitem", 1};
}
