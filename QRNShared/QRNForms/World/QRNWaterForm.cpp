/*
 * Holds the data of one water type: it loads the type from a record, resolves its references,
 * saves, copies and compares it, and turns it into the values of a WaterMaterialData block. Load
 * stores references as raw IDs, and InitItem later swaps each for a form pointer, so each
 * reference is a pair of pointer and ID of which the code uses whichever is set. The visual
 * settings stay one array of 32-bit words addressed by byte offset, which Load and SaveData move
 * as a block and FillMaterialData reads value by value. Dialog calls are passed on to one function
 * table shared by all water types.
 */
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/Magic/SpellItem.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/World/FormReferenceSlots.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

using FormReferenceSlots::IDOf;


// The attack damage that DATA holds (QRNAttackDamageForm's field).
constexpr uint32_t kDamageSize = 2;

// The offset counts bytes from the start of the block, not words: {20, 0.5f} sets the sixth word.
struct DefaultWord {
  uint32_t offset;
  float value;
};

// Every float of the block that is not 0 by default.
constexpr DefaultWord kFloatDefaults[] = {
    {0, 0.1f},     {4, 90.0f},    {8, 0.5f},     {12, 1.0f},    {16, 50.0f},   {20, 0.5f},    {24, 0.025f},
    {56, 0.1f},    {60, 0.6f},    {64, 0.985f},  {68, 2.0f},    {72, 0.01f},   {76, 0.4f},    {80, 0.6f},
    {84, 0.985f},  {88, 10.0f},   {92, 0.05f},   {96, 300.0f},  {124, 300.0f}, {128, 300.0f}, {132, 1.0f},
    {140, 1.0f},   {148, 1000.0f}, {152, 250.0f}, {156, 100.0f}, {160, 1.0f},  {164, 10000.0f}, {168, 1.0f},
    {172, 100.0f}, {176, 100.0f}, {180, 100.0f}, {196, 1.0f},   {200, 1.0f},   {204, 1.0f},   {208, 1.0f},
    {212, 1.0f},   {216, 1.0f},   {220, 1.0f},   {224, 1.0f},
};

// Colours 0x00BBGGRR.
constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return red | green << 8 | blue << 16; }

// Takes one byte of the colour and scales it to 0..1: for 0x00808000 a shift of 8 gives 128 / 255,
// about 0.502, and a shift of 0 gives 0.
float Channel(uint32_t color, uint32_t shift) { return float((color >> shift) & 0xFF) / 255.0f; }

// Writes four floats, so out needs room for them. The top byte of color is ignored; the fourth
// float is free for a value that has nothing to do with the colour.
void FillColor(float* out, uint32_t color, float fourth) {
  out[0] = Channel(color, 0);
  out[1] = Channel(color, 8);
  out[2] = Channel(color, 16);
  out[3] = fourth;
}

// Shorthand for the many reads below; swap is true when the file's byte order differs from the one
// in memory.
uint32_t ReadU32(const uint8_t* bytes, bool swap) { return QRNRecordBuffer::GetUInt32(bytes, swap); }

// The form of id (through owner's file) when it is of formType; a found form
// gets owner as its user; one that does not resolve is reported (MASTERFILE)
// with the format's (ID, owner's editor ID, owner's form ID).
QRNForm* ResolveUsed(QRNForm* owner, uint32_t id, uint8_t formType, const char* format) {
  // Zero means no reference was set, so it yields null without a warning.
  if (id == 0) return nullptr;
  // ResolveFormIDLoadOrder changes its argument in place, so it works on a copy, and the warning
  // below prints the ID after that change.
  uint32_t formID = id;
  ResolveFormIDLoadOrder(formID, owner->GetLastFile());
  QRNForm* form = QRNForm::LookupByID(formID);
  // A form of the wrong type counts as not found. Callers rely on this check, as they store most
  // results as plain QRNForm pointers.
  if (form == nullptr || form->GetFormType() != formType) {
    ReportWarning(WarningCategory::MasterFile, format, formID, owner->GetFormEditorID(), owner->GetFormID());
    return nullptr;
  }
  // Registered only after both checks, so a caller that later drops the form must take the user
  // off again, as InitItem does for a rejected spell.
  form->AddFormUser(owner);
  return form;
}

