/*
 * The constructor builds the whole picture from child nodes, added in the order background, board,
 * matrix views, title plate and title. Both kinds of panel share the board and a first vehicle
 * view; only the view added after them depends on the content. Nothing is updated later: a
 * different level or title needs a new panel.
 */
#include "tools/levels/LevelPanel.h"

#include <memory>

#include "content/AssetsManager.h"
#include "engine/AtlasManager.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "views/BoardView.h"
#include "views/GamePageLayout.h"
#include "views/PassengerMatrixView.h"
#include "views/VehicleMatrixView.h"

namespace {

constexpr float TITLE_PLATE_WIDTH = 280;
constexpr float TITLE_PLATE_HEIGHT = 90;

}  // namespace

LevelPanel::LevelPanel(Level& level, Content content, const std::string& title) {
    const Theme& theme = AssetsManager::CurrentTheme();
    auto background = std::make_shared<engine::Sprite>(theme.BackgroundElementName());
    background->SetSize(WIDTH, HEIGHT);
    AddChild(background);

    // The goal matrix gives the board's size for both contents, so the start's matrix is laid on a
    // board with the goal's rows and columns.
    auto board =
        std::make_shared<BoardView>(level.GoalMatrix.NbRows, level.GoalMatrix.NbCols, false);
    board->SetY(GamePageLayout::BOARD_Y);
    AddChild(board);
    // The matrix views take the board's position when they are made.
    AddChild(std::make_shared<VehicleMatrixView>(board, level.GoalMatrix, true));
    // The goal branch makes a second view of the same goal matrix, with the last flag false where
    // the shared view has true: together they show the ships and the holes and teleports.
    if (content == Content::Start) {
        AddChild(std::make_shared<PassengerMatrixView>(board, level.StartMatrix));
    } else {
        AddChild(std::make_shared<VehicleMatrixView>(board, level.GoalMatrix, false));
    }

    // White on the theme's list colour reads over every background.
    auto plate = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    plate->SetSize(TITLE_PLATE_WIDTH, TITLE_PLATE_HEIGHT);
    plate->SetColor(theme.ListBackgroundColor());
    plate->SetY(GamePageLayout::BOTTOM_BAR_Y);
    AddChild(plate);
    auto label = std::make_shared<engine::Label>(AssetsManager::FONT_NAME, title);
    label->SetY(GamePageLayout::BOTTOM_BAR_Y);
    AddChild(label);
}
