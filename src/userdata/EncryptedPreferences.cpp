/*
 * Keeps ints, floats and strings in a preference store as they are, each beside a digest and the
 * index of the check key used for it. A read recomputes the digest and falls back to the caller's
 * default when it does not match. Init() must come before any access; the store is only pointed
 * to, so it has to live until Exit() or the next Init().
 */
#include "userdata/EncryptedPreferences.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/Md5.h"
#include "engine/Random.h"
#include "model/DebugHelper.h"

void EncryptedPreferences::Init(engine::PreferenceStore& store, IntegrityKeys keys) {
    _store = &store;
    _keys = std::move(keys);
}

void EncryptedPreferences::Exit() {
    _store = nullptr;
}

engine::PreferenceStore& EncryptedPreferences::Store() {
    if (_store == nullptr) {
        throw std::logic_error("EncryptedPreferences used before Init");
    }
    return *_store;
}

// A failure gives an empty string, which CheckEncryption() counts as a mismatch.
std::string EncryptedPreferences::Md5(const std::string& text) {
    try {
        return engine::Md5::HexDigest(text);
    } catch (const std::exception& e) {
        DebugHelper::LogException(e);
        return "";
    }
}

// The type is part of the text, so 5 saved as an int does not pass when read as the string "5".
std::string EncryptedPreferences::Digest(const std::string& key, const std::string& type,
                                         int keyIndex, const std::string& value) {
    return Md5(key + "_" + type + "_" + _keys.PrivateKey + "_" + _keys.CheckKeys[keyIndex] + "_" +
               value);
}

void EncryptedPreferences::SaveEncryption(const std::string& key, const std::string& type,
                                          const std::string& value) {
    // Drawn anew for each save, so the index is stored too; without it the digest could not be
    // recomputed. CheckKeys must not be empty.
    int keyIndex = engine::Random::Int(0, static_cast<int>(_keys.CheckKeys.size()) - 1);
    Store().SetString(key + ENCRYPTION_CHECK_SUFFIX, Digest(key, type, keyIndex, value));
    Store().SetInt(key + USED_KEY_SUFFIX, keyIndex);
}

bool EncryptedPreferences::CheckEncryption(const std::string& key, const std::string& type,
                                           const std::string& value) {
    int keyIndex = Store().GetInt(key + USED_KEY_SUFFIX, 0);
    // The index comes from the store and must be in range before Digest() uses it to pick a check
    // key.
    if (keyIndex < 0 || keyIndex >= static_cast<int>(_keys.CheckKeys.size())) {
        return false;
    }
    std::string digest = Digest(key, type, keyIndex, value);
    std::string checkKey = key + ENCRYPTION_CHECK_SUFFIX;
    return !digest.empty() && Store().HasKey(checkKey) && Store().GetString(checkKey) == digest;
}

std::string EncryptedPreferences::FloatValueText(float value) {
    char text[400];
    // Rounds down to thousandths: 1.2345 becomes "1234" and -1.2345 becomes "-1235", so values
    // within the same thousandth share a digest text.
    std::snprintf(text, sizeof text, "%.0f", std::floor(static_cast<double>(value * 1000.0f)));
    return text;
}

// A value stored again unchanged keeps its digest: a save that changes nothing leaves the file as
// it was (so that a run waiting for the file can tell whether another one really saved).
void EncryptedPreferences::SetInt(const std::string& key, int value) {
    // Skipping matters because saving again may draw another check key and so change the file. An
    // equal value with a failing digest is still written, which renews the digest.
    if (Store().HasKey(key) && Store().GetInt(key, value + 1) == value &&
        CheckEncryption(key, "int", std::to_string(value))) {
        return;
    }
    Store().SetInt(key, value);
    SaveEncryption(key, "int", std::to_string(value));
}

void EncryptedPreferences::SetFloat(const std::string& key, float value) {
    if (Store().HasKey(key) && Store().GetFloat(key, value + 1) == value &&
        CheckEncryption(key, "float", FloatValueText(value))) {
        return;
    }
    Store().SetFloat(key, value);
    SaveEncryption(key, "float", FloatValueText(value));
}

void EncryptedPreferences::SetString(const std::string& key, const std::string& value) {
    if (Store().HasKey(key) && Store().GetString(key, value + "?") == value &&
        CheckEncryption(key, "string", value)) {
        return;
    }
    Store().SetString(key, value);
    SaveEncryption(key, "string", value);
}

int EncryptedPreferences::GetInt(const std::string& key, int defaultValue) {
    // A missing key reads as 0 here, but without a check entry it fails the check and defaultValue
    // is returned.
    int value = Store().GetInt(key, 0);
    return CheckEncryption(key, "int", std::to_string(value)) ? value : defaultValue;
}

float EncryptedPreferences::GetFloat(const std::string& key, float defaultValue) {
    float value = Store().GetFloat(key, 0.0f);
    return CheckEncryption(key, "float", FloatValueText(value)) ? value : defaultValue;
}

std::string EncryptedPreferences::GetString(const std::string& key,
                                            const std::string& defaultValue) {
    std::string value = Store().GetString(key, "");
    return CheckEncryption(key, "string", value) ? value : defaultValue;
}

bool EncryptedPreferences::HasKey(const std::string& key) {
    // Looks at the value's entry alone: a key can exist while its getter returns the default.
    return Store().HasKey(key);
}

void EncryptedPreferences::DeleteKey(const std::string& key) {
    Store().DeleteKey(key);
    Store().DeleteKey(key + ENCRYPTION_CHECK_SUFFIX);
    Store().DeleteKey(key + USED_KEY_SUFFIX);
}
