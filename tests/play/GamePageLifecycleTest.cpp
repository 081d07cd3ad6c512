// The game page's life at its seams: a popup over a box, the back key, a page left while
// something of it still runs.
#include <gtest/gtest.h>

#include "play/GamePage.h"
#include "play/GamePageFixture.h"
#include "popups/LevelObjectiveSummaryView.h"
#include "ui/UIMessageBox.h"

namespace {

using quoxle_test::GamePageTest;
using quoxle_test::MakeLevel;

class GamePageLifecycleTest : public GamePageTest {
protected:
    template <typename PopupT>
    int NbOpen() const {
        int count = 0;
        for (const auto& child : Page->GetChildren()) {
            count += std::dynamic_pointer_cast<PopupT>(child) != nullptr ? 1 : 0;
        }
        return count;
    }
    void Back() {
        Stage.KeyDown(engine::Key::Escape);
        Run(0.5f);
    }
};

TEST_F(GamePageLifecycleTest, TheBackKeyOverAMessageBoxIsTheBoxsAndOpensNoPause) {
    auto level = MakeLevel<ChallengeLevel>(3, 3, ".....0..1", "...0.1...", "U2L1");
    Open(level);
    // Without a level service the restart fails at once, with a box saying so.
    Page->Restart();
    Run(1);
    ASSERT_EQ(NbOpen<UIMessageBox>(), 1);
    Back();
    EXPECT_EQ(NbOpen<LevelObjectiveSummaryView>(), 0);
    EXPECT_EQ(NbOpen<UIMessageBox>(), 0);
}

}  // namespace
