#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/AssetsManager.h"
#include "engine/Stage.h"
#include "play/GameManager.h"
#include "play/GamePage.h"
#include "play/PlayTestLevels.h"
#include "support/RecordingNavigator.h"
#include "userdata/UserDataFixture.h"

namespace quoxle_test {

// A game page on a stage, in world 1's look without pictures, on a fresh progress store. Page
// changes are recorded instead of made.
class GamePageTest : public UserDataTest {
protected:
    GamePageTest() : Stage(540, 960) {
        DebugHelper::SetEchoToStderr(false);
        Start();
        AssetsManager::BuildAssetsCollection();
        AssetsManager::CurrentWorld = AssetsManager::GetWorld(1);
    }
    ~GamePageTest() override {
        if (Page) {
            Page->Destroy();
            Page->RemoveFromParent();
        }
        GameManager::Reset();
        AssetsManager::Reset();
        DebugHelper::SetEchoToStderr(true);
    }

    // World 1, level 2 of the campaign: a 3 x 3 board won by "U2L1".
    static std::shared_ptr<CampaignLevel> CampaignLevelTwo() {
        auto level = MakeLevel<CampaignLevel>(3, 3, ".....0..1", "...0.1...", "U2L1");
        level->Number = 2;
        level->WorldID = 1;
        return level;
    }

    void Open(std::shared_ptr<Level> level, int tutorialID = -1, int restartCount = -1) {
        if (auto campaignLevel = std::dynamic_pointer_cast<CampaignLevel>(level)) {
            AssetsManager::CurrentWorld->CampaignLevels = {campaignLevel};
        }
        Page = std::make_shared<GamePage>(level, GamePageModeEnum::Game, nullptr, tutorialID,
                                          restartCount);
        Page->SetNavigator(Navigation);
        Stage.AddChild(Page);
        Page->Create();
        Run(1);
    }

    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) {
            Stage.RunUpdateHandlers(1.0f / 60);
            Stage.RunTweens(1.0f / 60);
            Stage.EndFrame();
        }
    }

    // Stage coordinates to the 540 x 960 screen's pixels.
    static engine::Vec2 Pixel(float x, float y) { return {270 + x * 0.75f, 480 - y * 0.75f}; }

    engine::Stage Stage;
    RecordingNavigator Navigation;
    std::vector<PageRequest>& PageRequests = Navigation.Requests;
    std::shared_ptr<GamePage> Page;
};

}  // namespace quoxle_test
