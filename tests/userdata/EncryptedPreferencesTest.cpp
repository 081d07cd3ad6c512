/*
 * Checks how EncryptedPreferences stores a value beside a digest and a check key index, and when a
 * read gives back the caller's default instead. The fixture binds the static class to an in-memory
 * store, so a test can write through the class and then inspect or alter the raw entries through
 * Store. A value under key K has two companions, K_encryption_check and K_used_key. Several tests
 * change one of the three and read again.
 */
#include "userdata/EncryptedPreferences.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/Md5.h"

namespace {

class EncryptedPreferencesTest : public ::testing::Test {
protected:
    EncryptedPreferencesTest() : Store(engine::PreferenceStore::OpenInMemory()) {
        EncryptedPreferences::Init(*Store, IntegrityKeys());
    }
    // This body runs before the member Store is destroyed, so the static class is shut down while
    // its store still exists.
    ~EncryptedPreferencesTest() override { EncryptedPreferences::Exit(); }

    std::unique_ptr<engine::PreferenceStore> Store;
};

TEST_F(EncryptedPreferencesTest, StoresTheValueInTheClearBesideTheDigestOfTheDocumentedText) {
    IntegrityKeys keys;
    EncryptedPreferences::SetString("Wheel", "{\"Wheel-LPD\":112,\"Wheel-NTT\":3}");

    EXPECT_EQ(Store->GetString("Wheel"), "{\"Wheel-LPD\":112,\"Wheel-NTT\":3}");
    int index = Store->GetInt("Wheel_used_key", -1);
    // These two bounds must be ASSERTs: they end the test before CheckKeys is indexed with a bad
    // number. A missing companion shows up here as -1.
    ASSERT_GE(index, 0);
    ASSERT_LE(index, 4);
    EXPECT_EQ(
        Store->GetString("Wheel_encryption_check"),
        engine::Md5::HexDigest("Wheel_string_" + keys.PrivateKey + "_" + keys.CheckKeys[index] +
                               "_{\"Wheel-LPD\":112,\"Wheel-NTT\":3}"));
}

TEST_F(EncryptedPreferencesTest, ReadsBackEachTypeAndPicksEveryCheckKey) {
    std::set<int> indexes;
    // If the picks are uniform, the chance that 200 writes miss one of the five check keys is
    // below 1e-18, so the set comparison after the loop does not depend on a seed.
    for (int i = 0; i < 200; ++i) {
        EncryptedPreferences::SetInt("i", -i);
        ASSERT_EQ(EncryptedPreferences::GetInt("i", 99), -i);
        indexes.insert(Store->GetInt("i_used_key"));
    }
    EXPECT_EQ(indexes, (std::set<int>{0, 1, 2, 3, 4}));

    EncryptedPreferences::SetFloat("f", 0.75f);
    EXPECT_EQ(EncryptedPreferences::GetFloat("f", 9.0f), 0.75f);
    EncryptedPreferences::SetString("empty", "");
    EXPECT_EQ(EncryptedPreferences::GetString("empty", "default"), "");
    EXPECT_EQ(EncryptedPreferences::GetString("absent", "default"), "default");
}

TEST_F(EncryptedPreferencesTest, RejectsAValueChangedByOneCharacterOrMovedUnderAnotherKey) {
    EncryptedPreferences::SetString("Stats", "{\"Stats-NGP\":5,}");
    Store->SetString("Stats", "{\"Stats-NGP\":6,}");
    EXPECT_EQ(EncryptedPreferences::GetString("Stats", "default"), "default");

    EncryptedPreferences::SetString("Ach", "{\"Ach-NbSh\":1,}");
    // All three entries are copied, so value, digest and index agree with each other. The digest
    // text starts with "Ach_", though, so it cannot match when read as "Wheel".
    Store->SetString("Wheel", Store->GetString("Ach"));
    Store->SetString("Wheel_encryption_check", Store->GetString("Ach_encryption_check"));
    Store->SetInt("Wheel_used_key", Store->GetInt("Ach_used_key"));
    EXPECT_EQ(EncryptedPreferences::GetString("Wheel", "default"), "default");
    EXPECT_EQ(EncryptedPreferences::GetString("Ach"), "{\"Ach-NbSh\":1,}");
}

TEST_F(EncryptedPreferencesTest, FailsWithoutCompanionsOrWithAnIndexOutOfRange) {
    Store->SetInt("plain", 5);
    EXPECT_EQ(EncryptedPreferences::GetInt("plain", -1), -1);

    EncryptedPreferences::SetInt("n", 5);
    // Valid indexes run from 0 to 4, so 5 is the first one past the end and -1 the first one
    // before the start.
    for (int badIndex : {-1, 5, 1000}) {
        Store->SetInt("n_used_key", badIndex);
        EXPECT_EQ(EncryptedPreferences::GetInt("n", -1), -1) << badIndex;
    }
    EncryptedPreferences::DeleteKey("n");
    for (const char* key : {"n", "n_encryption_check", "n_used_key"}) {
        EXPECT_FALSE(Store->HasKey(key)) << key;
    }
}

TEST_F(EncryptedPreferencesTest, MissingIndexReadsAsCheckKeyZero) {
    IntegrityKeys keys;
    // Written by hand without Ach_used_key. The digest uses CheckKeys[0], which is what a read
    // takes when the index is missing.
    Store->SetString("Ach", "x");
    Store->SetString(
        "Ach_encryption_check",
        engine::Md5::HexDigest("Ach_string_" + keys.PrivateKey + "_" + keys.CheckKeys[0] + "_x"));
    EXPECT_EQ(EncryptedPreferences::GetString("Ach", "default"), "x");
}

TEST_F(EncryptedPreferencesTest, FloatsCompareToAThousandth) {
    // The text is the value times 1000, rounded down: 300.9 gives 300, and -1.5 gives -2 where
    // cutting off the fraction would give -1.
    EXPECT_EQ(EncryptedPreferences::FloatValueText(0.3004f), "300");
    EXPECT_EQ(EncryptedPreferences::FloatValueText(0.3009f), "300");
    EXPECT_EQ(EncryptedPreferences::FloatValueText(-0.0015f), "-2");
    EXPECT_EQ(EncryptedPreferences::FloatValueText(12.0f), "12000");

    // 0.3004 and 0.3009 share the digest text 300, so the altered value passes and is returned as
    // stored. 0.3014 becomes 301 and fails.
    EncryptedPreferences::SetFloat("v", 0.3004f);
    Store->SetFloat("v", 0.3009f);
    EXPECT_EQ(EncryptedPreferences::GetFloat("v", -1.0f), 0.3009f);
    Store->SetFloat("v", 0.3014f);
    EXPECT_EQ(EncryptedPreferences::GetFloat("v", -1.0f), -1.0f);
}

TEST_F(EncryptedPreferencesTest, OtherKeysReadOnlyTheirOwnData) {
    EncryptedPreferences::SetString("PlayerProgress", "{\"HP\":3,}");
    IntegrityKeys otherKeys;
    otherKeys.PrivateKey = "AnotherPrivateKey1234";
    EncryptedPreferences::Init(*Store, otherKeys);
    EXPECT_EQ(EncryptedPreferences::GetString("PlayerProgress", "default"), "default");
}

}  // namespace
