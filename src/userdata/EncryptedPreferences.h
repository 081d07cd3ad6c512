#pragma once

#include <string>

#include "engine/PreferenceStore.h"
#include "userdata/IntegrityKeys.h"

// Protected values of the preference store: each value is stored in the clear beside an MD5 digest
// of its key, type, the private key, one of the check keys and the value, and the index of that
// check key. A value whose digest does not match reads as the caller's default, so hand edits are
// detected. The setters do not flush.
class EncryptedPreferences {
public:
    static void Init(engine::PreferenceStore& store, IntegrityKeys keys);
    static void Exit();

    static std::string Md5(const std::string& text);
    static void SaveEncryption(const std::string& key, const std::string& type,
                               const std::string& value);
    static bool CheckEncryption(const std::string& key, const std::string& type,
                                const std::string& value);

    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);

    // The text a float is digested as: floor(value x 1000), so floats compare to a thousandth.
    static std::string FloatValueText(float value);

    static constexpr const char* ENCRYPTION_CHECK_SUFFIX = "_encryption_check";
    static constexpr const char* USED_KEY_SUFFIX = "_used_key";

private:
    static std::string Digest(const std::string& key, const std::string& type, int keyIndex,
                              const std::string& value);
    static engine::PreferenceStore& Store();

    static inline engine::PreferenceStore* _store = nullptr;
    static inline IntegrityKeys _keys;
};