// Appends one entry to message when the reference fails the check; a null reference or one that
// passes adds nothing. The format must take the form ID first and the editor ID second. Text
// beyond 511 characters is cut off by snprintf.
void AppendFailing(QRNForm* referenced, QRNForm* owner, const QRNFormList* list, const char* format,
                   QXString& message) {
  if (referenced == nullptr || QRNForm::CanCheckInReference(referenced, owner, list)) return;
  char text[512];
  std::snprintf(text, sizeof(text), format, referenced->GetFormID(), referenced->GetFormEditorID());
  message.Append(text);
}

}  // namespace

// ---- WaterVisualData ------------------------------------------------------------------------------

void WaterVisualData::SetDefaults() {
  // Zero bits are also 0.0f, so this clears floats and plain words alike and the table has to list
  // just the exceptions. It must come first, or it would wipe the defaults set below.
  std::fill(std::begin(m_words), std::end(m_words), 0u);
  for (const DefaultWord& entry : kFloatDefaults) SetFloat(entry.offset, entry.value);
  // The colours are packed integers, not floats, so they go in through SetWord: Rgb(0, 128, 128)
  // is stored as 0x00808000.
  SetWord(kShallowColor, Rgb(0, 128, 128));
  SetWord(kDeepColor, Rgb(0, 0, 25));
  SetWord(kReflectionColor, Rgb(255, 255, 255));
}

// Floats live in the array as their bit patterns, so a load and save round trip keeps each one bit
// for bit.
float WaterVisualData::GetFloat(uint32_t offset) const { return QRNRecordBuffer::BitsFloat(GetWord(offset)); }

void WaterVisualData::SetFloat(uint32_t offset, float value) { SetWord(offset, QRNRecordBuffer::FloatBits(value)); }

// Fills the whole array from data, which must hold kSize bytes; the callers check the size
// beforehand.
void WaterVisualData::Read(const uint8_t* data, bool swap) {
  for (uint32_t i = 0; i < kWordCount; ++i) {
    // The word at kUnswappedOffset keeps its byte order even in a swapped file. Write makes the
    // same exception, and the two must stay in step or that word would change on a round trip.
    m_words[i] = ReadU32(data + i * 4, swap && i * 4 != kUnswappedOffset);
  }
}

void WaterVisualData::Write(uint8_t* out, bool swap) const {
  for (uint32_t i = 0; i < kWordCount; ++i) {
    QRNRecordBuffer::PutUInt32(out + i * 4, m_words[i], swap && i * 4 != kUnswappedOffset);
  }
}

// Compares bits rather than float values: 0.0f and -0.0f count as different, while two identical
// NaN patterns count as equal.
bool WaterVisualData::operator==(const WaterVisualData& other) const {
  return std::equal(std::begin(m_words), std::end(m_words), std::begin(other.m_words));
}

// ---- QRNWaterForm ---------------------------------------------------------------------------------

QRNWaterForm::QRNWaterForm() {
  SetFormType(kFormTypeWATR);
  InitFormData();
}

// Defined here, where QRNObjectACTI.h is included, because destroying the unique_ptr activators
// needs the complete type.
QRNWaterForm::~QRNWaterForm() = default;

void QRNWaterForm::InitFormData() {
  m_opacity = kDefaultOpacity;
  m_waterFlags = 0;
  m_materialType = nullptr;
  m_sound = nullptr;
  m_imageSpaceModifier = nullptr;
  m_damageSpell = nullptr;
  std::fill(std::begin(m_linearVelocity), std::end(m_linearVelocity), 0.0f);
  std::fill(std::begin(m_angularVelocity), std::end(m_angularVelocity), 0.0f);
  m_visualData.SetDefaults();
  std::fill(std::begin(m_relatedWaters), std::end(m_relatedWaters), nullptr);
  // The raw IDs are cleared together with the pointers above; an ID left behind would make
  // InitItem resolve it again.
  m_materialTypeID = 0;
  m_soundID = 0;
  m_damageSpellID = 0;
  m_imageSpaceModifierID = 0;
  std::fill(std::begin(m_relatedWaterIDs), std::end(m_relatedWaterIDs), 0u);
  SetFormType(kFormTypeWATR);
}

