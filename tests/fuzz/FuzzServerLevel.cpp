// A posted level object: the validator either refuses it with a reason or hands back a level
// that keeps the editor's limits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "model/Config.h"
#include "model/DebugHelper.h"
#include "server/LevelValidator.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        DebugHelper::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    // With the last argument false, parse returns a discarded value instead of throwing. Valid
    // JSON that is not an object, such as a bare number, still goes on to the validator.
    const nlohmann::json object = nlohmann::json::parse(
        std::string(reinterpret_cast<const char*>(data), size), nullptr, false);
    if (object.is_discarded()) {
        return 0;
    }
    const server::LevelValidation validation = server::LevelValidator::Validate(object);
    if (!validation.level) {
        // A refusal must say why, so an empty error without a level counts as a failure.
        if (validation.error.empty()) {
            std::abort();
        }
        return 0;
    }
    const server::NewLevel& level = *validation.level;
    const auto cells = static_cast<std::size_t>(level.nbRows * level.nbCols);
    // Both matrices need one entry per cell, so 5 rows by 6 columns need 30 entries each. The
    // solution takes two entries per move, so 3 moves need a size of 6.
    if (level.nbRows < Config::MIN_NB_ROWS || level.nbRows > Config::MAX_NB_ROWS ||
        level.nbCols < Config::MIN_NB_COLS || level.nbCols > Config::MAX_NB_COLS ||
        level.goalMatrix.size() != cells || level.startMatrix.size() != cells ||
        level.solutionLength < 1 || level.solutionLength > Config::MAX_NB_MOVES ||
        level.solution.size() != static_cast<std::size_t>(2 * level.solutionLength)) {
        std::abort();
    }
    return 0;
}
