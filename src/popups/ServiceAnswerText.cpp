/*
 * Turns the level service's answers into text and boxes for the player, and chains the two boxes
 * that tell of a refused client version.
 */
#include "popups/ServiceAnswerText.h"

#include <memory>

#include "content/LocalisationHelper.h"
#include "model/DebugHelper.h"
#include "ui/UIHtmlLabel.h"
#include "ui/UIMessageBox.h"

namespace {

void OpenBox(PopupHost& popups, const std::string& titleKey, const std::string& textKey,
             float height, std::function<void()> onClose) {
    popups.Open(
        std::make_shared<UIMessageBox>(titleKey, LocalisationHelper::Get(textKey), height, 700, 1,
                                       UIMessageBox::DEFAULT_TEXT_COLOR),
        [onClose = std::move(onClose)](const std::string&) { onClose(); },
        PopupKindEnum::MessageBox);
}

}  // namespace

std::string ServiceAnswerText::OfError(const std::string& message) {
    // A key is looked up and its text used as it is, while the service's own words are escaped so
    // that they show literally instead of being read as markup.
    return message.starts_with("error_server_") ? LocalisationHelper::Get(message)
                                                : UIHtmlLabel::EscapeMarkup(message);
}

bool ServiceAnswerText::IsClientVersionRefused(const std::string& answer) {
    return answer.find("WRONG_CLIENT_VERSION") != std::string::npos;
}

void ServiceAnswerText::ShowClientVersionRefusal(PopupHost& popups, std::function<void()> done) {
    DebugHelper::LogError("Wrong client version");
    // The second box opens when the first closes, so popups must outlive both; done is moved along
    // and runs once, at the last close.
    OpenBox(popups, "error_label", "publish_error_text", 700,
            [&popups, done = std::move(done)]() mutable {
                OpenBox(popups, "error_server_wrong_client_version_title",
                        "error_server_wrong_client_version", 750, std::move(done));
            });
}
