/*
 * Checks how a stage is fitted to screens taller than 16:9: it is scaled down and two black bars
 * cover what lies above and below the band. Each test builds a stage of a given pixel size,
 * applies the letterbox and reads the bars, the scale and the stage's children.
 */
#include "shell/Letterbox.h"

#include <gtest/gtest.h>

#include "support/LogCapture.h"

namespace {

TEST(LetterboxTest, OnlyScreensTallerThanSixteenNinthsGetBarsAndRescaling) {
    struct Case {
        int width;
        int height;
        bool bars;
        // The expected scale is 16:9 divided by the screen's own ratio: for 1080 x 2340, 1.7778 /
        // 2.1667 is about 0.82.
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, false, 1.0f},                    // 9:16 exactly
        {1080, 2340, true, 1.7777778f / 2.1666667f},  // 9:19.5
        {1536, 2048, false, 1.0f},                    // a 3:4 tablet
        {540, 960, false, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        LogCapture log;
        auto stage = std::make_shared<engine::Stage>(c.width, c.height);
        Letterbox letterbox;
        letterbox.Apply(*stage);
        EXPECT_EQ(letterbox.HasBars(), c.bars);
        EXPECT_NEAR(stage->GetScale(), c.scale, 1e-5f);
        EXPECT_EQ(stage->GetChildren().size(), c.bars ? 2u : 0u);
        EXPECT_EQ(
            log.Has(LogLevelEnum::Info, "Display scale is taller than max, stage will be rescaled"),
            c.bars);
    }
}

TEST(LetterboxTest, BarsCoverEverythingOutsideTheBandAndStayOnTop) {
    auto stage = std::make_shared<engine::Stage>(1080, 2340);
    Letterbox letterbox;
    letterbox.Apply(*stage);
    const auto& top = letterbox.GetTopBar();
    const auto& bottom = letterbox.GetBottomBar();
    // The band is 720 x 1280 stage units and fills the screen's width.
    EXPECT_NEAR(top->GetWidth(), 720.0f, 0.01f);
    // Positions are centres and y grows upwards from the middle of the stage, so the inner edges
    // lie at plus and minus 1280 / 2.
    EXPECT_NEAR(top->GetY() - top->GetHeight() / 2, 640.0f, 0.01f);
    EXPECT_NEAR(bottom->GetY() + bottom->GetHeight() / 2, -640.0f, 0.01f);
    EXPECT_EQ(top->GetZ(), Letterbox::BAR_Z);
    EXPECT_EQ(top->GetColor(), engine::Color::Black());
    // In pixels: the band's top edge is 210 pixels below the screen's top, and the bar
    // reaches past the screen's sides.
    engine::Vec2 innerEdge = stage->GetPixelTransform().Apply({0, 640});
    // 720 units fill 1080 pixels, 1.5 pixels each, so the band is 1280 * 1.5 = 1920 pixels high.
    EXPECT_NEAR(innerEdge.y, (2340 - 1920) / 2.0f, 0.5f);
    engine::Vec2 corner = stage->GetPixelTransform().Apply({-360, 640});
    EXPECT_NEAR(corner.x, 0.0f, 0.5f);

    auto page = std::make_shared<engine::Node>();
    stage->AddChild(page, 10);
    // Children are kept in z order, so a page added later at z 10 still lies below the bars.
    EXPECT_EQ(stage->GetChildren().back()->GetZ(), Letterbox::BAR_Z);
}

TEST(LetterboxTest, ApplyingAgainAfterAResizeReplacesTheBars) {
    auto stage = std::make_shared<engine::Stage>(1080, 2340);
    Letterbox letterbox;
    letterbox.Apply(*stage);
    stage->SetScreenSize(1080, 1920);
    letterbox.Apply(*stage);
    EXPECT_FALSE(letterbox.HasBars());
    EXPECT_TRUE(stage->GetChildren().empty());
    EXPECT_FLOAT_EQ(stage->GetScale(), 1.0f);
}

}  // namespace
