/*
 * Works the settings popup through simulated touches and the back key, then compares the Config
 * values, the audio player and the store. OpenSettings puts the popup on the stage, counts its
 * close events and lets it run for half a second before a test acts. Volumes reach Config while
 * the popup is still open but reach the store when it closes, whereas the colour-blind switch is
 * stored at the tap.
 */
#include <gtest/gtest.h>

#include "menus/MenuPagesFixture.h"
#include "menus/SettingsPage.h"

namespace quoxle_test {
namespace {

class SettingsPageTest : public MenuPagesTest {
protected:
    std::shared_ptr<SettingsPage> OpenSettings() {
        auto settings = std::make_shared<SettingsPage>();
        App.GetStage().AddChild(settings);
        settings->Create();
        Closed =
            settings->ClosePopupEvent.Subscribe([this](const ClosePopupEventArgs&) { ++NbCloses; });
        Run(0.5f);
        return settings;
    }

    // Drags a slider's thumb to the right or left end of its track and lets go.
    void DragThumbToEnd(const UISlider& slider, bool right) {
        // Slider positions count from the track's centre, so the ends lie at plus and minus
        // halfTrack. The drag stops one unit inside the end, and the tests still expect exactly
        // the cap or 0 there.
        const engine::Vec2 thumb = slider.GetThumb()->LocalToStage({0, 0});
        const float halfTrack = slider.GetTrack()->GetWidth() / 2;
        const float x = slider.LocalToStage({right ? halfTrack - 1 : -halfTrack + 1, 0}).x;
        Input(engine::InputEvent::Type::TouchDown, thumb);
        Input(engine::InputEvent::Type::TouchMove, {x, thumb.y});
        Input(engine::InputEvent::Type::TouchUp, {x, thumb.y});
    }

    int NbCloses = 0;
    // Kept by the fixture so that the subscription outlives OpenSettings; its handler captures
    // this and counts into NbCloses.
    engine::Subscription Closed;
};

TEST_F(SettingsPageTest, VolumesFollowTheSlidersUpToTheirCapsAndAreStoredOnOk) {
    auto settings = OpenSettings();
    DragThumbToEnd(*settings->GetMusicSlider(), true);
    DragThumbToEnd(*settings->GetSoundSlider(), false);
    EXPECT_FLOAT_EQ(Config::MusicVolume, Config::MAX_MUSIC_VOLUME);
    EXPECT_FLOAT_EQ(Config::SoundVolume, 0);
    // The player hears the change at once.
    EXPECT_FLOAT_EQ(App.GetAudio().GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(App.GetAudio().GetEffectsVolume(), 0);
    EXPECT_FALSE(Store->HasKey("MusicVolume")) << "stored only on closing";

    DragThumbToEnd(*settings->GetSoundSlider(), true);
    EXPECT_FLOAT_EQ(Config::SoundVolume, Config::MAX_SOUND_VOLUME);
    Tap(*settings->GetOkButton());
    Run(0.5f);
    EXPECT_EQ(NbCloses, 1);
    EXPECT_FLOAT_EQ(Store->GetFloat("MusicVolume"), 0.5f);
    EXPECT_FLOAT_EQ(Store->GetFloat("SoundVolume"), 1.0f);
}

TEST_F(SettingsPageTest, TheBackKeyStoresTheVolumesAndCloses) {
    auto settings = OpenSettings();
    DragThumbToEnd(*settings->GetMusicSlider(), false);
    Back();
    Run(0.5f);
    EXPECT_EQ(NbCloses, 1);
    // The fallback of 1 differs from the expected 0, so a key that was never stored fails the
    // test.
    EXPECT_FLOAT_EQ(Store->GetFloat("MusicVolume", 1), 0);
}

TEST_F(SettingsPageTest, TheColourBlindSwitchRebuildsTheBouncingSampleAlien) {
    auto settings = OpenSettings();
    // Relies on the mode being off at the start: the first tap must switch it on, the second off
    // again.
    for (bool on : {true, false}) {
        // Taken before the tap, so the old alien can be told from the new one and seen to have
        // left its parent.
        const auto before = settings->GetPassengerColorblind();
        Tap(*settings->GetColorblindButton());
        EXPECT_EQ(Config::ColorblindMode, on);
        EXPECT_EQ(Store->GetInt("ColorblindMode", -1), on ? 1 : 0);
        EXPECT_EQ(settings->GetColorblindButton()->GetTranslationKey(),
                  on ? "colorblind_mode_on" : "colorblind_mode_off");
        const auto sample = settings->GetPassengerColorblind();
        ASSERT_NE(sample, before);
        EXPECT_EQ(before->GetParent(), nullptr);
        EXPECT_EQ(sample->BGSprite->GetColor() == engine::Color::White(), on);
        EXPECT_LT(sample->GetScale(), 0.95f) << "it starts small";
        EXPECT_GT(sample->GetRunningTweenCount(), 0u);
        Run(0.6f, 0.1f);
        EXPECT_NEAR(sample->GetScale(), 1, 0.01f);
    }
}

}  // namespace
}  // namespace quoxle_test
