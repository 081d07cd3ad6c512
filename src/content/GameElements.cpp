/*
 * Builds the catalogue of atlas and element name pairs that the game draws by name. BuildList
 * passes each atlas and its names to AddAll, interface atlases first and theme atlases last, and
 * GameElements::All keeps the result for the whole run. The code loads and checks no picture: the
 * names are plain data, so renaming an element in the art means changing its string here too.
 */
#include "content/GameElements.h"

namespace {

// Appends one pair per name, in the order given. Nothing is merged, so a name written twice for
// the same atlas would stand in the list twice.
void AddAll(std::vector<GameElement>& list, const char* atlas,
            std::initializer_list<const char*> elements) {
    for (const char* element : elements)
        list.push_back({atlas, element});
}

std::vector<GameElement> BuildList() {
    std::vector<GameElement> list;
    AddAll(list, "UI",
           {// buttons, panels and sliders
            "button_ok", "button_cancel", "default_button", "Popup_button", "message_box",
            "nine-patch-slider", "Slider_button", "slider_button_music",
            "slider_button_soundeffect", "slider_button_heart", "nine_patch_ombre",
            // icons on round buttons, rewards and lists
            "icon_create_ticket", "icon_hint", "icon_list", "icon_lock", "icon_minus", "icon_next",
            "icon_pause", "icon_play", "icon_play_ticket", "icon_plus", "icon_previous",
            "icon_rate", "icon_replay", "icon_share", "icon_teleport", "icon_toolbox", "recycler",
            // board, hints and tutorials
            "cell_blackhole", "cell_vortex", "arrow_down_light", "spotlight", "tut_arrow",
            "blind_vision_1", "blind_vision_2", "blind_vision_3", "blind_vision_4",
            "blind_vision_5", "blind_vision_null", "particle_spark",
            // score box and grades
            "score_box", "character_slash", "score_box_Badge", "score_box_Star", "score_box_Death",
            "score_box_Challenge", "new_best_score", "ntd_failed", "ntd_improved", "ntd_won",
            "ntd_failed_listitem", "ntd_improved_listitem", "ntd_won_listitem",
            // challenge lists
            "heart_full", "heart_half", "heart_empty", "list-separator"});
    AddAll(list, "UI2",
           {"textured_popup_background", "popup_background_ntc", "popup_background_ntd",
            "world_lists_generic_background", "world_lists_selected_button_background",
            "list_header_campaign", "list_header_challenge", "list_header_editor",
            "list_header_most_recent_On", "list_header_most_recent_Off",
            "list_header_best_rated_On", "list_header_best_rated_Off",
            "list_header_my_played_challenge_On", "list_header_my_played_challenge_Off",
            "list_header_my_created_challenge_On", "list_header_my_created_challenge_Off"});
    AddAll(list, "UI3",
           {"start_screen", "start_screen_logo", "bubble", "start_screen_icon", "play_button",
            "settings_button", "start-screen-about", "logo_velmora", "map_01", "map_02", "map_03",
            "map_star", "wheel", "halo_1", "halo_2"});
    // Both theme atlases carry the same thirteen names, which gives 26 entries. An element name
    // alone therefore does not identify an entry: the atlas has to be compared as well.
    for (const char* atlas : {"Themes1", "Themes2"}) {
        AddAll(list, atlas,
               {"VehicleBG", "VehicleOverlay", "PassengerBG", "PassengerOverlay001",
                "PassengerOverlay002", "level_unresolved", "level_resolved", "level_star",
                "level_medal", "level_unresolved_small", "level_resolved_small", "level_star_small",
                "level_medal_small"});
    }
    // The backgrounds stay out of the loop because they differ by atlas: 1 and 2 are in Themes1, 3
    // is in Themes2.
    AddAll(list, "Themes1", {"background_theme_1", "background_theme_2"});
    AddAll(list, "Themes2", {"background_theme_3"});
    return list;
}

}  // namespace

const std::vector<GameElement>& GameElements::All() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost nothing.
    static const std::vector<GameElement> list = BuildList();
    return list;
}
