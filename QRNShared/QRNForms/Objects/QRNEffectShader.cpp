/*
 * Keeps an effect shader's DATA block as 100 raw words, beside five texture components and two
 * form references. Each reference is a pair: Load stores the file's ID, InitItem turns it into a
 * pointer and clears the ID, and WriteBlock puts the ID back into the block on saving. The two
 * reference words in m_words are held at 0 outside Load, and IsDifferentForm relies on that.
 */
#include "QRNShared/QRNForms/Objects/QRNEffectShader.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

// The position of a code is the index into m_textures, so this order, the rows of
// kEffectShaderTextureControls and the Texture enum have to agree.
constexpr uint32_t kEffectShaderTextureCodes[QRNEffectShader::kTextureCount] = {
    MakeChunkID("ICON"), MakeChunkID("ICO2"), MakeChunkID("NAM7"), MakeChunkID("NAM8"), MakeChunkID("NAM9")};
// Name, browse and picture controls of each texture.
constexpr uint32_t kEffectShaderTextureControls[QRNEffectShader::kTextureCount][3] = {
    {2496, 2423, 1058}, {2497, 1017, 1059}, {2498, 2424, 1060}, {2499, 2425, 1061}, {2500, 2428, 1062}};

// A default as a byte offset into DATA and the raw bits of its word, so integers and floats share
// one table: {4, 5} puts the integer 5 in word 1, {40, kShaderOne} puts 1.0f in word 10.
struct EffectShaderDefault {
  uint32_t offset;
  uint32_t bits;
};
constexpr uint32_t kShaderOne = 0x3F800000;  // 1.0f
constexpr uint32_t kShaderWhite = 0x00FFFFFF;
// Every word not listed here starts at 0.
constexpr EffectShaderDefault kEffectShaderDefaults[] = {
    {4, 5},           {8, 1},           {12, 3},          {40, kShaderOne}, {52, kShaderOne},   {80, kShaderOne},
    {84, kShaderOne}, {88, kShaderOne}, {92, 6},          {96, 5},          {100, 1},           {104, 4},
    {108, 6},         {124, kShaderOne}, {128, kShaderOne}, {132, kShaderOne}, {172, kShaderOne}, {176, kShaderOne},
    {184, kShaderOne}, {188, kShaderWhite}, {192, kShaderWhite}, {196, kShaderWhite}, {200, kShaderOne},
    {204, kShaderOne}, {208, kShaderOne}, {216, 0x3F000000 /* 0.5 */}, {220, kShaderOne},
    {252, 0x41200000 /* 10.0 */}, {256, 0x437F0000 /* 255.0 */}, {276, 1}, {280, 1}, {284, kShaderOne},
    {288, kShaderOne}, {292, kShaderOne}, {296, kShaderOne}, {300, kShaderOne}, {304, kShaderOne},
    {320, kShaderOne}, {324, kShaderOne}, {328, kShaderOne}, {344, kShaderOne}, {388, kShaderOne},
    {392, kShaderOne}};

constexpr uint32_t kEffectShaderAddonWord = QRNEffectShader::kAddonModelsOffset / 4;
constexpr uint32_t kEffectShaderSoundWord = QRNEffectShader::kAmbientSoundOffset / 4;
constexpr uint32_t kEffectShaderLastWord = QRNEffectShader::kWordCount - 1;

}  // namespace

