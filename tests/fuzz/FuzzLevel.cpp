// Reads input as a campaign and as a challenge level; a level that reads must replay and write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/BoardRules.h"
#include "model/CampaignLevel.h"
#include "model/ChallengeLevel.h"
#include "model/DebugHelper.h"
#include "model/LenientJson.h"
#include "model/ModelError.h"

// The two formats are tried one after the other on the same text. A ModelError or LenientJsonError
// is an ordinary refusal, while an abort or another exception ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        DebugHelper::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        CampaignLevel campaign;
        campaign.Deserialize(text);
        // The verdict is ignored, because a level that reads may well hold a wrong solution; the
        // replay only has to finish.
        BoardRules::CheckSolution(campaign, campaign.Solution);
    } catch (const ModelError&) {
    } catch (const LenientJsonError&) {
    }
    try {
        ChallengeLevel challenge;
        challenge.Deserialize(text);
        const std::string written = challenge.Serialize();
        // accept answers false on malformed text instead of throwing, so bad output reaches the
        // abort.
        if (!nlohmann::json::accept(written)) {
            std::abort();
        }
        BoardRules::CheckSolution(challenge, challenge.Solution);
    } catch (const ModelError&) {
    } catch (const LenientJsonError&) {
    }
    return 0;
}
