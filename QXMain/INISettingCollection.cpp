/*
 * Moves single settings between memory and an INI file through the Win32 profile functions.
 * WriteSetting and ReadSetting both split the setting's name into section and key, then format or
 * parse the value by its type letter. Each holds an OpenScope, so a closed collection is open just
 * for that call. Reads mostly pass the current value as the default, which is how a missing key
 * leaves a setting as it was.
 */
#include "QXMain/INISettingCollection.h"

#include "QXMain/Setting.h"
#include "Platform/Win32/Win32.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

constexpr uint32_t kKeySize = 260;
constexpr uint32_t kSectionSize = Setting::kMaxSectionLength + 1;
constexpr uint32_t kTextSize = INISettingCollection::kMaxValueLength + 1;

// Opens the collection for the duration of one read or write when it was closed.
class OpenScope {
 public:
  // Remembers whether this scope did the opening, so a collection that the caller had already
  // opened stays open afterwards.
  OpenScope(INISettingCollection* collection, bool forWrite) : m_collection(collection) {
    m_opened = !collection->IsOpen() && collection->Open(forWrite);
  }
  ~OpenScope() {
    if (m_opened) m_collection->Close();
  }
  OpenScope(const OpenScope&) = delete;
  OpenScope& operator=(const OpenScope&) = delete;

 private:
  INISettingCollection* m_collection;
  bool m_opened;
};

uint32_t Byte(unsigned value) { return value & 0xFFu; }

}  // namespace

INISettingCollection* INISettingCollection::GetSingleton() {
  // Never destroyed: static settings remove themselves during static destruction.
  alignas(INISettingCollection) static unsigned char storage[sizeof(INISettingCollection)];
  static INISettingCollection* instance = new (storage) INISettingCollection();
  return instance;
}

// The returned count is the base class's; the heading and the total line are not part of it.
uint32_t INISettingCollection::AddSettingsToList(ViewerStringList& list) {
  list.push_back("INISettings");
  const uint32_t count = SettingCollectionList::AddSettingsToList(list);
  list.push_back("Total INISettings " + std::to_string(count));
  return count;
}

bool INISettingCollection::Open(bool) {
  // The handle is only a non-null marker for the open state. No file is held open, since the
  // profile calls below take m_path themselves.
  m_handle = this;
  return true;
}

bool INISettingCollection::Close() {
  m_handle = nullptr;
  return true;
}

bool INISettingCollection::WriteSetting(Setting* setting) {
  if (!setting || !setting->GetName()) return false;
  OpenScope open(this, true);
  char key[kKeySize];
  char section[kSectionSize];
  setting->GetKey(key, sizeof(key));
  setting->GetSection(section, sizeof(section));

  char text[kTextSize];
  const char* value = text;
  const uint32_t bits = setting->GetUnsigned();
  switch (setting->GetType()) {
    case Setting::kChar:
    case Setting::kInt: std::snprintf(text, sizeof(text), "%d", setting->GetInt()); break;
    // Four decimals are kept, so 1.23456 is stored as 1.2346 and reads back as that.
    case Setting::kFloat: std::snprintf(text, sizeof(text), "%.4f", setting->GetFloat()); break;
    case Setting::kString: value = setting->GetString(); break;  // null removes the key
    case Setting::kRGB:
      // Red sits in the top byte: 0x804020FF is written as "128,64,32", and the low byte is left
      // out.
      std::snprintf(text, sizeof(text), "%u,%u,%u", bits >> 24, Byte(bits >> 16), Byte(bits >> 8));
      break;
    case Setting::kRGBA:
      std::snprintf(text, sizeof(text), "%u,%u,%u,%u", bits >> 24, Byte(bits >> 16), Byte(bits >> 8), Byte(bits));
      break;
    default: std::snprintf(text, sizeof(text), "%u", bits); break;  // b, h, u and other letters
  }
  return WritePrivateProfileStringA(section, key, value, m_path) != FALSE;
}

