/*
 * Turns the raw values of a tutorial step into its stored form: numbers and names are kept as
 * given, while the four texts pass through FormatString. That function works on bytes and expects
 * the text in the same encoding as the accented literals in its table.
 */
#include "content/TutorialStep.h"

#include <utility>

// Written ::Move because the member Move hides the type of that name inside the class.
TutorialStep::TutorialStep(std::string atlasName, const std::string& instruction,
                           const std::string& title, const std::string& story,
                           const std::string& explanation, std::string imagesPrefix,
                           int firstImageIndex, int lastImageIndex, TutorialStepEnum step,
                           std::optional<::Move> move, int imagesDelay, int imagesPause,
                           int storyOffset, int explanationOffset)
    : AtlasName(std::move(atlasName)),
      Instruction(FormatString(instruction)),
      ExplanationTitle(FormatString(title)),
      ExplanationStory(FormatString(story)),
      ExplanationText(FormatString(explanation)),
      ExplanationImagesPrefix(std::move(imagesPrefix)),
      ExplanationFirstImageIndex(firstImageIndex),
      ExplanationLastImageIndex(lastImageIndex),
      ExplanationImagesDelay(imagesDelay),
      ExplanationImagesPause(imagesPause),
      Step(step),
      Move(std::move(move)),
      StoryOffset(storyOffset),
      ExplanationOffset(explanationOffset) {}

std::string TutorialStep::FormatString(const std::string& text) {
    // Built once, on the first call. In UTF-8 each of these letters takes two bytes, which is why
    // the table holds strings and not single characters.
    static const std::pair<const char*, char> replacements[] = {{"à", 'a'}, {"é", 'e'}, {"è", 'e'},
                                                                {"ê", 'e'}, {"î", 'i'}, {"ô", 'o'},
                                                                {"ç", 'c'}, {"û", 'u'}};
    std::string result;
    // One allocation is enough, as a replacement is never longer than what it replaces.
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [accented, plain] : replacements) {
            std::string_view a(accented);
            // i is always below text.size(), so compare can't throw, and it clips its range at the
            // end of the text. For "joué" the match at index 3 adds 'e' and skips both bytes,
            // giving "joue".
            if (text.compare(i, a.size(), a) == 0) {
                result += plain;
                i += a.size();
                replaced = true;
                break;
            }
        }
        // Advances by one byte, so other multi-byte characters are copied through byte by byte and
        // stay whole.
        if (!replaced)
            result += text[i++];
    }
    return result;
}
