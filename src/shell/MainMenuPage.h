#pragma once

#include "ui/BasePage.h"

// The title page. For now it shows the first theme's background, in the first theme's colours,
// and nothing else.
class MainMenuPage : public BasePage {
public:
    void Create() override;
    void Destroy() override;
};
