/*
 * Turns the store's saving state into a message key and shows the band while that key is not
 * empty. Step retries first and reads the state afterwards, so a retry that succeeds changes the
 * band in the same frame. The saved-again message matches no store state; Step alone starts it and
 * times it.
 */
#include "shell/StoreNotice.h"

#include "content/LocalisationHelper.h"
#include "engine/AtlasManager.h"
#include "engine/Stage.h"
#include "model/Config.h"

namespace {

constexpr const char* NOT_SAVING_KEY = "store_not_saving";
constexpr const char* NEVER_SAVING_KEY = "store_never_saving";
constexpr const char* SAVED_AGAIN_KEY = "store_saved_again";
constexpr float BAND_HEIGHT = 110;
constexpr float LABEL_WIDTH = 680;
constexpr float BAND_ALPHA = 0.75f;

}  // namespace

StoreNotice::StoreNotice(engine::PreferenceStore& store) : _store(store) {
    _band = std::make_shared<engine::Sprite>(engine::AtlasManager::PLAIN_WHITE);
    _band->SetColor({0, 0, 0, BAND_ALPHA});
    _band->SetSize(engine::Stage::DESIGN_HEIGHT, BAND_HEIGHT);
    AddChild(_band);
    _label = std::make_shared<UIHtmlLabel>(
        "", LABEL_WIDTH, "text-scale='" + std::to_string(Config::SMALL_FONT_SCALE) + "'",
        engine::TextAlignment::Center);
    AddChild(_label);
    SetY(engine::Stage::DESIGN_HEIGHT / 2 - BAND_HEIGHT / 2);
    SetVisible(false);
    Show(KeyForState());
}

std::string StoreNotice::KeyForState() const {
    if (_store.IsSaving()) {
        return _store.IsFlushFailing() ? NOT_SAVING_KEY : "";
    }
    return _store.CanRetrySaving() ? NOT_SAVING_KEY : NEVER_SAVING_KEY;
}

void StoreNotice::Show(const std::string& key) {
    // Step ends here on most frames with an unchanged key, so the label's text is set only on a
    // change.
    if (key == _shownKey) {
        return;
    }
    _shownKey = key;
    SetVisible(!key.empty());
    if (!key.empty()) {
        _label->SetText(LocalisationHelper::Get(key));
    }
}

void StoreNotice::Step(float dt) {
    _sinceRetry += dt;
    if (_sinceRetry >= RETRY_INTERVAL) {
        _sinceRetry = 0;
        if (_store.CanRetrySaving()) {
            _store.RetrySaving();
        } else if (_store.IsSaving() && _store.HasPendingChanges()) {
            _store.Flush();
        }
    }
    const std::string wanted = KeyForState();
    // Only a store that was not saving for a time gets the saved-again message. Its 3 s include
    // the frame that starts it: with steps of 0.5 s it hides on the sixth. A new failure makes
    // wanted non-empty and replaces it at once.
    if (wanted.empty() && (_shownKey == NOT_SAVING_KEY || _shownKey == SAVED_AGAIN_KEY)) {
        if (_shownKey == NOT_SAVING_KEY) {
            _savedAgainLeft = SAVED_AGAIN_DURATION;
            Show(SAVED_AGAIN_KEY);
        }
        _savedAgainLeft -= dt;
        if (_savedAgainLeft <= 0) {
            Show("");
        }
        return;
    }
    Show(wanted);
}
