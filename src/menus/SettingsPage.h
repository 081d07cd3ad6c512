#pragma once

#include <memory>
#include <vector>

#include "engine/Button.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "ui/BasePopup.h"
#include "ui/ButtonFeedback.h"
#include "ui/UIButton.h"
#include "ui/UIShadowedLabel.h"
#include "ui/UISlider.h"
#include "views/PassengerControl.h"

// The settings of the main menu, as a popup: music and sound volumes (applied while the sliders
// move, stored on closing), the language, the colour-blind mode with a sample alien showing it,
// and the version. It closes with no return code; the opener destroys it.
class SettingsPage : public BasePopup {
public:
    static constexpr float SIZE = 666.0f;
    static constexpr float SLIDER_WIDTH = 480.0f;
    static constexpr float SLIDER_HEIGHT = 32.0f;
    static constexpr float SAMPLE_SIZE = 150.0f;
    static constexpr float SAMPLE_X = -150.0f;

    SettingsPage();

    void Create() override;
    void Destroy() override;

    void SaveSettings();
    void ChangeLanguage();
    void ChangeColorblindMode();
    void CreatePassengerColorblind();

    const std::shared_ptr<UISlider>& GetMusicSlider() const { return _musicSlider; }
    const std::shared_ptr<UISlider>& GetSoundSlider() const { return _soundSlider; }
    const std::shared_ptr<UIButton>& GetLanguageButton() const { return _languageButton; }
    const std::shared_ptr<UIButton>& GetColorblindButton() const { return _colorblindButton; }
    const std::shared_ptr<engine::Button>& GetOkButton() const { return _okButton; }
    const std::shared_ptr<PassengerControl>& GetPassengerColorblind() const {
        return _passengerColorblind;
    }
    const std::shared_ptr<UIShadowedLabel>& GetTitleLabel() const { return _titleLabel; }

private:
    static const char* LanguageKey(const std::string& language);
    static const char* ColorblindKey(bool on);
    void Close();

    std::shared_ptr<UIShadowedLabel> _titleLabel;
    std::shared_ptr<UIShadowedLabel> _musicVolumeLabel;
    std::shared_ptr<UIShadowedLabel> _soundVolumeLabel;
    std::shared_ptr<UISlider> _musicSlider;
    std::shared_ptr<UISlider> _soundSlider;
    std::shared_ptr<UIButton> _languageButton;
    std::shared_ptr<UIButton> _colorblindButton;
    std::shared_ptr<engine::Button> _okButton;
    std::shared_ptr<PassengerControl> _passengerColorblind;
    std::unique_ptr<ButtonFeedback> _okFeedback;
    std::vector<engine::Subscription> _subscriptions;
    engine::Subscription _update;
};
