#pragma once

#include <string>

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

    // Rules of a created level: ships on the board, and moves of the shuffle that makes its solution.
    static constexpr int MIN_NB_VEHICLES = 2;
    static constexpr int MAX_NB_VEHICLES = 16;
    static constexpr int MIN_NB_MOVES = 2;
    static constexpr int MAX_NB_MOVES = 20;

    // Ratings of challenge levels go from 0 to this many hearts.
    static constexpr int RATING_MAX_NOTE = 5;

    // Player data: the version compared with the last one run, a new player's points, the
    // campaign points of each grade, the wheel's spins a day and the settings' ranges.
    static constexpr int VERSION_NB = 351;
    // The most unlocked challenge levels one "My challenges" request names: the service takes
    // that many, and a player who unlocked more asks for the latest ones.
    static constexpr int MAX_LISTED_CHALLENGE_LEVELS = 5000;
    static constexpr int INITIAL_HINT_POINTS = 60;
    static constexpr int INITIAL_DEPARTURE_PERMIT_POINTS = 100;
    static constexpr int INITIAL_LANDING_PERMIT_POINTS = 25;
    static constexpr int CAMPAIGN_POINT_FROM_UNRESOLVED = 0;
    static constexpr int CAMPAIGN_POINT_FROM_RESOLVED = 0;
    static constexpr int CAMPAIGN_POINT_FROM_STARED = 1;
    static constexpr int CAMPAIGN_POINT_FROM_BADGED = 2;
    static constexpr int WHEEL_MAX_NB_TRIES_PER_DAY = 10;
    // Entries of the daily wheel's table of 100 that win a play ticket, and a hint.
    static constexpr int WHEEL_SUCCESS_RATE_PLAY_TICKET = 20;
    static constexpr int WHEEL_SUCCESS_RATE_HINT = 4;
    static constexpr float MAX_SOUND_VOLUME = 1.0f;
    static constexpr float MAX_MUSIC_VOLUME = 0.5f;
    static constexpr const char* DefaultLanguage = "en";
    // Default of the private key digested with every protected preference; stored progress reads
    // only with the key it was written with.
    static constexpr const char* PREFERENCES_PRIVATE_KEY = "S5JRGDj9vQMcHi5v3rhaj";

    // Online client: the level service's default base address, the time one request may take
    // (seconds of frame time), the edition tag sent with the client version, the two constants of
    // the answers' unscrambling (agreed with the service), and the store pages for rating.
    static constexpr const char* SERVER_URL = "http://127.0.0.1:8088/";
    static constexpr float SERVER_TIMEOUT_DURATION = 90.0f;
    static constexpr const char* CLIENT_EDITION_TAG = "QXDESKTOP1";
    static constexpr int RESPONSE_SCRAMBLE_OFFSET = 3;
    static constexpr int RESPONSE_SCRAMBLE_PERIOD = 7;
    static constexpr const char* STORE_LINK_IOS = "https://quoxle.example/store/ios/rate";
    static constexpr const char* STORE_LINK_ANDROID = "https://quoxle.example/store/android";
    static constexpr const char* STORE_LINK_WINDOWS = "https://quoxle.example/store/windows";

    // Popups: the shared return codes of their close event, the font scales of every text, and
    // the sounds of the widgets.
    static constexpr const char* POPUP_RETURN_CODE_YES = "Yes";
    static constexpr const char* POPUP_RETURN_CODE_NO = "No";
    static constexpr const char* POPUP_RETURN_CODE_LEVEL_SELECTION = "LevelSelection";
    static constexpr const char* POPUP_RETURN_CODE_GAME_PAGE = "GamePage";
    static constexpr float DEFAULT_FONT_SCALE = 1.0f;
    static constexpr float MEDIUM_FONT_SCALE = 0.75f;
    static constexpr float SMALL_FONT_SCALE = 0.5f;
    static constexpr const char* SOUND_BUTTON_PRESSED = "Poc";
    static constexpr const char* SOUND_SLIDER_RELEASED = "Pic";

    // The player's settings, read from the preference store at start-up (defaults until then).
    static inline float SoundVolume = 1.0f;
    static inline float MusicVolume = 0.3f;
    static inline bool ColorblindMode = false;
    static inline std::string Language = "en";
};
