/*
 * Drives an Application one frame at a time, mostly headless, and checks the order of work inside
 * a frame, frame and time counting, screenshots, network reporting, the windowed path and
 * lifecycle events. Input is posted or pushed first and takes effect in the RunFrame call that
 * follows. Each test owns its Application as a local, because constructing a second one while the
 * first is alive throws. Atlases and environment variables outlive that local, so the tests that
 * set them also clear them.
 */
#include "engine/Application.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/AtlasManager.h"
#include "engine/Button.h"
#include "engine/Screenshot.h"
#include "engine/Sprite.h"
#include "engine/TestAssets.h"
#include "engine/Tween.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

ApplicationSettings Headless() {
    ApplicationSettings settings;
    settings.headless = true;
    settings.width = 180;
    settings.height = 320;
    settings.seed = 5;
    return settings;
}

// Logs where in the frame each kind of callback runs.
class FrameProbe : public Button {
public:
    // The log is held by reference and must outlive every frame the probe takes part in. The size
    // gives the probe an area for the touch at (0, 0) to land on.
    explicit FrameProbe(std::vector<std::string>& log) : _log(log) { SetSize(100, 100); }
    bool OnTouchBegan(const Touch& touch) override {
        // Logged before the base class reacts; its result is passed on so that the button still
        // becomes pressed, which the test checks after the frame.
        _log.push_back("touch");
        return Button::OnTouchBegan(touch);
    }

private:
    std::vector<std::string>& _log;
};

TEST(ApplicationTest, AFrameRunsInputUpdatesTweensHooksThenDraws) {
    Application application(Headless());
    EXPECT_EQ(Application::Current(), &application);
    std::vector<std::string> log;
    auto probe = std::make_shared<FrameProbe>(log);
    application.GetStage().AddChild(probe);
    Subscription update = probe->ScheduleUpdate([&](float) {
        // Asking for the key from inside the update proves that input was applied earlier in the
        // same frame; otherwise the entry would be a plain "update".
        log.push_back(application.GetStage().WentDown(Key::Escape) ? "update escape" : "update");
    });
    // A wait of 0 ends in the first frame's tween step and fires once, so "tween" is missing from
    // the second frame's log.
    probe->Wait(0, [&] { log.push_back("tween"); });
    Subscription hook = application.AddFrameHook([&](float) { log.push_back("hook"); });
    // No matching touch-up is posted, so the probe is still pressed after the frame.
    application.PostInput({InputEvent::Type::TouchDown, {0, 0}});
    application.PostInput({InputEvent::Type::KeyDown, {}, Key::Escape});
    application.RunFrame(Application::HEADLESS_FRAME_TIME);
    EXPECT_EQ(log, (std::vector<std::string>{"touch", "update escape", "tween", "hook"}));
    EXPECT_TRUE(probe->IsPressed());

    log.clear();
    application.RunFrame(Application::HEADLESS_FRAME_TIME);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "hook"}));  // keys last one frame
    EXPECT_EQ(application.GetFrameCount(), 2u);
    // Two frames of 1/60 s give about 0.0333 s; the total is compared with a tolerance because it
    // is a sum of rounded steps.
    EXPECT_NEAR(application.GetTimeSinceStart(), 2.0 / 60, 1e-6);
    EXPECT_FLOAT_EQ(application.GetFrameTime(), 1.0f / 60);
}

TEST(ApplicationTest, HeadlessRunsWithoutDisplayOrSoundAndOneAtATime) {
    Application application(Headless());
    EXPECT_TRUE(application.IsHeadless());
    EXPECT_EQ(application.GetStage().GetPixelWidth(), 180);
    EXPECT_TRUE(application.GetDevice().IsNetworkReachable());
    // The first application is still alive here, which is what makes the second constructor throw.
    EXPECT_THROW(Application{Headless()}, std::runtime_error);
    int frames = 0;
    application.Run([&] {
        // The first two calls each lead to a counted frame; the third asks to quit and the count
        // stays at 2, so the quitting pass adds none.
        if (++frames == 3)
            application.Quit();
    });
    EXPECT_EQ(application.GetFrameCount(), 2u);
}