// Returns false only for a null file or a record of another type, before anything is changed. A
// malformed sub-record is reported and skipped, and the load still returns true. References are
// kept as IDs here, since the forms they name may not be loaded yet.
bool QRNWaterForm::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeWATR) return false;
  ReadRecordHeader(file);
  // Lets the next InitItem run again and resolve the IDs read below.
  SetInitialized(false);
  const bool swap = file->NeedsByteSwap();
  uint32_t noiseLayer = 0;
  // The step to the next chunk sits in the loop header, so a continue in the body also moves on
  // instead of reading the same chunk forever.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    const uint8_t* data = file->GetChunkPointer();
    // Zero stands for no fixed size. That covers strings and other variable chunks, and also DATA,
    // which has two valid sizes and is checked in its own case.
    uint32_t expected = 0;
    switch (code) {
      case kANAM: case kFNAM: expected = 1; break;
      case kTNAM: case kSNAM: case kXNAM: case kINAM: expected = 4; break;
      case kDNAM: expected = WaterVisualData::kSize; break;
      case kGNAM: case kNAM0: case kNAM1: expected = 12; break;
      default: break;
    }
    // Past this check the fixed-size cases below can read data without testing size or pointer
    // again. A new fixed-size chunk must be added to the first switch as well as to the second.
    if (expected != 0 && (size != expected || data == nullptr)) {
      ReportWarning(WarningCategory::MasterFile,
                    "Water type '%s' (%08X) in file '%s': sub-record %.4s of %u bytes where %u were expected; skipped.",
                    GetFormEditorID(), GetFormID(), file->GetFileName(), reinterpret_cast<const char*>(&code), size,
                    expected);
      continue;
    }
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kFULL: LoadFullName(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kNNAM:
        // Noise textures carry no layer number; their order decides. The second NNAM goes to layer
        // 1, and a fourth is reported without touching the array.
        if (noiseLayer < kNoiseLayerCount) {
          QRNTexture::LoadChunk(&m_noiseTextures[noiseLayer++], file);
        } else {
          ReportWarning(WarningCategory::MasterFile,
                        "Water type '%s' (%08X) in file '%s': more than three noise textures; the extra one is ignored.",
                        GetFormEditorID(), GetFormID(), file->GetFileName());
        }
        break;
      case kANAM: m_opacity = data[0]; break;
      case kFNAM: m_waterFlags = data[0]; break;
      // Setting the pointer to null is what makes InitItem act on the new ID, because it skips
      // slots that already hold a form. The other reference chunks do the same.
      case kTNAM: m_materialTypeID = ReadU32(data, swap); m_materialType = nullptr; break;
      case kSNAM: m_soundID = ReadU32(data, swap); m_sound = nullptr; break;
      case kXNAM: m_damageSpellID = ReadU32(data, swap); m_damageSpell = nullptr; break;
      case kINAM: m_imageSpaceModifierID = ReadU32(data, swap); m_imageSpaceModifier = nullptr; break;
      case kDNAM: m_visualData.Read(data, swap); break;
      case kGNAM:
        for (uint32_t i = 0; i < kRelatedWaterCount; ++i) {
          m_relatedWaterIDs[i] = ReadU32(data + i * 4, swap);
          m_relatedWaters[i] = nullptr;
        }
        break;
      case kNAM0:
      case kNAM1: {
        float* velocity = code == kNAM0 ? m_linearVelocity : m_angularVelocity;
        // The bytes are put in order as an integer first and only then taken as a float; swapping
        // after the conversion would mean handling a meaningless float.
        for (uint32_t i = 0; i < 3; ++i) velocity[i] = QRNRecordBuffer::BitsFloat(ReadU32(data + i * 4, swap));
        break;
      }
      // The size tells the layouts apart: two bytes hold the attack damage alone, while the longer
      // form starts with the whole visual block that DNAM carries otherwise.
      case kDATA:
        if (size == kDamageSize) {
          LoadDataChunk(file, nullptr, 0);
        } else if (size == WaterVisualData::kSize + kDamageSize && data != nullptr) {
          LoadOldData(file, data, size);
        } else {
          ReportWarning(WarningCategory::MasterFile,
                        "Water type '%s' (%08X) in file '%s': DATA of %u bytes is neither %u nor %u bytes; skipped.",
                        GetFormEditorID(), GetFormID(), file->GetFileName(), size, kDamageSize,
                        WaterVisualData::kSize + kDamageSize);
        }
        break;
      default: break;
    }
  }
  return true;
}

