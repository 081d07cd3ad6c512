#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Subscription.h"
#include "menus/SettingsPage.h"
#include "ui/BasePage.h"
#include "ui/PictureBackdrop.h"
#include "ui/UITwoButtonsMessageBox.h"

// The title page: an animated picture, the play and settings buttons, the about panel with the
// credits, a hidden tap counter on the picture, and the quit confirmation of the back key.
class MainMenuPage : public BasePage {
public:
    // Taps on the picture, within one page, that complete the tap achievement.
    static constexpr int NB_TAPS_FOR_ACHIEVEMENT = 10;
    // Where the game's name lies on the start-screen picture, in its pixels from its top left. It
    // is a picture of its own, drawn over the title's ring.
    static constexpr engine::Rect LOGO_IN_PICTURE{100, 110, 520, 150};

    MainMenuPage() = default;

    void Create() override;
    void Destroy() override;

    void Play();
    void DisplayAbout();
    void DisplayMenu();

    bool IsDisplayingPopup() const { return _isDisplayingPopup; }
    bool IsDisplayingAbout() const { return _isDisplayingAbout; }
    bool IsConfirmQuitDisplayed() const { return _isConfirmQuitDisplayed; }
    int GetNbTimesQuoxlePressed() const { return _nbTimesQuoxlePressed; }
    const std::shared_ptr<engine::Button>& GetPlayButton() const { return _playButton; }
    const std::shared_ptr<engine::Button>& GetSettingsButton() const { return _settingsButton; }
    const std::shared_ptr<engine::Button>& GetAboutButton() const { return _aboutButton; }
    const std::shared_ptr<engine::Sprite>& GetPicture() const { return _picture; }
    const std::shared_ptr<engine::Sprite>& GetLogo() const { return _logo; }
    // The game's name on the screen, in stage coordinates (x, y the bottom left).
    engine::Rect LogoBounds() const;
    const std::shared_ptr<engine::Button>& GetDiscardCreditsButton() const {
        return _discardCreditsButton;
    }
    const std::shared_ptr<engine::Node>& GetAboutContainer() const { return _aboutContainer; }
    const std::shared_ptr<SettingsPage>& GetSettingsPopup() const { return _settingsPopup; }
    const std::shared_ptr<UITwoButtonsMessageBox>& GetConfirmMessageBox() const {
        return _confirmMessageBox;
    }

protected:
    void OnResized() override;

private:
    void BuildTitle();
    void LayOutTitle();
    void BuildButtons();
    void BuildAboutButton();
    // The play and settings buttons' own press handling.
    void AttachMainButton(const std::shared_ptr<engine::Button>& button,
                          void (MainMenuPage::*onRelease)());
    void HandleQuoxlePressed();
    void OpenSettings();
    void CloseSettings();
    void HandleBackKey();
    void OpenConfirmQuit();
    void CloseConfirmQuit();
    void QuitGame();

    bool _isDisplayingPopup = false;
    std::shared_ptr<PictureBackdrop> _backdrop;
    std::shared_ptr<engine::Sprite> _picture;
    std::shared_ptr<engine::Sprite> _logo;
    std::shared_ptr<engine::Button> _playButton;
    std::shared_ptr<engine::Button> _settingsButton;
    std::shared_ptr<engine::Button> _aboutButton;
    bool _isDisplayingAbout = false;
    std::shared_ptr<engine::Node> _aboutContainer;
    std::shared_ptr<engine::Button> _discardCreditsButton;
    int _nbTimesQuoxlePressed = 0;
    bool _isReportingQuoxlePressedAchievement = false;
    bool _isConfirmQuitDisplayed = false;
    std::shared_ptr<UITwoButtonsMessageBox> _confirmMessageBox;
    std::shared_ptr<SettingsPage> _settingsPopup;
    std::string _languageBeforeSettings;
    bool _isQuitting = false;
    std::vector<engine::Subscription> _subscriptions;
    engine::Subscription _update;
};
