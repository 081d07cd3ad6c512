/*
 * Resolves a key to localised text once, when it is set; the shorter constructors pass on to the
 * two-argument one.
 */
#include "ui/UILabel.h"

#include "content/AssetsManager.h"
#include "content/LocalisationHelper.h"
#include "model/Config.h"
#include "ui/ThemeColors.h"

UILabel::UILabel() : UILabel("") {}

UILabel::UILabel(std::string_view key) : UILabel(key, "") {}

UILabel::UILabel(std::string_view key, std::string_view concatText)
    : engine::Label(AssetsManager::FONT_NAME,
                    LocalisationHelper::Get(key) + std::string(concatText)) {
    SetScale(Config::DEFAULT_FONT_SCALE);
    // The colour is read once, so a later theme change does not recolour the label.
    SetColor(ThemeColors::Text());
}

// Replaces the whole text, including any concatText from construction.
void UILabel::SetKey(std::string_view key) {
    SetText(LocalisationHelper::Get(key));
}