// Handles the DATA layout with the visual block in front. The caller has already matched the size,
// so the full block can be read from data.
void QRNWaterForm::LoadOldData(QRNFile* file, const uint8_t* data, uint32_t size) {
  (void)size;
  // Must come before the scale defaults, since it overwrites every word, including those set next.
  m_visualData.Read(data, file->NeedsByteSwap());
  // Older files had no per-layer scales: the defaults of that time.
  for (uint32_t i = 0; i < kNoiseLayerCount; ++i) m_visualData.SetFloat(WaterVisualData::kUVScale + i * 4, 100.0f);
  m_visualData.SetFloat(WaterVisualData::kAmplitudeScale, 1.0f);
  m_visualData.SetFloat(WaterVisualData::kAmplitudeScale + 4, 0.5f);
  m_visualData.SetFloat(WaterVisualData::kAmplitudeScale + 8, 0.25f);
  SetAttackDamage(0);
}

// Writes the record between BeginRecord and EndRecord. It does not need InitItem to have run: IDOf
// is given both the pointer and the raw ID of each reference.
void QRNWaterForm::SaveData() {
  BeginRecord();
  SaveFullName();
  // Written in layer order because Load assigns the textures by position.
  for (const QRNTexture& texture : m_noiseTextures) AddStringChunk(kNNAM, texture.GetPath(), true, false);
  AddChunk(kANAM, &m_opacity, 1);
  AddChunk(kFNAM, &m_waterFlags, 1);
  const uint32_t material = IDOf(m_materialType, m_materialTypeID);
  const uint32_t sound = IDOf(m_sound, m_soundID);
  const uint32_t spell = IDOf(m_damageSpell, m_damageSpellID);
  const uint32_t modifier = IDOf(m_imageSpaceModifier, m_imageSpaceModifierID);
  // Each of these four chunks is left out when there is no reference; Load then simply never meets
  // the chunk.
  if (material != 0) AddUInt32Chunk(kTNAM, material, false);
  if (sound != 0) AddUInt32Chunk(kSNAM, sound, false);
  if (spell != 0) AddUInt32Chunk(kXNAM, spell, false);
  if (modifier != 0) AddUInt32Chunk(kINAM, modifier, false);
  const uint8_t none = 0;
  // No extra bytes are passed, the counterpart of LoadDataChunk(file, nullptr, 0) in Load. The
  // visual block goes into DNAM instead.
  SaveDataChunk(&none, 0);
  uint8_t block[WaterVisualData::kSize];
  // Write does the byte swapping itself, as AddChunk is handed plain bytes and cannot know which
  // word has to stay unswapped.
  m_visualData.Write(block, IsByteSwappedSave());
  AddChunk(kDNAM, block, WaterVisualData::kSize);
  uint32_t related[kRelatedWaterCount];
  // Unlike the single references, all related slots are written, empty ones included, because Load
  // requires the full 12 bytes and tells the slots apart by position.
  for (uint32_t i = 0; i < kRelatedWaterCount; ++i) related[i] = IDOf(m_relatedWaters[i], m_relatedWaterIDs[i]);
  AddUInt32ArrayChunk(kGNAM, related, kRelatedWaterCount, false);
  uint32_t words[3];
  // The velocities go out as the bit patterns of their floats, matching the BitsFloat call in
  // Load.
  for (uint32_t i = 0; i < 3; ++i) words[i] = QRNRecordBuffer::FloatBits(m_linearVelocity[i]);
  AddUInt32ArrayChunk(kNAM0, words, 3, false);
  for (uint32_t i = 0; i < 3; ++i) words[i] = QRNRecordBuffer::FloatBits(m_angularVelocity[i]);
  AddUInt32ArrayChunk(kNAM1, words, 3, false);
  EndRecord();
}

