#pragma once
// RaceTintMask: one tint mask of a race's head data (a mask texture that NPC
// tint layers colour, named by its 16-bit index) with its preset colours.
// The three preset arrays run in parallel: element j of each belongs to
// preset colour j. Owned by its RaceHeadData. UI thread only.
//
// RaceFormSlot, shared by the race and its head data: a form the race names,
// holding the file's raw ID until the race's InitItem resolves it.

#include <cstdint>
#include <string>
#include <vector>

class QRNForm;

struct RaceFormSlot {
  QRNForm* m_form = nullptr;
  uint32_t m_id = 0;  // the file's raw ID while m_form is null

  static RaceFormSlot Raw(uint32_t id) { return RaceFormSlot{nullptr, id}; }
  static RaceFormSlot Of(QRNForm* form) { return RaceFormSlot{form, 0}; }
  // The ID written to a file: the form's, else the raw one (0 for none).
  uint32_t GetID() const;
  bool IsSet() const { return m_form != nullptr || m_id != 0; }
  bool operator==(const RaceFormSlot& other) const { return GetID() == other.GetID(); }
};

class RaceTintMask {
 public:
  // Tint mask types (the TINP values).
  static constexpr uint32_t kTypeCount = 15;
  // The type's name as the editor lists it; "" past the last.
  static const char* GetTypeName(uint32_t type);

  explicit RaceTintMask(uint16_t index) : m_index(index) {}

  uint16_t GetIndex() const { return m_index; }
  uint8_t GetMaskType() const { return m_maskType; }
  void SetMaskType(uint8_t type) { m_maskType = type; }
  const std::string& GetTexture() const { return m_texture; }
  void SetTexture(const std::string& path) { m_texture = path; }
  RaceFormSlot& GetDefaultColor() { return m_defaultColor; }
  const RaceFormSlot& GetDefaultColor() const { return m_defaultColor; }

  uint32_t GetPresetCount() const { return uint32_t(m_presetColors.size()); }
  // The preset arrays; default values are never below 0.
  std::vector<RaceFormSlot>& GetPresetColors() { return m_presetColors; }
  const std::vector<RaceFormSlot>& GetPresetColors() const { return m_presetColors; }
  std::vector<float>& GetPresetDefaults() { return m_presetDefaults; }
  const std::vector<float>& GetPresetDefaults() const { return m_presetDefaults; }
  std::vector<uint16_t>& GetPresetIndices() { return m_presetIndices; }
  const std::vector<uint16_t>& GetPresetIndices() const { return m_presetIndices; }
  // The preset index paired with the first preset colour form of that colour; -1 when none.
  int32_t GetPresetIndex(uint32_t color) const;
  // The default colour form's colour, 0xFFFFFFFF without one.
  uint32_t GetDefaultColorValue() const;
  // The preset value paired with the default colour; 0 when the default colour is not a preset.
  float GetDefaultValue() const;
  // The preset index paired with the default colour; -1 when none.
  int32_t GetDefaultPresetIndex() const;
  // Appends a preset (a negative default value becomes 0).
  void AddPreset(QRNForm* color, float defaultValue, uint16_t presetIndex);
  // Removes preset j from the three arrays (the indices only when they reach it).
  void RemovePresetAt(uint32_t j);

  // TINI, TINT, TINP (not 0), TIND (when set), then TINC (when set), TINV, TIRS per preset.
  void Save() const;

 private:
  uint16_t m_index = 0;
  uint8_t m_maskType = 0;
  std::string m_texture;
  RaceFormSlot m_defaultColor;
  std::vector<RaceFormSlot> m_presetColors;
  std::vector<float> m_presetDefaults;
  std::vector<uint16_t> m_presetIndices;
};
