#pragma once
// Setting: a named tunable with a typed value. The name is the key, a colon
// and the INI section ("bAllowYesToAll:MESSAGES"; no colon means section
// "MAIN"); its first letter gives the type:
//   b bool, c char, h small unsigned, i int, u unsigned, f float,
//   s/S string, r RGB colour 0xRRGGBBFF, a RGBA colour (first number in the
//   top byte), anything else a 32-bit unsigned.
// Settings are static objects whose initial value is the default; SettingT
// registers them with their collection. Not thread-safe: set up and read on
// the main thread.

#include <cstdint>

class Setting {
 public:
  enum Type : uint32_t {
    kBool = 0,
    kChar = 1,
    kSmallUnsigned = 2,
    kInt = 3,
    kUnsigned = 4,
    kFloat = 5,
    kString = 6,
    kRGB = 7,
    kRGBA = 8,
    kOther = 9,
  };
  static constexpr uint32_t kMaxSectionLength = 63;

  // The value is taken as given; name must outlive the setting (usually a literal).
  Setting(bool value, const char* name);
  Setting(char value, const char* name);
  Setting(int32_t value, const char* name);
  Setting(uint32_t value, const char* name);
  Setting(float value, const char* name);
  Setting(const char* value, const char* name);
  // Frees the name-and-value block once SetString made one.
  virtual ~Setting();
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

  // False in every setting class.
  virtual bool IsReadOnly() const { return false; }

  // The type code of a name's first letter; kOther for null or other letters.
  static Type GetType(const char* name);
  Type GetType() const { return GetType(m_name); }
  const char* GetName() const { return m_name; }
  // The key (text before the first colon) and the section (after it, cut to
  // 63 characters, "MAIN" without a colon). Sizes count the terminator.
  void GetKey(char* key, uint32_t size) const;
  void GetSection(char* section, uint32_t size) const;

  bool GetBool() const { return (m_value.m_unsigned & 0xFF) != 0; }
  char GetChar() const { return static_cast<char>(m_value.m_unsigned & 0xFF); }
  int32_t GetInt() const { return m_value.m_int; }
  uint32_t GetUnsigned() const { return m_value.m_unsigned; }
  float GetFloat() const { return m_value.m_float; }
  // 0.0 for a null setting.
  static float GetFloat(const Setting* setting) { return setting ? setting->GetFloat() : 0.0f; }
  const char* GetString() const { return m_value.m_string; }
  // Colours: 0xRRGGBBFF or 0xRRGGBBAA.
  uint32_t GetColor() const { return m_value.m_unsigned; }

  // Replace the low byte (bool, char) or all 32 bits.
  void SetBool(bool value) { m_value.m_unsigned = (m_value.m_unsigned & ~0xFFu) | (value ? 1u : 0u); }
  void SetChar(char value) { m_value.m_unsigned = (m_value.m_unsigned & ~0xFFu) | static_cast<uint8_t>(value); }
  void SetInt(int32_t value) { m_value.m_int = value; }
  void SetUnsigned(uint32_t value) { m_value.m_unsigned = value; }
  void SetFloat(float value) { m_value.m_float = value; }
  // Sets a string value (null allowed). The first time, name and value move
  // into one owned heap block whose name begins with 'S'; later texts that
  // fit are copied over the old one. A non-string name is reported.
  void SetString(const char* text);
  // Nothing happens for a null setting.
  static void SetString(Setting* setting, const char* text) {
    if (setting) setting->SetString(text);
  }

 protected:
  // Names a setting made without a name (a game setting that takes the name
  // of the record it reads); a setting that has a name keeps it. The name
  // must outlive the setting.
  void SetNameWhenUnnamed(const char* name) {
    if (m_name == nullptr) m_name = const_cast<char*>(name);
  }
  // Whether the name and a string value live in one block of ours.
  bool OwnsNameBlock() const { return m_ownsBlock; }
  // Forgets the name and the value (the block of ours freed), so that
  // SetNameWhenUnnamed can name the setting anew.
  void ClearNameAndValue();

 private:
  union Value {
    uint32_t m_unsigned;
    int32_t m_int;
    float m_float;
    char* m_string;  // pointer-sized
  };

  // Zeroes the whole value, pointer bytes too: a 32-bit value leaves the rest
  // of the pointer undefined, which a setting named later as a string reads.
  void ClearValue() { m_value.m_string = nullptr; }

  Value m_value;
  char* m_name;
  // The name and value live in one heap block of ours (the name then begins
  // with 'S'); a static name is never freed, whatever its first letter.
  bool m_ownsBlock = false;
};