// Turns the IDs left by Load into form pointers and registers this form as their user. It runs
// once per load; the flag is set at the end. Related water types are only looked up, not
// initialised from here, so two types that name each other cause no recursion.
void QRNWaterForm::InitItem() {
  if (IsInitialized()) return;
  // Sound.
  if (m_sound == nullptr && m_soundID != 0) {
    m_sound = ResolveUsed(this, m_soundID, kFormTypeSNDR, "Could not find sound (%08X) for water type '%s' (%08X).");
    // Cleared whether or not the lookup worked, so the same missing form is not looked up and
    // reported a second time. The other references follow the same pattern.
    m_soundID = 0;
  }
  // Damage spell: only one that stays on the player's self.
  if (m_damageSpell == nullptr && m_damageSpellID != 0) {
    m_damageSpell = ResolveUsed(this, m_damageSpellID, kFormTypeSPEL,
                                "Could not find spell (%08X) for water type '%s' (%08X).");
    m_damageSpellID = 0;
  }
  // The spell's effects name their magic effects once it is initialised
  // (magic effects load after spells); a form of another class stays.
  if (auto* spell = dynamic_cast<SpellItem*>(m_damageSpell)) {
    spell->InitItem();
    if (spell->TargetsMoreThanSelf()) {
      ReportWarning(WarningCategory::MasterFile, "Spell '%s' (%08X) targets more than the player's self!",
                    m_damageSpell->GetFormEditorID(), m_damageSpell->GetFormID());
      // Undoes the AddFormUser made in ResolveUsed. It has to happen before the pointer is
      // cleared, or the spell would keep listing a user that no longer refers to it.
      m_damageSpell->RemoveFormUser(this);
      m_damageSpell = nullptr;
    } else {
      ReadDamagePerSecond(*spell);
    }
  }
  // Image-space modifier.
  if (m_imageSpaceModifier == nullptr && m_imageSpaceModifierID != 0) {
    m_imageSpaceModifier = ResolveUsed(this, m_imageSpaceModifierID, kFormTypeIMAD,
                                       "Could not find imagespace modifier (%08X) for water type '%s' (%08X).");
    m_imageSpaceModifierID = 0;
  }
  // Related water types.
  for (uint32_t i = 0; i < kRelatedWaterCount; ++i) {
    // Each slot is resolved on its own, so an empty or unresolved slot does not shift the others.
    if (m_relatedWaters[i] != nullptr || m_relatedWaterIDs[i] == 0) continue;
    QRNForm* form = ResolveUsed(this, m_relatedWaterIDs[i], kFormTypeWATR,
                                "Could not find WaterForm (%08X) for water type '%s' (%08X).");
    m_relatedWaters[i] = dynamic_cast<QRNWaterForm*>(form);
    m_relatedWaterIDs[i] = 0;
  }
  // Material type.
  if (m_materialType == nullptr && m_materialTypeID != 0) {
    m_materialType = ResolveUsed(this, m_materialTypeID, kFormTypeMATT,
                                 "Could not find Material Type (%08X) for water type '%s' (%08X).");
    m_materialTypeID = 0;
  }
  SetInitialized(true);
}

// Looks through the spell's effects in order and takes the magnitude of the first one that passes
// the tests; later effects are not added to it.
void QRNWaterForm::ReadDamagePerSecond(const SpellItem& spell) {
  for (const auto& effect : spell.GetEffects()) {
    const EffectSetting* setting = effect->GetEffectSetting();
    // An effect may have no setting, and everything below reads from it.
    if (setting == nullptr) continue;
    const uint32_t archetype = setting->GetArchetype();
    // Without this flag the archetype does not work on an actor value, so the comparison with
    // health further down would say nothing.
    if ((EffectSetting::GetArchetypeFlags(archetype) & EffectSetting::kArchetypeUsesActorValue) == 0) continue;
    if ((setting->GetFlags() & EffectSetting::kFlagDetrimental) != 0) continue;
    const bool primary = setting->GetPrimaryActorValue() == kHealthActorValue;
    // The second value counts only for the dual archetype, and only with a weight other than zero,
    // since a zero weight gives it no share of the magnitude.
    const bool second = archetype == EffectSetting::kArchetypeDualValueModifier &&
                        setting->GetSecondActorValue() == kHealthActorValue &&
                        setting->GetSecondActorValueWeight() != 0.0f;
    if (!primary && !second) continue;
    // Rounds down to a whole number: a magnitude of 7.9 gives 7, and 0.5 gives 0.
    m_damagePerSecond = int32_t(std::floor(effect->GetMagnitude()));
    return;
  }
}

// Tests the kFlagCausesDamage bit of the flags that Load reads from the one-byte FNAM.
bool QRNWaterForm::IsFlagBit17Set() const { return (m_waterFlags & kFlagCausesDamage) != 0; }

