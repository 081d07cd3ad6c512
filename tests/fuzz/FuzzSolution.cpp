// A solution text that reads writes back to the same text, upper-cased, unless an index is
// unreadable.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/DebugHelper.h"
#include "model/ModelError.h"
#include "model/Solution.h"

// Reading may refuse the text with a ModelError, which is a normal outcome. Only a solution that
// reads has its written form compared.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        DebugHelper::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const Solution solution(text);
        bool writable = true;
        for (const Move& move : solution.Moves) {
            // One move that is not a slide, or whose index lies outside 0 to 10, takes the whole
            // solution out of the comparison.
            writable = writable && move.Type == MoveTypeEnum::Slide && move.RowOrColIndex >= 0 &&
                       move.RowOrColIndex < 11;
        }
        if (writable) {
            std::string upper = text;
            for (char& c : upper) {
                // toupper is undefined for negative values other than EOF, so bytes from 128 up
                // must pass through unsigned char first.
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            }
            if (solution.Serialize() != upper) {
                std::abort();
            }
        }
    } catch (const ModelError&) {
    }
    return 0;
}