QRNEffectShader::QRNEffectShader() {
  SetFormType(kFormTypeEFSH);
  for (uint32_t i = 0; i < kTextureCount; ++i) {
    m_textures[i].InitComponent();
    m_textures[i].SetControlIds(kEffectShaderTextureControls[i][0], kEffectShaderTextureControls[i][1],
                                kEffectShaderTextureControls[i][2]);
  }
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
QRNEffectShader::~QRNEffectShader() = default;

void QRNEffectShader::InitFormData() {
  std::memset(m_words, 0, sizeof m_words);
  for (const EffectShaderDefault& entry : kEffectShaderDefaults) m_words[entry.offset / 4] = entry.bits;
  SetAddonModels(nullptr);
  SetAmbientSound(nullptr);
}

void QRNEffectShader::ReadBlock(const uint8_t* data, bool swapped) {
  // Word 0 is four single bytes and is put together low byte first for both byte orders. Bytes 05
  // 00 00 00 give 0x00000005 either way; a whole-word swap would move the 5 out of reach of
  // GetLegacyFlagsByte.
  m_words[0] = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  for (uint32_t i = 1; i < kEffectShaderLastWord; ++i) m_words[i] = QRNRecordBuffer::GetUInt32(data + 4 * i, swapped);
  const uint8_t* last = data + 4 * kEffectShaderLastWord;
  // The first two bytes are one 16-bit number and swap as a pair, the last two keep their places:
  // with swapped set, 01 2C 00 00 gives a depth limit of 0x012C, or 300.
  m_words[kEffectShaderLastWord] =
      QRNRecordBuffer::GetUInt16(last, swapped) | uint32_t(last[2]) << 16 | uint32_t(last[3]) << 24;
}

// Mirrors ReadBlock, except that the two reference words come from the pointer and ID pairs, since
// their slots in m_words hold 0.
void QRNEffectShader::WriteBlock(uint8_t* out, bool swapped) const {
  for (uint32_t i = 0; i < 4; ++i) out[i] = uint8_t(m_words[0] >> (8 * i));
  for (uint32_t i = 1; i < kEffectShaderLastWord; ++i) {
    uint32_t word = m_words[i];
    if (i == kEffectShaderAddonWord) word = ObjectFormLinks::IDOf(m_addonModels, m_addonModelsID);
    if (i == kEffectShaderSoundWord) word = ObjectFormLinks::IDOf(m_ambientSound, m_ambientSoundID);
    QRNRecordBuffer::PutUInt32(out + 4 * i, word, swapped);
  }
  uint8_t* last = out + 4 * kEffectShaderLastWord;
  QRNRecordBuffer::PutUInt16(last, uint16_t(m_words[kEffectShaderLastWord]), swapped);
  last[2] = uint8_t(m_words[kEffectShaderLastWord] >> 16);
  last[3] = uint8_t(m_words[kEffectShaderLastWord] >> 24);
}

bool QRNEffectShader::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeEFSH) return false;
  FreeFormData();
  ReadRecordHeader(file);
  // InitItem returns at once for an initialised form, so without this the IDs read below would
  // stay unresolved.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const auto texture = std::find(std::begin(kEffectShaderTextureCodes), std::end(kEffectShaderTextureCodes), code);
    if (texture != std::end(kEffectShaderTextureCodes)) {
      QRNTexture::LoadChunk(&m_textures[texture - std::begin(kEffectShaderTextureCodes)], file);
    } else if (code == kDATA) {
      // Over the current values: a short block replaces only its leading bytes.
      uint8_t block[kDataSize];
      // The current values are laid out in the file's byte order, so that kept and loaded bytes
      // can be decoded together. With 100 bytes of DATA, words 0 to 24 come from the file and 25
      // to 99 stay, the references among them as IDs.
      WriteBlock(block, swapped);
      LoadDataChunk(file, block, kDataSize);
      ReadBlock(block, swapped);
      // The setter zeroes m_addonModelsID, so the new ID has to be stored after it; the same goes
      // for the sound.
      SetAddonModels(nullptr);
      m_addonModelsID = m_words[kEffectShaderAddonWord];
      SetAmbientSound(nullptr);
      m_ambientSoundID = m_words[kEffectShaderSoundWord];
      // From here the IDs live in their own members; IsDifferentForm compares m_words whole and
      // expects 0 in these slots.
      m_words[kEffectShaderAddonWord] = 0;
      m_words[kEffectShaderSoundWord] = 0;
      if (file->GetFormVersion() <= kLastOldFlagsVersion) {
        const uint32_t read = GetFlags();
        // With a legacy byte of 0x08 and a flags word of 0x5 this gives 0x08; the loop then adds
        // 0x8000 and 0x20000 and clears 0x10000, for 0x28008.
        uint32_t flags = (read & ~0xFFu) | GetLegacyFlagsByte();
        constexpr uint32_t kMoved[3][2] = {{0x1, kFlagParticlesAnimated},
                                           {0x2, kFlagParticlePaletteColor},
                                           {0x4, kFlagParticlePaletteAlpha}};
        // The test is on read because the low bits of flags already hold the legacy byte, where
        // 0x1 to 0x4 mean something else.
        for (const auto& bit : kMoved) flags = (read & bit[0]) != 0 ? flags | bit[1] : flags & ~bit[1];
        SetFlags(flags);
      }
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    }
  }
  return true;
}

void QRNEffectShader::SaveData() {
  BeginRecord();
  for (uint32_t i = 0; i < kTextureCount; ++i) {
    // An empty path is written as one zero byte.
    const char* path = m_textures[i].GetPath();
    AddChunk(kEffectShaderTextureCodes[i], path, uint32_t(std::strlen(path)) + 1);
  }
  uint8_t block[kDataSize];
  WriteBlock(block, IsByteSwappedSave());
  SaveDataChunk(block, kDataSize);
  EndRecord();
}

void QRNEffectShader::InitItem() {
  if (IsInitialized()) return;
  uint32_t id = 0;
  if (m_addonModels == nullptr && m_addonModelsID != 0) {
    m_addonModels = ObjectFormLinks::Resolve(this, m_addonModelsID, kFormTypeDEBR, id);
    // Cleared even when no debris form was found, so the reference is then none and a later save
    // does not write the old ID.
    m_addonModelsID = 0;
  }
  if (m_ambientSound == nullptr && m_ambientSoundID != 0) {
    m_ambientSound = ObjectFormLinks::ResolveSound(this, m_ambientSoundID, id);
    if (m_ambientSound == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Could not find shader effect sound (%08X) on object '%s' (%08X).",
                    id, GetFormEditorID(), GetFormID());
    }
    m_ambientSoundID = 0;
  }
  SetInitialized(true);
}