bool INISettingCollection::ReadSetting(Setting* setting) {
  if (!setting || !setting->GetName()) return false;
  OpenScope open(this, false);
  char key[kKeySize];
  char section[kSectionSize];
  setting->GetKey(key, sizeof(key));
  setting->GetSection(section, sizeof(section));

  char text[kTextSize];
  switch (setting->GetType()) {
    case Setting::kBool:
      // The current value is the default, so a missing key changes nothing; any number other than
      // 0 reads as true.
      setting->SetBool(GetPrivateProfileIntA(section, key, setting->GetBool() ? 1 : 0, m_path) != 0);
      return false;
    case Setting::kChar:
      // Only the low byte survives the cast: 300 in the file becomes 44.
      setting->SetChar(static_cast<char>(GetPrivateProfileIntA(section, key, setting->GetInt(), m_path)));
      return false;
    case Setting::kFloat: {
      char defaultText[64];
      // A missing key makes this text the one that is parsed, so the read answers true and the
      // value comes back rounded to six decimals.
      std::snprintf(defaultText, sizeof(defaultText), "%f", setting->GetFloat());
      GetPrivateProfileStringA(section, key, defaultText, text, sizeof(text), m_path);
      float value = 0.0f;
      // An empty or non-numeric entry keeps the setting's current value.
      if (!text[0] || std::sscanf(text, "%f", &value) != 1) return false;
      setting->SetFloat(value);
      return true;
    }
    case Setting::kString: {
      // With sLanguage set to French, a setting of section LANGUAGE is read from section French
      // under its own key.
      if (std::strcmp(section, "LANGUAGE") == 0) {
        // Language-dependent texts live in the section named after the language;
        // the language's name is the key sLanguage of section "常规".
        const Setting* language = Find("sLanguage:General");
        const char* current = language && language->GetString() ? language->GetString() : "";
        char languageName[kSectionSize];
        GetPrivateProfileStringA("常规", "sLanguage", current, languageName, sizeof(languageName), m_path);
        // Both buffers have the same size, so the whole array is copied. An empty language name
        // leaves the section as LANGUAGE.
        if (languageName[0]) std::memcpy(section, languageName, sizeof(section));
      }
      const char* current = setting->GetString() ? setting->GetString() : "";
      GetPrivateProfileStringA(section, key, current, text, sizeof(text), m_path);
      setting->SetString(text);
      return false;
    }
    case Setting::kRGB:
    case Setting::kRGBA: {
      GetPrivateProfileStringA(section, key, "", text, sizeof(text), m_path);
      // The empty default makes a missing key look like an empty entry, and both leave the colour
      // untouched.
      if (!text[0]) return false;
      unsigned numbers[4] = {0, 0, 0, 0};
      if (setting->GetType() == Setting::kRGB) {
        // A missing number counts as 0.
        const int parsed = std::sscanf(text, "%u,%u,%u", &numbers[0], &numbers[1], &numbers[2]);
        // "10,20,30" becomes 0x0A141EFF, with the low byte fixed at 255. "10,20" still stores
        // 0x0A1400FF, but the answer is false.
        setting->SetUnsigned(Byte(numbers[0]) << 24 | Byte(numbers[1]) << 16 | Byte(numbers[2]) << 8 | 0xFFu);
        return parsed == 3;
      }
      const int parsed = std::sscanf(text, "%u,%u,%u,%u", &numbers[0], &numbers[1], &numbers[2], &numbers[3]);
      // The first number needs no mask because the shift drops its higher bits; "1,2,3,4" becomes
      // 0x01020304.
      setting->SetUnsigned(numbers[0] << 24 | Byte(numbers[1]) << 16 | Byte(numbers[2]) << 8 | Byte(numbers[3]));
      return parsed == 4;
    }
    default:  // h, i, u and other letters: all 32 bits
      setting->SetUnsigned(GetPrivateProfileIntA(section, key, setting->GetInt(), m_path));
      return false;
  }
}