TEST(ApplicationTest, HeadlessFramesAreDrawnForScreenshotsOnlyAndShowWhatEveryFrameWouldHave) {
    quoxle_test::TempFolder folder;
    // The same moving, fading scene, once drawn every frame and once only for its screenshots:
    // pictures before any frame, after some, after more and twice after the same frame.
    for (bool everyFrame : {true, false}) {
        ApplicationSettings settings = Headless();
        settings.drawEveryFrame = everyFrame;
        Application application(settings);
        // Added again in each pass, since the previous pass empties the manager at its end.
        AtlasManager::Add("Test", test::MakeTestAtlas());
        auto disc = std::make_shared<Sprite>("disc");
        disc->SetScale(3);
        application.GetStage().AddChild(disc);
        // Both tweens last one second and 30 frames cover half of it, so the disc is still moving
        // and fading at the last screenshot.
        disc->RunTween(Tween::To(TweenProperty::X, 400, 1));
        disc->RunTween(Tween::To(TweenProperty::Alpha, 0.2f, 1));
        const std::string mode = everyFrame ? "every-" : "asked-";
        // No frame has run yet, so the capture itself has to produce the picture in both modes.
        ASSERT_TRUE(application.CaptureScreen(folder.Path() / (mode + "none.png")));
        for (int frame = 1; frame <= 30; ++frame) {
            application.RunFrame(Application::HEADLESS_FRAME_TIME);
            // Also checked in the frame after a capture: drawing for a screenshot must not switch
            // the application back to presenting frames.
            EXPECT_EQ(application.DidPresentLastFrame(), everyFrame);
            if (frame == 10 || frame == 30) {
                ASSERT_TRUE(application.CaptureScreen(
                    folder.Path() / (mode + std::to_string(frame) + ".png")));
            }
        }
        // No frame runs between this capture and the one at frame 30, so both must show the same
        // state.
        ASSERT_TRUE(application.CaptureScreen(folder.Path() / (mode + "30-again.png")));
        // The stage lets go of its nodes before their atlas is dropped, and both happen while the
        // application still exists.
        application.GetStage().RemoveAllChildren();
        AtlasManager::Reset();
    }
    for (const char* shot : {"none.png", "10.png", "30.png", "30-again.png"}) {
        SCOPED_TRACE(shot);
        // The picture drawn on request is the one under test, and the one from the pass that drew
        // every frame is its reference.
        auto same = Screenshot::Compare(folder.Path() / (std::string("asked-") + shot),
                                        folder.Path() / (std::string("every-") + shot), 0, 0);
        EXPECT_TRUE(same.matches) << same.message;
    }
    // The scene moved between the screenshots, so a picture left from an earlier one fails.
    EXPECT_FALSE(Screenshot::Compare(folder.Path() / "asked-30.png",
                                     folder.Path() / "asked-10.png", 0, 0, folder.Path() / "x.png")
                     .matches);
}

TEST(ApplicationTest, OfflineDevicesReportNoNetwork) {
    ApplicationSettings settings = Headless();
    settings.offline = true;
    Application application(settings);
    EXPECT_FALSE(application.GetDevice().IsNetworkReachable());
}

TEST(ApplicationTest, AWindowOpensAndDrawsOnSdlsDummyDisplay) {
    // The dummy video driver stands in for a display, so the windowed path runs in CI too.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ApplicationSettings settings = Headless();
    settings.headless = false;
    Application application(settings);
    // SDL reads the variable when video starts, during construction, so it can go right away and
    // does not leak into later tests.
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(application.IsHeadless());
    EXPECT_EQ(application.GetStage().GetPixelHeight(), 320);
    // The stage is empty, so the clear colour alone decides what the centre pixel shows.
    application.SetClearColor(Color{1, 0, 0, 1});
    application.RunFrame(0.02f);
    quoxle_test::TempFolder folder;
    std::filesystem::path picture = folder.Path() / "window_frame.png";
    ASSERT_TRUE(application.CaptureScreen(picture));
    SDL_Surface* loaded = IMG_Load(picture.string().c_str());
    ASSERT_NE(loaded, nullptr);
    // Converting to RGBA32 fixes the byte order as red, green, blue, alpha, whatever format the
    // PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Row 160 and column 90 are the middle of 180 x 320. Rows are stepped by pitch, which counts
    // bytes and may include padding; columns by 4 bytes a pixel.
    const Uint8* centre = static_cast<const Uint8*>(rgba->pixels) + 160 * rgba->pitch + 90 * 4;
    EXPECT_EQ(centre[0], 255);
    EXPECT_EQ(centre[1], 0);
    // The centre pointer looks into this surface, so it is freed only after the last check.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(ApplicationLifecycleTest, BackgroundTerminatingAndClosingSilenceTheGameBeforeListenersHear) {
    Application application(Headless());
    std::vector<std::pair<AppLifecycle, bool>> heard;
    Subscription listener = application.LifecycleEvent().Subscribe([&](AppLifecycle lifecycle) {
        // The audio state is sampled inside the listener, so each pair shows whether sound was
        // already silenced or restored when the listener was called.
        heard.emplace_back(lifecycle, application.GetAudio().IsSuspended());
    });
    auto push = [&](Uint32 type) {
        SDL_Event event{};
        event.type = type;
        // SDL_PushEvent returns 1 only when the event was queued; 0 means it was filtered out and
        // a negative value is an error.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        application.RunFrame(Application::HEADLESS_FRAME_TIME);
    };
    push(SDL_APP_WILLENTERBACKGROUND);
    push(SDL_APP_DIDENTERFOREGROUND);
    push(SDL_APP_TERMINATING);
    // Terminating silences the audio but does not make the application quit; SDL_QUIT does.
    EXPECT_FALSE(application.IsQuitting());
    push(SDL_QUIT);
    EXPECT_TRUE(application.IsQuitting());
    using L = AppLifecycle;
    // One entry per pushed event, in order. Only the return to the foreground reads false, as
    // audio is resumed before listeners hear of it.
    EXPECT_EQ(heard, (std::vector<std::pair<AppLifecycle, bool>>{{L::WillEnterBackground, true},
                                                                 {L::DidEnterForeground, false},
                                                                 {L::Terminating, true},
                                                                 {L::Closing, true}}));
}

}  // namespace
}  // namespace engine
