/*
 * Keeps a tint mask's preset colours, default values and indices in three parallel arrays, looks
 * presets up by colour or by the default colour, and writes the mask as sub-records. Callers can
 * change the arrays separately through the header's accessors, so the code here checks each
 * array's length before reading it.
 */
#include "QRNShared/QRNForms/Character/RaceTintMask.h"

#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/RaceChunkIDs.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

constexpr const char* kTintMaskTypeNames[RaceTintMask::kTypeCount] = {
    "None",          "Lip color", "Cheek color", "Eyeliner", "Eye socket upper", "Eye socket lower",
    "Skin tone",     "Paint",     "Laugh Lines", "Cheek Color Lower", "Nose", "Chin", "Neck", "Forehead", "Dirt"};

}  // namespace

// A resolved form takes precedence; the raw ID counts only while there is no form.
uint32_t RaceFormSlot::GetID() const { return m_form != nullptr ? m_form->GetFormID() : m_id; }

const char* RaceTintMask::GetTypeName(uint32_t type) { return type < kTypeCount ? kTintMaskTypeNames[type] : ""; }

void RaceTintMask::AddPreset(QRNForm* color, float defaultValue, uint16_t presetIndex) {
  m_presetColors.push_back(RaceFormSlot::Of(color));
  m_presetDefaults.push_back(defaultValue < 0.0f ? 0.0f : defaultValue);
  m_presetIndices.push_back(presetIndex);
}

void RaceTintMask::RemovePresetAt(uint32_t j) {
  // Each array is checked on its own because their lengths may differ; an index past one array's
  // end leaves that array as it is.
  if (j < m_presetColors.size()) m_presetColors.erase(m_presetColors.begin() + j);
  if (j < m_presetDefaults.size()) m_presetDefaults.erase(m_presetDefaults.begin() + j);
  if (j < m_presetIndices.size()) m_presetIndices.erase(m_presetIndices.begin() + j);
}

void RaceTintMask::Save() const {
    QRNForm::AddShortChunk(RaceChunks::kTINI, m_index, false);
  QRNForm::AddStringChunk(RaceChunks::kTINT, m_texture.c_str(), true, false);
  if (m_maskType != 0) QRNForm::AddShortChunk(RaceChunks::kTINP, m_maskType, false);
  if (m_defaultColor.IsSet()) QRNForm::AddUInt32Chunk(RaceChunks::kTIND, m_defaultColor.GetID(), false);
  for (uint32_t j = 0; j < m_presetColors.size(); ++j) {
    if (m_presetColors[j].IsSet()) QRNForm::AddUInt32Chunk(RaceChunks::kTINC, m_presetColors[j].GetID(), false);
    // A preset without a stored default still gets a TINV, with value 0, whereas a missing index
    // writes no TIRS at all.
    const float value = j < m_presetDefaults.size() ? m_presetDefaults[j] : 0.0f;
    QRNForm::AddUInt32Chunk(RaceChunks::kTINV, QRNRecordBuffer::FloatBits(value), false);
    if (j < m_presetIndices.size()) QRNForm::AddShortChunk(RaceChunks::kTIRS, m_presetIndices[j], false);
  }
}

int32_t RaceTintMask::GetPresetIndex(uint32_t color) const {
  for (size_t j = 0; j < m_presetColors.size() && j < m_presetIndices.size(); ++j) {
    uint32_t preset = 0;
    if (VLTColorForm::GetColor(m_presetColors[j].m_form, &preset) && preset == color) return m_presetIndices[j];
  }
  // Stored indices are 16-bit and unsigned (0 to 65535), so -1 cannot be mistaken for one.
  return -1;
}

uint32_t RaceTintMask::GetDefaultColorValue() const { return VLTColorForm::GetColorOr(m_defaultColor.m_form, 0xFFFFFFFFu); }

float RaceTintMask::GetDefaultValue() const {
  if (!m_defaultColor.IsSet()) return 0.0f;
  for (size_t j = 0; j < m_presetColors.size() && j < m_presetDefaults.size(); ++j) {
    // Slots compare by ID, so a raw slot matches a resolved one that has the same ID. The first
    // match wins.
    if (m_presetColors[j] == m_defaultColor) return m_presetDefaults[j];
  }
  return 0.0f;
}

int32_t RaceTintMask::GetDefaultPresetIndex() const {
  // Without this test an unset default would equal a preset whose colour is unset, since both have
  // ID 0.
  if (!m_defaultColor.IsSet()) return -1;
  for (size_t j = 0; j < m_presetColors.size() && j < m_presetIndices.size(); ++j) {
    if (m_presetColors[j] == m_defaultColor) return m_presetIndices[j];
  }
  return -1;
}
