/*
 * Builds the whole settings panel in the constructor, from the values Config holds at that moment,
 * and connects it in Create. Slider moves go straight to Config and the audio, and reach
 * UserDataManager through SaveSettings, which both Close and Destroy call. The language and the
 * colour-blind mode are instead handed to UserDataManager at each press, after which the affected
 * texts and the sample are renewed in place. Create has to run before the controls respond, and
 * Destroy takes the connections down again.
 */
#include "menus/SettingsPage.h"

#include <string>

#include "content/AssetsManager.h"
#include "content/AudioManager.h"
#include "engine/Easing.h"
#include "engine/Stage.h"
#include "model/Config.h"
#include "model/Item.h"
#include "userdata/UserDataManager.h"

namespace {

using engine::Tween;
using engine::TweenProperty;

// Everything inside the panel's inner border; each slider's value bubble (90 above its thumb)
// rises into the free space under its own label.
constexpr float TITLE_Y = 440;
constexpr float TITLE_SCALE = 1.2f;
constexpr float MUSIC_LABEL_Y = 372;
// With the bubble 90 higher, at 228 + 90 = 318, it stays 54 under the music label at 372; the
// sound slider's bubble, at 5 + 90 = 95, stays 55 under its label at 150. Moving a slider or a
// label means checking this gap again.
constexpr float MUSIC_SLIDER_Y = 228;
constexpr float SOUND_LABEL_Y = 150;
constexpr float SOUND_SLIDER_Y = 5;
constexpr float LANGUAGE_BUTTON_Y = -110;
// Shared by the button and the sample alien, so the two stay on one line.
constexpr float COLORBLIND_BUTTON_Y = -280;
// The colour-blind button stands to the right of its sample alien.
constexpr float COLORBLIND_BUTTON_X = 90;
// The widest a button's text may be to stay inside its picture.
constexpr float BUTTON_TEXT_WIDTH = 280;
constexpr float OK_BUTTON_Y = -420;
// The right edge of the version text, not its middle.
constexpr float VERSION_X = 210;
constexpr float VERSION_Y = -448;

// Long texts (the French ones) shrink to fit the button.
void FitText(UIButton& button) {
    const auto& label = button.GetLabel();
    // The default scale comes back first, so a short text that follows a long one does not keep
    // the reduced scale.
    label->SetScale(Config::DEFAULT_FONT_SCALE);
    // The label's width is taken as unscaled and multiplied here. A text that comes to 350 at the
    // default scale gets 280 / 350 = 0.8 of that scale and so fills exactly 280; one of 280 or
    // less keeps the default.
    const float width = label->GetTextWidth() * Config::DEFAULT_FONT_SCALE;
    if (width > BUTTON_TEXT_WIDTH)
        label->SetScale(Config::DEFAULT_FONT_SCALE * BUTTON_TEXT_WIDTH / width);
}

// The label is owned by the parent as a child and also returned, so that the page can keep it and
// set its key again when the language changes.
std::shared_ptr<UIShadowedLabel> AddLabel(engine::Node& parent, const char* key, float y,
                                          float scale) {
    auto label = std::make_shared<UIShadowedLabel>(key);
    label->SetY(y);
    label->SetScale(scale);
    parent.AddChild(label);
    return label;
}

}  // namespace

SettingsPage::SettingsPage() : BasePopup(SIZE, SIZE, true, true) {
    // The textured picture takes the place of the standard panel.
    _background->RemoveFromParent();
    AddChild(std::make_shared<engine::Sprite>("textured_popup_background"));

    _titleLabel = AddLabel(*this, "settings_label", TITLE_Y, TITLE_SCALE);

    _musicVolumeLabel =
        AddLabel(*this, "music_volume_setting_label", MUSIC_LABEL_Y, Config::MEDIUM_FONT_SCALE);
    // The slider starts at the current volume and has the music's own maximum; the sound slider
    // below uses a separate one.
    _musicSlider = std::make_shared<UISlider>("slider_button_music", Config::MusicVolume,
                                              Config::MAX_MUSIC_VOLUME, true, true, "0",
                                              SLIDER_WIDTH, SLIDER_HEIGHT);
    _musicSlider->SetY(MUSIC_SLIDER_Y);
    AddChild(_musicSlider);

    _soundVolumeLabel =
        AddLabel(*this, "sound_volume_setting_label", SOUND_LABEL_Y, Config::MEDIUM_FONT_SCALE);
    _soundSlider = std::make_shared<UISlider>("slider_button_soundeffect", Config::SoundVolume,
                                              Config::MAX_SOUND_VOLUME, true, true, "0",
                                              SLIDER_WIDTH, SLIDER_HEIGHT);
    _soundSlider->SetY(SOUND_SLIDER_Y);
    AddChild(_soundSlider);

    // The button names the language in use, not the one a press would switch to.
    _languageButton =
        std::make_shared<UIButton>(LanguageKey(Config::Language), Config::SOUND_BUTTON_PRESSED);
    _languageButton->SetY(LANGUAGE_BUTTON_Y);
    FitText(*_languageButton);
    AddChild(_languageButton);

    _colorblindButton = std::make_shared<UIButton>(ColorblindKey(Config::ColorblindMode),
                                                   Config::SOUND_BUTTON_PRESSED);
    _colorblindButton->SetPosition(COLORBLIND_BUTTON_X, COLORBLIND_BUTTON_Y);
    FitText(*_colorblindButton);
    AddChild(_colorblindButton);

    CreatePassengerColorblind();

    _okButton = std::make_shared<engine::Button>("button_ok");
    _okButton->SetY(OK_BUTTON_Y);
    AddChild(_okButton);
    // This is a plain engine button, so its press feedback is a separate object. It is attached in
    // Create and detached in Destroy, and its condition lets every press through.
    _okFeedback = std::make_unique<ButtonFeedback>(*_okButton, Config::SOUND_BUTTON_PRESSED,
                                                   [] { return true; });

    auto version = std::make_shared<engine::Label>(AssetsManager::FONT_NAME,
                                                   "Version " + std::to_string(Config::VERSION_NB));
    version->SetAlignment(engine::TextAlignment::Right);
    // Anchored at its right end, so a longer version number grows to the left and the right edge
    // stays at VERSION_X.
    version->SetAnchor(1.0f, 0.5f);
    version->SetPosition(VERSION_X, VERSION_Y);
    version->SetScale(Config::SMALL_FONT_SCALE);
    version->SetColor(engine::Color::White());
    AddChild(version);
}

