/*
 * Checks which language codes Device takes from the environment, and that it refuses to open URLs
 * of the wrong kind. The locale variables belong to the whole process, so each language test
 * unsets the ones it set before it ends.
 */
#include "engine/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(DeviceTest, SystemLanguageComesFromTheLocaleVariablesInTheirOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // An empty variable counts as unset. In the second row LC_ALL is empty, so "de_DE" in
    // LC_MESSAGES wins over LANG and gives "de", cut at the underscore.
    const Case cases[] = {
        {"", "", "fr_FR.UTF-8", "fr"},
        {"", "de_DE", "fr_FR.UTF-8", "de"},
        {"it_IT.UTF-8", "de_DE", "fr_FR", "it"},
        {"C", "", "fr_BE", "fr"},  // "C" names no language
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        setenv("LC_ALL", c.all, 1);
        setenv("LC_MESSAGES", c.messages, 1);
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(Device::GetSystemLanguage(), c.expected);
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
    // With all three unset there must still be a two-letter code; which one is left open.
    EXPECT_EQ(Device::GetSystemLanguage().size(), 2u);
}

// GNU's LANGUAGE, a list in the user's order, comes before the locale.
TEST(DeviceTest, TheLanguageListComesFirst) {
    setenv("LANGUAGE", "de_CH:fr:en", 1);
    setenv("LANG", "en_GB.UTF-8", 1);
    EXPECT_EQ(Device::GetSystemLanguage(), "de");
    const std::vector<std::string> preferred = Device::GetPreferredLanguages();
    // Stops the test here if the list is shorter, because begin() + 3 below would run past its
    // end.
    ASSERT_GE(preferred.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(preferred.begin(), preferred.begin() + 3),
              (std::vector<std::string>{"de", "fr", "en"}));
    setenv("LANGUAGE", "", 1);
    EXPECT_EQ(Device::GetSystemLanguage(), "en");
    unsetenv("LANGUAGE");
    unsetenv("LANG");
}

TEST(DeviceTest, OnlyWebAndMailAddressesAreOpened) {
    for (const char* url : {"file:///etc/passwd", "-e", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Device::OpenUrl(url));
    }
    EXPECT_FALSE(Device::GetPlatformName().empty());
    EXPECT_FALSE(Device::GetModelName().empty());
}

}  // namespace
}  // namespace engine
