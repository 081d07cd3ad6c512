#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "ui/PageNavigator.h"

namespace quoxle_test {

// A page change a page asked its navigator for.
struct PageRequest {
    PageEnum Page;
    std::shared_ptr<Level> PageLevel;
    GamePageModeEnum Mode;
    int Param1;
    int Param2;
};

// Records page changes instead of making them.
class RecordingNavigator : public PageNavigator {
public:
    void GoToPage(PageEnum pageType, std::shared_ptr<Level> level, GamePageModeEnum gamePageMode,
                  int param1, int param2) override {
        Requests.push_back({pageType, std::move(level), gamePageMode, param1, param2});
    }

    std::vector<PageRequest> Requests;
};

}  // namespace quoxle_test
