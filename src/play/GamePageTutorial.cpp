// What the tutorial lessons ask of the page: the board's squares and the end of the level.
#include "play/GamePage.h"

#include "content/AssetsManager.h"
#include "engine/AtlasManager.h"
#include "engine/Resources.h"

std::optional<engine::Vec2> GamePage::FirstSquareOfRow(int row) const {
    if (BoardView) {
        for (const auto& square : BoardView->BoardSquareViews) {
            if (square->Row == row) {
                return square->GetPosition();
            }
        }
    }
    return std::nullopt;
}

std::optional<engine::Vec2> GamePage::FirstSquareOfCol(int col) const {
    if (BoardView) {
        for (const auto& square : BoardView->BoardSquareViews) {
            if (square->Col == col) {
                return square->GetPosition();
            }
        }
    }
    return std::nullopt;
}

engine::Vec2 GamePage::BoardViewPosition() const {
    return BoardView ? BoardView->GetPosition() : engine::Vec2{0, BOARD_Y};
}

engine::Vec2 GamePage::CellSize() const {
    return BoardView ? engine::Vec2{BoardView->ColSize, BoardView->RowSize} : engine::Vec2{};
}

void GamePage::PreloadTutorialAtlas() {
    // The lesson's first card opens a moment after the page; its pictures decode from now on,
    // while the page before fades out.
    const auto* campaignLevel = dynamic_cast<const CampaignLevel*>(Level.get());
    if (campaignLevel == nullptr || !campaignLevel->IsTutorial)
        return;
    const ::Tutorial* tutorial = AssetsManager::GetTutorial(campaignLevel->TutorialID);
    const std::vector<TutorialStep>* steps = tutorial != nullptr ? tutorial->GetSteps() : nullptr;
    if (steps == nullptr || steps->empty() || steps->front().AtlasName.empty())
        return;
    _preloadedTutorialAtlas = steps->front().AtlasName;
    engine::AtlasManager::Preload({_preloadedTutorialAtlas}, engine::Resources::GetScaleSuffix());
}

void GamePage::UnloadLastTutorialAtlas() {
    if (_tutorial) {
        _tutorial->UnloadLastTutorialAtlas();
    }
}