// Copies another water type into this one; null, a form of another class or this form itself
// leaves everything as it is. The two activators are not copied, because each is tied to the water
// type that created it.
void QRNWaterForm::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNWaterForm*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_waterFlags = other->m_waterFlags;
  m_opacity = other->m_opacity;
  m_visualData = other->m_visualData;
  // References go through Replace, with this form passed along, rather than by plain assignment as
  // the values above do.
  FormReferenceSlots::Replace(m_sound, other->m_sound, this);
  FormReferenceSlots::Replace(m_damageSpell, other->m_damageSpell, this);
  FormReferenceSlots::Replace(m_imageSpaceModifier, other->m_imageSpaceModifier, this);
  FormReferenceSlots::Replace(m_materialType, other->m_materialType, this);
  for (uint32_t i = 0; i < kRelatedWaterCount; ++i) {
    FormReferenceSlots::Replace(m_relatedWaters[i], other->m_relatedWaters[i], this);
    m_relatedWaterIDs[i] = other->m_relatedWaterIDs[i];
  }
  // The raw IDs are copied as well, so a source whose references are not yet resolved hands them
  // on in that state.
  m_soundID = other->m_soundID;
  m_damageSpellID = other->m_damageSpellID;
  m_imageSpaceModifierID = other->m_imageSpaceModifierID;
  m_materialTypeID = other->m_materialTypeID;
  m_damagePerSecond = other->m_damagePerSecond;
  for (uint32_t i = 0; i < kNoiseLayerCount; ++i) m_noiseTextures[i].CopyComponent(&other->m_noiseTextures[i]);
  // Copies the pointer, not the contents: both forms then share one block, and a later fill
  // through either is seen by both.
  m_materialData = other->m_materialData;
  std::copy(std::begin(other->m_linearVelocity), std::end(other->m_linearVelocity), m_linearVelocity);
  std::copy(std::begin(other->m_angularVelocity), std::end(other->m_angularVelocity), m_angularVelocity);
}

// Returns true at the first difference, and also when other is null or not a water type. The
// derived m_damagePerSecond and the material block are not compared.
bool QRNWaterForm::IsDifferentForm(QRNForm* other) {
  auto* water = dynamic_cast<QRNWaterForm*>(other);
  if (water == nullptr) return true;
  if (CompareComponents(water)) return true;
  if (m_waterFlags != water->m_waterFlags || m_opacity != water->m_opacity || m_visualData != water->m_visualData) {
    return true;
  }
  for (uint32_t i = 0; i < kNoiseLayerCount; ++i) {
    if (m_noiseTextures[i].CompareComponent(&water->m_noiseTextures[i])) return true;
  }
  // Compares IDs rather than pointers, so that a form that has been through InitItem can be
  // matched with one that still holds raw IDs.
  if (IDOf(m_sound, m_soundID) != IDOf(water->m_sound, water->m_soundID) ||
      IDOf(m_materialType, m_materialTypeID) != IDOf(water->m_materialType, water->m_materialTypeID) ||
      IDOf(m_damageSpell, m_damageSpellID) != IDOf(water->m_damageSpell, water->m_damageSpellID) ||
      IDOf(m_imageSpaceModifier, m_imageSpaceModifierID) !=
          IDOf(water->m_imageSpaceModifier, water->m_imageSpaceModifierID)) {
    return true;
  }
  for (uint32_t i = 0; i < kRelatedWaterCount; ++i) {
    if (IDOf(m_relatedWaters[i], m_relatedWaterIDs[i]) != IDOf(water->m_relatedWaters[i], water->m_relatedWaterIDs[i])) {
      return true;
    }
  }
  // These are float comparisons, unlike the bitwise one for the visual data: 0.0f and -0.0f are
  // equal here.
  return !std::equal(std::begin(m_linearVelocity), std::end(m_linearVelocity), std::begin(water->m_linearVelocity)) ||
         !std::equal(std::begin(m_angularVelocity), std::end(m_angularVelocity), std::begin(water->m_angularVelocity));
}

// Clears every slot that points to the deleted form. The tests are independent, so a form that
// fills several related slots is removed from all of them. The base class is called even for null.
void QRNWaterForm::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    if (m_sound == deletedForm) m_sound = nullptr;
    if (m_damageSpell == deletedForm) m_damageSpell = nullptr;
    if (m_imageSpaceModifier == deletedForm) m_imageSpaceModifier = nullptr;
    if (m_materialType == deletedForm) m_materialType = nullptr;
    // A deleted related water type must not stay behind as a dangling pointer.
    for (QRNWaterForm*& water : m_relatedWaters) {
      if (water == deletedForm) water = nullptr;
    }
  }
  QRNForm::RemoveFormReferences(deletedForm);
}

