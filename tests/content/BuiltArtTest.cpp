/*
 * Compares the names used by the game's code with the art that was built. Atlas and font
 * descriptors are parsed directly as JSON, in the plain and the _Scale2 resolution, without
 * loading a texture. Missing names are gathered in one string that is expected to be empty, so a
 * single failure lists them all.
 */
#include <gtest/gtest.h>

#include <set>

#include "ContentTestSupport.h"
#include "content/GameElements.h"
#include "content/SpriteAnimation.h"
#include "content/TutorialDefinitions.h"
#include "engine/ParticleEffect.h"

namespace {

nlohmann::json ReadDescriptor(const std::string& base) {
    return nlohmann::json::parse(
        content_test::ReadFile(content_test::BuiltAssets() / "Atlases" / (base + ".json")));
}

// Names of `wanted` missing from the atlas at either resolution.
std::string MissingElements(const std::string& atlas, const std::vector<std::string>& wanted) {
    std::string missing;
    // The empty suffix picks the base file: UI stands for UI.json and then UI_Scale2.json.
    for (const char* suffix : {"", "_Scale2"}) {
        nlohmann::json descriptor = ReadDescriptor(atlas + suffix);
        for (const std::string& name : wanted) {
            if (!descriptor["elements"].contains(name))
                missing += atlas + suffix + ":" + name + " ";
        }
    }
    return missing;
}

TEST(BuiltArtTest, EveryElementTheGameDrawsIsInItsAtlas) {
    // Grouping by atlas lets each descriptor be parsed once per resolution instead of once per
    // element.
    std::map<std::string, std::vector<std::string>> byAtlas;
    for (const GameElement& e : GameElements::All())
        byAtlas[e.atlas].push_back(e.element);
    std::string missing;
    for (const auto& [atlas, names] : byAtlas)
        missing += MissingElements(atlas, names);
    EXPECT_EQ(missing, "");
}

TEST(BuiltArtTest, EveryTutorialStepHasItsFirstAndLastPicture) {
    std::string missing;
    for (const Tutorial& tutorial : TutorialDefinitions::Build()) {
        for (const TutorialStep& step : tutorial.Steps.at("en")) {
            // A step without an atlas has no pictures to look for.
            if (step.AtlasName.empty())
                continue;
            // Only the two ends of the picture range are looked up, not the numbers between them.
            missing += MissingElements(
                step.AtlasName, {SpriteAnimation::PictureName(step.ExplanationImagesPrefix,
                                                              step.ExplanationFirstImageIndex),
                                 SpriteAnimation::PictureName(step.ExplanationImagesPrefix,
                                                              step.ExplanationLastImageIndex)});
        }
    }
    EXPECT_EQ(missing, "");
}

TEST(BuiltArtTest, ScaledAtlasesDoubleEveryElement) {
    for (const char* atlas : {"UI", "UI2", "UI3", "Themes1", "Themes2"}) {
        nlohmann::json one = ReadDescriptor(atlas),
                       two = ReadDescriptor(std::string(atlas) + "_Scale2");
        EXPECT_EQ(one["scale"], 1);
        EXPECT_EQ(two["scale"], 2);
        for (const auto& [name, e] : one["elements"].items()) {
            // The first entry of size is compared, so 32 must become 64. A name absent from the
            // second atlas yields null, on which get<int> throws, and that fails the test too.
            EXPECT_EQ(two["elements"][name]["size"][0].get<int>(), 2 * e["size"][0].get<int>())
                << atlas << ":" << name;
        }
    }
}

TEST(BuiltArtTest, FontHasTheLettersOfBothLanguages) {
    for (const char* suffix : {"", "_Scale2"}) {
        nlohmann::json font = nlohmann::json::parse(
            content_test::ReadFile(content_test::BuiltAssets() / "Fonts" /
                                   (std::string("SignPaintersGothic") + suffix + ".json")));
        EXPECT_GT(font["lineHeight"].get<int>(), 0);
        std::string missing;
        // Glyphs are keyed by the code point in decimal: A is "65", and the no-break space at the
        // end of the list is "160".
        for (char32_t c : std::u32string(U"09AZaz!?'.,:;%()-/éèêëàâçîïôûùœÉÀÇ\u00A0")) {
            if (!font["glyphs"].contains(std::to_string(uint32_t(c))))
                missing += std::to_string(uint32_t(c)) + " ";
        }
        EXPECT_EQ(missing, "") << suffix;
    }
}

TEST(BuiltArtTest, TeleportParticlesReadAndDrawAnElementOfTheArt) {
    std::string text =
        content_test::ReadFile(content_test::BuiltAssets() / "Particles/TeleportParticles");
    engine::ParticleEffect effect = engine::ParticleEffect::Parse(text);
    // The effect refers to its picture only by name, so renaming that element in the UI atlas
    // means changing the particle file as well.
    EXPECT_EQ(ReadDescriptor("UI")["elements"].count(effect.element), 1u) << effect.element;
    EXPECT_GT(effect.duration, 0);
}

}  // namespace