uint32_t QRNEffectShader::GetWord(uint32_t offset) const {
  if (offset % 4 != 0 || offset >= kDataSize) return 0;
  return m_words[offset / 4];
}

void QRNEffectShader::SetWord(uint32_t offset, uint32_t value) {
  if (offset % 4 != 0 || offset >= kDataSize) return;
  const uint32_t index = offset / 4;
  // A write here would be lost on saving and would make equal shaders compare as different.
  if (index == kEffectShaderAddonWord || index == kEffectShaderSoundWord) return;  // typed references
  m_words[index] = value;
}

float QRNEffectShader::GetFloat(uint32_t offset) const { return QRNRecordBuffer::BitsFloat(GetWord(offset)); }

void QRNEffectShader::SetFloat(uint32_t offset, float value) { SetWord(offset, QRNRecordBuffer::FloatBits(value)); }

void QRNEffectShader::SetAddonModels(QRNForm* debris) {
  ObjectFormLinks::Replace(m_addonModels, debris, this);
  // Dropping the pending ID keeps InitItem from bringing back the file's form after a caller has
  // set none.
  m_addonModelsID = 0;
}

void QRNEffectShader::SetAmbientSound(QRNForm* sound) {
  ObjectFormLinks::Replace(m_ambientSound, sound, this);
  m_ambientSoundID = 0;
}

void QRNEffectShader::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNEffectShader*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  ObjectFormLinks::Replace(m_addonModels, other->m_addonModels, this);
  // The pending ID goes along, so a source that has not been through InitItem still hands on its
  // reference.
  m_addonModelsID = other->m_addonModelsID;
  ObjectFormLinks::Replace(m_ambientSound, other->m_ambientSound, this);
  m_ambientSoundID = other->m_ambientSoundID;
  std::memcpy(m_words, other->m_words, sizeof m_words);
  for (uint32_t i = 0; i < kTextureCount; ++i) m_textures[i].CopyComponent(&other->m_textures[i]);
}

bool QRNEffectShader::IsDifferentForm(QRNForm* other) {
  auto* shader = dynamic_cast<QRNEffectShader*>(other);
  if (shader == nullptr || CompareComponents(shader)) return true;
  for (uint32_t i = 0; i < kTextureCount; ++i) {
    if (m_textures[i].CompareComponent(&shader->m_textures[i])) return true;
  }
  // IDs are compared, not pointers, so a resolved reference and a pending one with the same ID
  // count as equal.
  if (ObjectFormLinks::IDOf(m_addonModels, m_addonModelsID) !=
          ObjectFormLinks::IDOf(shader->m_addonModels, shader->m_addonModelsID) ||
      ObjectFormLinks::IDOf(m_ambientSound, m_ambientSoundID) !=
          ObjectFormLinks::IDOf(shader->m_ambientSound, shader->m_ambientSoundID)) {
    return true;
  }
  return std::memcmp(m_words, shader->m_words, sizeof m_words) != 0;
}

void QRNEffectShader::GetModelPath(QXString& path) const { path.Format("%s", GetFormEditorID()); }

void QRNEffectShader::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    // Assigned directly, so Replace is not run against the form being deleted.
    if (m_addonModels == deletedForm) m_addonModels = nullptr;
    if (m_ambientSound == deletedForm) m_ambientSound = nullptr;
  }
  QRNForm::RemoveFormReferences(deletedForm);
}

bool QRNEffectShader::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (QRNForm* form : {m_addonModels, m_ambientSound}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void QRNEffectShader::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // Both references are tried, so the message can name the two together, where CheckFormReferences
  // stops at the first that fails.
  ObjectFormLinks::AppendFailing(m_addonModels, this, list, "Debris (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_ambientSound, this, list, "Sound (%08X) '%s', ", message);
}

void QRNEffectShader::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  for (QRNTexture& texture : m_textures) texture.CollectAssetPaths(paths);
}

namespace {

// The slowest an effect shader's particles and its fill and edge fade.
constexpr GameSettingTableEntry kEffectShaderGameSettings[] = {
    FloatGameSetting("fEffectShaderParticleMinFadeRate", 0.33f),
    FloatGameSetting("fEffectShaderFillEdgeMinFadeRate", 0.05f),
};
static_assert(IsGameSettingTableSound(kEffectShaderGameSettings));

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run.
std::span<const GameSettingTableEntry> EffectShaderGameSettings() { return kEffectShaderGameSettings; }