// Stops at the first reference that fails, while ReportFormReferences tests the same four and
// lists each failure. A reference added to one belongs in the other, or a failed check would have
// no matching entry in the message.
bool QRNWaterForm::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  QRNForm* const referenced[] = {m_sound, m_damageSpell, m_imageSpaceModifier, m_materialType};
  for (QRNForm* form : referenced) {
    if (!CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void QRNWaterForm::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  AppendFailing(m_sound, this, list, "WaterSound (%08X) '%s', ", message);
  AppendFailing(m_damageSpell, this, list, "SpellItem (%08X) '%s', ", message);
  AppendFailing(m_imageSpaceModifier, this, list, "ImageSpaceModifier (%08X) '%s', ", message);
  AppendFailing(m_materialType, this, list, "Material Type (%08X) '%s', ", message);
}

void QRNWaterForm::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  QRNForm::CollectAssetPaths(paths);
  for (QRNTexture& texture : m_noiseTextures) texture.CollectAssetPaths(paths);
}

// The range test comes first, so a layer past the end gives false without indexing the array.
bool QRNWaterForm::HasNoiseTexture(uint32_t layer) const {
  return layer < kNoiseLayerCount && m_noiseTextures[layer].HasPath();
}

// Gives null for a layer out of range, so callers must be ready for it.
const char* QRNWaterForm::GetNoiseTexturePath(uint32_t layer) const {
  return layer < kNoiseLayerCount ? m_noiseTextures[layer].GetPath() : nullptr;
}

void QRNWaterForm::SetLinearVelocity(float x, float y, float z) {
  m_linearVelocity[0] = x;
  m_linearVelocity[1] = y;
  m_linearVelocity[2] = z;
}

void QRNWaterForm::SetAngularVelocity(float x, float y, float z) {
  m_angularVelocity[0] = x;
  m_angularVelocity[1] = y;
  m_angularVelocity[2] = z;
}

// Fills the material block from this form's own settings and returns it. Given another form as
// editedCopy, it first adopts that form's block, creating one there if needed, so both forms point
// to the same data; otherwise it uses its own block, created on first use. Repeated calls refill
// the same block, so a pointer handed out earlier sees the new values.
WaterMaterialData* QRNWaterForm::UpdateMaterialData(QRNWaterForm* editedCopy) {
  if (editedCopy != nullptr && editedCopy != this) {
    if (editedCopy->m_materialData == nullptr) editedCopy->m_materialData = new WaterMaterialData();
    m_materialData = editedCopy->m_materialData;
  } else if (m_materialData == nullptr) {
    m_materialData = new WaterMaterialData();
  }
  FillMaterialData(*m_materialData);
  return m_materialData;
}

