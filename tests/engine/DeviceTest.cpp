/*
 * Checks how Device derives a two-letter language from the locale variables, and which addresses
 * it refuses to open.
 */
#include "engine/Device.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

TEST(DeviceTest, SystemLanguageComesFromTheLocaleVariablesInTheirOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* expected;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty value is passed over. In the
    // last row "C" is skipped too, so fr_BE gives "fr".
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
    // With all three unset there must still be a two-letter answer.
    EXPECT_EQ(Device::GetSystemLanguage().size(), 2u);
}

TEST(DeviceTest, OnlyWebAndMailAddressesAreOpened) {
    // The empty string is refused as well.
    for (const char* url : {"file:///etc/passwd", "-e", "javascript:alert(1)", ""}) {
        SCOPED_TRACE(url);
        EXPECT_FALSE(Device::OpenUrl(url));
    }
    EXPECT_FALSE(Device::GetPlatformName().empty());
    EXPECT_FALSE(Device::GetModelName().empty());
}

}  // namespace
}  // namespace engine
