#pragma once

#include <memory>
#include <string>

#include "engine/Node.h"
#include "engine/PreferenceStore.h"
#include "engine/Sprite.h"
#include "ui/UIHtmlLabel.h"

// Keeps the player told whether the run saves, on a band at the top of the screen over every page:
// while the store cannot write its file (another running instance or another program holds it),
// and once it saves again. Every RETRY_INTERVAL it tries the file again, so that the changes made
// meanwhile are written as soon as it is free.
class StoreNotice : public engine::Node {
public:
    static constexpr float RETRY_INTERVAL = 2.0f;
    static constexpr float SAVED_AGAIN_DURATION = 3.0f;
    static constexpr int NOTICE_Z = 99998;  // under the letterbox bars, over the pages

    explicit StoreNotice(engine::PreferenceStore& store);

    // Called once a frame.
    void Step(float dt);

    // The localisation key on show, empty when the band is hidden.
    const std::string& ShownKey() const { return _shownKey; }

private:
    void Show(const std::string& key);
    // The key the store's state calls for; empty when all is well.
    std::string KeyForState() const;

    engine::PreferenceStore& _store;
    std::shared_ptr<engine::Sprite> _band;
    std::shared_ptr<UIHtmlLabel> _label;
    std::string _shownKey;
    float _sinceRetry = 0;
    float _savedAgainLeft = 0;
};