void QRNWaterForm::FillMaterialData(WaterMaterialData& data) const {
  using V = WaterVisualData;
  const V& v = m_visualData;
  // The fourth component carries a separate setting: sun sparkle power here and sun specular
  // magnitude in the deep colour. The reflection colour has a plain 1.0.
  FillColor(data.m_shallowColor, v.GetWord(V::kShallowColor), v.GetFloat(V::kSunSparklePower));
  FillColor(data.m_deepColor, v.GetWord(V::kDeepColor), v.GetFloat(V::kSunSpecularMagnitude));
  FillColor(data.m_reflectionColor, v.GetWord(V::kReflectionColor), 1.0f);
  data.m_sunSpecularPower = v.GetFloat(V::kSunSpecularPower);
  data.m_reflectionAmount = v.GetFloat(V::kReflectionAmount);
  // Opacity is stored as a percentage, so 75 becomes 0.75.
  data.m_alpha = float(m_opacity) / 100.0f;
  data.m_refractionMagnitude = v.GetFloat(V::kRefractionMagnitude);
  // Keeps the value within 1 to 8191: a stored 0 becomes 1, and 10000 becomes 8191.
  data.m_noiseFalloff = std::clamp(v.GetFloat(V::kNoiseFalloff), 1.0f, 8191.0f);
  data.m_specularAmount = v.GetFloat(V::kSpecularAmount);
  data.m_sunSparkleMagnitude = v.GetFloat(V::kSunSparkleMagnitude);
  data.m_fresnelAmount = v.GetFloat(V::kFresnelAmount);
  data.m_reflectionMagnitude = v.GetFloat(V::kReflectionMagnitude);
  data.m_displacementValue = v.GetFloat(V::kDisplacement);
  data.m_reflectionRadius = v.GetFloat(V::kReflectionRadius);
  data.m_reflectionBrightness = v.GetFloat(V::kReflectionBrightness);
  for (uint32_t i = 0; i < 3; ++i) data.m_amplitudeScale[i] = v.GetFloat(V::kAmplitudeScale + i * 4);
  data.m_simulatorDampener = v.GetFloat(V::kSimulatorDampener);
  const float underNear = v.GetFloat(V::kUnderFogNear);
  const float underFar = v.GetFloat(V::kUnderFogFar);
  data.m_underwaterFogFar = underFar;
  // Fog is passed on as its far distance and the span from near to far, not as two distances: near
  // 100 and far 1000 give a range of 900.
  data.m_underwaterFogRange = underFar - underNear;
  data.m_underwaterFogAmount = v.GetFloat(V::kUnderFogAmount);
  const float aboveNear = v.GetFloat(V::kAboveFogNear);
  const float aboveFar = v.GetFloat(V::kAboveFogFar);
  data.m_aboveWaterFogFar = std::max(aboveFar, 1.0f);
  // Uses the stored far distance, not the one raised to 1 above: near 0 and far 0.5 give a far
  // value of 1 but a range of 0.5.
  const float aboveRange = aboveFar - aboveNear;
  // Equal near and far distances would give a range of 0; the tiny value keeps it from being zero
  // for whoever divides by it.
  data.m_aboveWaterFogRange = aboveRange == 0.0f ? 0.00001f : aboveRange;
  // Scaled by four with a floor of 1: 0.1 gives 0.4 and is raised to 1, while 0.5 gives 2.
  data.m_aboveWaterFogAmount = std::max(v.GetFloat(V::kAboveFogAmount) * 4.0f, 1.0f);
  data.m_depth[0] = v.GetFloat(V::kDepthReflections);
  data.m_depth[1] = v.GetFloat(V::kDepthRefraction);
  data.m_depth[2] = v.GetFloat(V::kDepthNormals);
  data.m_depth[3] = v.GetFloat(V::kDepthSpecular);
  for (uint32_t i = 0; i < 3; ++i) data.m_uvScale[i] = v.GetFloat(V::kUVScale + i * 4);
  // There are three noise layers but four components, so the last is set to a fixed value instead
  // of being left unset.
  data.m_uvScale[3] = 0.0f;
}

// Creates the activator on the first call and returns the same object afterwards, so name and
// flags matter only that first time. The slot is a member of this form and keeps ownership; the
// caller gets a plain pointer that must not be deleted and is valid no longer than the slot holds
// the object.
QRNObjectACTI* QRNWaterForm::GetActivator(std::unique_ptr<QRNObjectACTI>& slot, const char* name, uint32_t flags) {
  if (!slot) {
    slot = std::make_unique<QRNObjectACTI>();
    slot->MakeTemporary();  // out of the form maps before it gets its name
    slot->SetEditorID(name);
    slot->SetActivatorFlags(flags);
    // Ties the activator to this water type, which is why every form needs its own pair.
    slot->SetWaterForm(this);
  }
  return slot.get();
}

QRNObjectACTI* QRNWaterForm::GetProceduralWaterActivator() {
  return GetActivator(m_proceduralActivator, "ProceduralWater", QRNObjectACTI::kFlagProceduralWater);
}

QRNObjectACTI* QRNWaterForm::GetLODWaterActivator() {
  return GetActivator(m_lodActivator, "LODWater", QRNObjectACTI::kFlagLODWater);
}

namespace {

// One table for all water types. Until SetDialogFunctions replaces it, the calls below go to a
// default-constructed one.
QRNWaterForm::DialogFunctions g_dialogFunctions;

}  // namespace

// Stores a copy, so the caller's object need not outlive the call; a later call replaces the whole
// table.
void QRNWaterForm::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

// Passes this form along with the message, since the shared table belongs to no particular water
// type. The three functions below do the same.
bool QRNWaterForm::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  return g_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNWaterForm::SetFormDialog(HWND window) { g_dialogFunctions.SetFormDialog(this, window); }

void QRNWaterForm::GetFormDialog(HWND window) { g_dialogFunctions.GetFormDialog(this, window); }

void QRNWaterForm::CloseFormDialog(HWND window) { g_dialogFunctions.CloseFormDialog(this, window); }

namespace {

// Water.
SettingT<INISettingCollection> iWaterNoiseResolution(int32_t(256), "iWaterNoiseResolution:Water");

}  // namespace