const char* SettingsPage::LanguageKey(const std::string& language) {
    // Every language other than "fr" is shown as English.
    return language == "fr" ? "french_language" : "english_language";
}

const char* SettingsPage::ColorblindKey(bool on) {
    return on ? "colorblind_mode_on" : "colorblind_mode_off";
}

void SettingsPage::Create() {
    BasePopup::Create();
    // The handlers capture this, so their subscriptions are kept in the page and cleared in
    // Destroy. Both volume handlers read the slider's Value and ignore the event's argument.
    _subscriptions.push_back(
        _musicSlider->SliderValueChangedEvent.Subscribe([this](const FloatEventArgs&) {
            Config::MusicVolume = _musicSlider->Value;
            AudioManager::UpdateVolumes();
        }));
    _subscriptions.push_back(
        _soundSlider->SliderValueChangedEvent.Subscribe([this](const FloatEventArgs&) {
            Config::SoundVolume = _soundSlider->Value;
            AudioManager::UpdateVolumes();
        }));
    _subscriptions.push_back(
        _languageButton->ReleaseEvent.Subscribe([this](engine::Button&) { ChangeLanguage(); }));
    _subscriptions.push_back(_colorblindButton->ReleaseEvent.Subscribe(
        [this](engine::Button&) { ChangeColorblindMode(); }));
    _okFeedback->Attach(*_okButton);
    _subscriptions.push_back(
        _okButton->ReleaseEvent.Subscribe([this](engine::Button&) { Close(); }));
    // Escape is polled on each update and closes the page the same way as the OK button. The page
    // may be without a stage, hence the null check.
    _update = ScheduleUpdate([this](float) {
        engine::Stage* stage = GetStage();
        if (stage != nullptr && stage->WentDown(engine::Key::Escape))
            Close();
    });
}

void SettingsPage::Destroy() {
    // Saves again for a page destroyed without passing through Close; after a normal close it just
    // hands over the sliders' values a second time. It comes first, while the sliders are still in
    // place.
    SaveSettings();
    _update.Cancel();
    _subscriptions.clear();
    _okFeedback->Detach();
    BasePopup::Destroy();
}

void SettingsPage::Close() {
    // The save precedes the event because a listener may destroy the page in response; nothing
    // here touches the page after the event is raised.
    SaveSettings();
    RaiseClosePopupEvent(std::nullopt);
}

void SettingsPage::SaveSettings() {
    UserDataManager::SetSoundVolume(_soundSlider->Value);
    UserDataManager::SetMusicVolume(_musicSlider->Value);
}

void SettingsPage::ChangeLanguage() {
    // English goes to French, and anything else goes to the default language. If that is already
    // the current one, nothing is stored or renewed.
    const std::string language = Config::Language == "en" ? "fr" : Config::DefaultLanguage;
    if (language == Config::Language)
        return;
    UserDataManager::SetLanguage(language);
    // The keys are the same as before; setting them again renews the texts, so this must come
    // after SetLanguage.
    _titleLabel->SetKey("settings_label");
    _musicVolumeLabel->SetKey("music_volume_setting_label");
    _soundVolumeLabel->SetKey("sound_volume_setting_label");
    _languageButton->ChangeText(LanguageKey(language));
    // The new word has another width, so the fit is computed afresh after each change of text.
    FitText(*_languageButton);
    _colorblindButton->ChangeText(ColorblindKey(Config::ColorblindMode));
    FitText(*_colorblindButton);
}

void SettingsPage::ChangeColorblindMode() {
    // The setter comes first because the button's text and the sample below are both chosen from
    // Config::ColorblindMode.
    UserDataManager::SetColorblindMode(!Config::ColorblindMode);
    _colorblindButton->ChangeText(ColorblindKey(Config::ColorblindMode));
    FitText(*_colorblindButton);
    CreatePassengerColorblind();
}

// Replaces the sample instead of altering it, so that it matches the current mode. The constructor
// makes the first one, when there is no previous control to remove; without the removal each press
// would leave another alien on the panel.
void SettingsPage::CreatePassengerColorblind() {
    if (_passengerColorblind)
        _passengerColorblind->RemoveFromParent();
    auto passenger = std::make_shared<Passenger>(std::make_shared<const Trait>('1'));
    _passengerColorblind =
        std::make_shared<PassengerControl>(passenger, 0, 0, SAMPLE_SIZE, SAMPLE_SIZE, false);
    _passengerColorblind->SetPosition(SAMPLE_X, COLORBLIND_BUTTON_Y);
    if (Config::ColorblindMode)
        _passengerColorblind->BGSprite->SetColor(engine::Color::White());
    // Starts small so that the tween can spring it up to full size, which draws the eye to the
    // change at each press.
    _passengerColorblind->SetScale(0.6f);
    _passengerColorblind->RunTween(
        Tween::To(TweenProperty::Scale, 1.0f, 0.5f, engine::Easing::ElasticOut));
    AddChild(_passengerColorblind);
}
