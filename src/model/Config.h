#pragma once

// Game constants shared by the subsystems. Each subsystem adds the values it uses.
struct Config {
    // Board size limits (the editor offers the same range).
    static constexpr int MIN_NB_ROWS = 3;
    static constexpr int MAX_NB_ROWS = 11;
    static constexpr int MIN_NB_COLS = 3;
    static constexpr int MAX_NB_COLS = 7;
    static constexpr int DEFAULT_NB_ROWS = 6;
    static constexpr int DEFAULT_NB_COLS = 4;

    // The larger of MAX_NB_ROWS and MAX_NB_COLS: the bound of a move's row or column index.
    static constexpr int MAX_ROW_OR_COL_INDEX =
        MAX_NB_ROWS > MAX_NB_COLS ? MAX_NB_ROWS : MAX_NB_COLS;

    // The trait character of an empty item.
    static constexpr char EMPTY_ITEM_TRAIT = '.';
    static constexpr char TELEPORT_TRAIT = 't';
    static constexpr char BLACKHOLE_TRAIT = ' ';

    // Ratings of challenge levels go from 0 to this many hearts.
    static constexpr int RATING_MAX_NOTE = 5;
};
