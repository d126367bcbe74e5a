// The light form's data: defaults, the record in either byte order, copy,
// compare, the item resolution and the dialog slots. Its 3D, scene light,
// animation and radius display are in QRNObjectLIGH3D.cpp.

#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"

#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kLightEquipSlotIndex = 19;  // default object "LeftHand Equip"
// Load and SaveData both name this code, so a change here alters what is recognised on reading as
// well as what is written.
constexpr uint32_t kLightSwapCode = MakeChunkID("MODS");

// One set of functions serves all light forms. SetDialogFunctions replaces it as a whole, and the
// three dialog methods pass the form along as an argument.
QRNObjectLIGH::DialogFunctions g_lightDialogFunctions;

}  // namespace

void QRNObjectLIGH::SetDialogFunctions(const DialogFunctions& functions) { g_lightDialogFunctions = functions; }

QRNObjectLIGH::QRNObjectLIGH() : QRNBoundObject(kFormTypeLIGH) {
  // The components are set up before the light's own fields. InitFormData is virtual, but from a
  // constructor it resolves to this class's version.
  InitAllComponents();
  InitFormData();
}

QRNObjectLIGH::~QRNObjectLIGH() { ResetAllComponents(); }

void QRNObjectLIGH::InitFormData() {
  m_time = 0;
  m_radius = 0;
  std::memset(m_color, 0, sizeof m_color);
  m_lightFlags = 0;
  m_falloffExponent = 0.0f;
  m_fov = 90.0f;
  m_nearClip = 0.001f;
  m_flickerFrequency = 0.0f;
  m_flickerIntensityAmplitude = 0.0f;
  m_flickerMovementAmplitude = 0.0f;
  m_fade = 1.0f;
  m_sound = nullptr;
  m_soundID = 0;
}

void QRNObjectLIGH::SetColor(uint8_t red, uint8_t green, uint8_t blue) {
  m_color[0] = red;
  m_color[1] = green;
  m_color[2] = blue;
  // The fourth byte is part of the colour word and of the comparison in IsDifferentForm, so it is
  // kept at a fixed value. Red 255, green 128 and blue 0 make the word 0x000080FF.
  m_color[3] = 0;
}

// ---- The 40-byte block: ten 32-bit words, the colour one of them ----

void QRNObjectLIGH::ReadBlock(const uint8_t* data, uint32_t size, bool swapped) {
  // Only words wholly inside the sub-record are read; the others keep their values.
  auto word = [&](uint32_t offset, uint32_t& out) {
    // With a size of 38, the word at 32 ends at 36 and is read, while the word at 36 would need 40
    // bytes and is skipped.
    if (data != nullptr && offset + 4 <= size) out = QRNRecordBuffer::GetUInt32(data + offset, swapped);
  };
  // The current value's bits go in as the starting word, so a skipped read gives back the same
  // float. The bytes are swapped while still an integer, before they are treated as a float.
  auto real = [&](uint32_t offset, float& out) {
    uint32_t bits = QRNRecordBuffer::FloatBits(out);
    word(offset, bits);
    out = QRNRecordBuffer::BitsFloat(bits);
  };
  // The time is signed but travels as an unsigned word. A time of -1 is 0xFFFFFFFF in the block
  // and becomes -1 again on the way back.
  uint32_t time = uint32_t(m_time);
  word(0, time);
  m_time = int32_t(time);
  word(4, m_radius);
  // The colour is a word too: in the other byte order its four bytes are reversed.
  uint32_t color = uint32_t(m_color[0]) | uint32_t(m_color[1]) << 8 | uint32_t(m_color[2]) << 16 |
                   uint32_t(m_color[3]) << 24;
  word(8, color);
  // Unpacking by shifts mirrors the packing above, so red is the low byte on any host. If the word
  // was not read, the same four bytes come back.
  for (uint32_t i = 0; i < 4; ++i) m_color[i] = uint8_t(color >> (8 * i));
  word(12, m_lightFlags);
  real(16, m_falloffExponent);
  real(20, m_fov);
  real(24, m_nearClip);
  real(28, m_flickerFrequency);
  real(32, m_flickerIntensityAmplitude);
  real(36, m_flickerMovementAmplitude);
}

// The caller supplies room for kBlockSize bytes. SaveData uses this for the record and
// IsDifferentForm uses it to compare two lights.
void QRNObjectLIGH::WriteBlock(uint8_t* out, bool swapped) const {
  const uint32_t color = uint32_t(m_color[0]) | uint32_t(m_color[1]) << 8 | uint32_t(m_color[2]) << 16 |
                         uint32_t(m_color[3]) << 24;
  // The position in this array is the file offset divided by four, so the order must match the
  // offsets in ReadBlock. The field of view, for instance, is entry 5 here and offset 20 there.
  const uint32_t words[kBlockSize / 4] = {uint32_t(m_time),
                                          m_radius,
                                          color,
                                          m_lightFlags,
                                          QRNRecordBuffer::FloatBits(m_falloffExponent),
                                          QRNRecordBuffer::FloatBits(m_fov),
                                          QRNRecordBuffer::FloatBits(m_nearClip),
                                          QRNRecordBuffer::FloatBits(m_flickerFrequency),
                                          QRNRecordBuffer::FloatBits(m_flickerIntensityAmplitude),
                                          QRNRecordBuffer::FloatBits(m_flickerMovementAmplitude)};
  for (uint32_t i = 0; i < kBlockSize / 4; ++i) QRNRecordBuffer::PutUInt32(out + 4 * i, words[i], swapped);
}

// ---- Load and save ----

bool QRNObjectLIGH::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  // Both are cleared so that the DATA case sees 0 when the block is too short to hold them, and
  // then puts in its defaults instead of keeping an earlier value.
  m_fov = 0.0f;
  m_falloffExponent = 0.0f;
  // InitItem returns at once on an initialised form, so the mark must be taken off for the newly
  // read sound ID to be resolved.
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  // A chunk type of 0 ends the record. Moving on is part of the loop header, so the continue below
  // still advances to the next chunk.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (QRNModel::IsModelChunk(code) || code == kLightSwapCode) {
      QRNModelTextureSwap::LoadChunk(file);
      continue;
    }
    const uint8_t* data = file->GetChunkPointer();
    // A null pointer is given size 0, so the size tests below also keep the code from reading
    // through null.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFULL: LoadFullName(file); break;
      case kDEST:
      case kDSTD: VLTDestructibleObjectForm::LoadChunk(file); break;
      case kICON: QRNTexture::LoadChunk(static_cast<QRNIcon*>(this), file); break;
      case kMICO: VLTMessageIcon::LoadChunk(this, file); break;
      case kFNAM:
        if (size >= 4) m_fade = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data, swapped));
        break;
      case kSNAM:
        // The raw ID is kept for now. InitItem turns it into a form pointer later.
        if (size >= 4) m_soundID = QRNRecordBuffer::GetUInt32(data, swapped);
        break;
      case kDATA:
        // A short block is reported but still used. With 24 bytes, the time through the field of
        // view are read, while the near clip and the flicker values stay as they were.
        if (size < kBlockSize) {
          ReportWarning(WarningCategory::MasterFile,
                        "Light '%s' (%08X): DATA of %u bytes is shorter than its %u-byte light block.",
                        GetFormEditorID(), GetFormID(), size, kBlockSize);
        }
        ReadBlock(data, size, swapped);
        // Value and weight follow the block, each read only when it is wholly there.
        LoadDataChunk(file, nullptr, kBlockSize);
        // These corrections must follow ReadBlock. A zero field of view becomes 90 degrees and a
        // zero exponent becomes 1.
        if (m_fov == 0.0f) m_fov = 90.0f;
        if (m_falloffExponent == 0.0f) m_falloffExponent = 1.0f;
        // The frequency is held to 0 through 1, so a stored 2.5 becomes 1 and a stored -0.5
        // becomes 0. SetFlickerFrequency applies no such range.
        if (m_flickerFrequency > 1.0f) m_flickerFrequency = 1.0f;
        if (m_flickerFrequency < 0.0f) m_flickerFrequency = 0.0f;
        break;
      default: break;
    }
  }
  // The bit is set or cleared whatever the record held, so the display state comes from the
  // editor's toggle and not from the file.
  if (s_isRadiusToggleOn != nullptr && s_isRadiusToggleOn()) {
    m_lightFlags |= kFlagShowRadius;
  } else {
    m_lightFlags &= ~kFlagShowRadius;
  }
  return true;
}

void QRNObjectLIGH::SaveData() {
  // The flag word is kept before the first change, so a single assignment after WriteBlock undoes
  // both edits made below.
  const uint32_t flags = m_lightFlags;
  m_lightFlags &= ~kFlagShowRadius;
  BeginRecord();
  QRNModelTextureSwap::SaveModelChunks(kMODL, kMODT, kLightSwapCode);
  VLTDestructibleObjectForm::SaveChunks();
  const bool carried = (m_lightFlags & kFlagCanBeCarried) != 0;
  if (carried) {
    SaveFullName();
    QRNTexture::SaveChunk(static_cast<const QRNIcon*>(this), kICON);
    VLTMessageIcon::SaveChunk(this, kMICO);
  }
  // A light that is not carried has no time and is never off by default in
  // the file. Only the written block says so: memory keeps the form's values,
  // so a dialog or a second save after this one still sees them.
  const int32_t time = m_time;
  // A light with flags 0x28 that is not carried is written with 0x08, and its time as -1.
  if (!carried) {
    m_lightFlags &= ~kFlagOffByDefault;
    m_time = -1;
  }
  uint8_t block[kBlockSize];
  WriteBlock(block, IsByteSwappedSave());
  // The fields go back as soon as the bytes are in the local block, which is all that the DATA
  // chunk needs from them.
  m_time = time;
  m_lightFlags = flags;
  SaveDataChunk(block, kBlockSize);
  AddUInt32Chunk(kFNAM, QRNRecordBuffer::FloatBits(m_fade), false);
  // The resolved form takes precedence. Before InitItem has run, the raw ID stands in for it, so
  // saving at that stage still writes the sound. When both are empty, no SNAM is written.
  const uint32_t sound = m_sound != nullptr ? m_sound->GetFormID() : m_soundID;
  if (sound != 0) AddUInt32Chunk(kSNAM, sound, false);
  EndRecord();
}

void QRNObjectLIGH::InitItem() {
  if (IsInitialized()) return;
  InitScriptsPanel(this);
  VLTDestructibleObjectForm::InitItem(this);
  QRNModelTextureSwap::InitSwaps(this);
  // A sound already set as a pointer is left alone; SetSound clears the raw ID for the same
  // reason.
  if (m_sound == nullptr && m_soundID != 0) {
    uint32_t formID = m_soundID;
    // The ID is adjusted in a local copy for the load order before the lookup. The warning below
    // therefore shows the adjusted ID, not the one stored in the record.
    ResolveFormIDLoadOrder(formID, GetLastFile());
    m_sound = QRNForm::LookupByID(formID);
    if (m_sound == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Unable to find sound (%08X) on object '%s'.", formID,
                    GetFormEditorID());
    } else {
      m_sound->AddFormUser(this);
    }
    // The ID is dropped whether or not the form was found, so pointer and raw ID are not both held
    // after this step.
    m_soundID = 0;
  }
  SetInitialized(true);
}

void QRNObjectLIGH::CopyForm(QRNForm* source) {
  // A null source or another form type gives null here, and copying a form onto itself is also a
  // no-op.
  auto* other = dynamic_cast<QRNObjectLIGH*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_time = other->m_time;
  m_radius = other->m_radius;
  std::memcpy(m_color, other->m_color, sizeof m_color);
  m_lightFlags = other->m_lightFlags;
  m_falloffExponent = other->m_falloffExponent;
  m_fov = other->m_fov;
  m_nearClip = other->m_nearClip;
  m_flickerFrequency = other->m_flickerFrequency;
  m_flickerIntensityAmplitude = other->m_flickerIntensityAmplitude;
  m_flickerMovementAmplitude = other->m_flickerMovementAmplitude;
  m_fade = other->m_fade;
  m_sound = other->m_sound;
  m_soundID = other->m_soundID;
  CopyScriptsFrom(this, other);
}

bool QRNObjectLIGH::IsDifferentForm(QRNForm* other) {
  auto* light = dynamic_cast<QRNObjectLIGH*>(other);
  if (light == nullptr || CompareComponents(light) || ScriptsDiffer(this, light) || m_sound != light->m_sound) {
    return true;
  }
  // The block compares bit for bit, as it is written.
  uint8_t mine[kBlockSize];
  uint8_t theirs[kBlockSize];
  // Both blocks use the same byte order, since equality is all that matters. Comparing bits means
  // 0.0 and -0.0 count as different.
  WriteBlock(mine, false);
  light->WriteBlock(theirs, false);
  if (std::memcmp(mine, theirs, kBlockSize) != 0) return true;
  // The fade has its own chunk outside the block, so it needs a separate test.
  return QRNRecordBuffer::FloatBits(m_fade) != QRNRecordBuffer::FloatBits(light->m_fade);
}

bool QRNObjectLIGH::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                        INT_PTR* result) {
  return g_lightDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNObjectLIGH::SetFormDialog(HWND window) { g_lightDialogFunctions.SetFormDialog(this, window); }

void QRNObjectLIGH::GetFormDialog(HWND window) { g_lightDialogFunctions.GetFormDialog(this, window); }

void QRNObjectLIGH::GetModelPath(QXString& path) const { path = QRNModelTextureSwap::GetModelPath(); }

QRNForm* QRNObjectLIGH::GetEquipSlot() const {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr ? defaults->GetDefaultObject(kLightEquipSlotIndex) : nullptr;
}

const char* QRNObjectLIGH::GetEffectName() const {
  // The first match wins: flags 0x88 give "Flicker", in line with UpdateLightAnimation, which also
  // tests flicker before pulse.
  if ((m_lightFlags & kFlagFlicker) != 0) return "Flicker";
  if ((m_lightFlags & kFlagFlickerSlow) != 0) return "Flicker Slow";
  if ((m_lightFlags & kFlagPulse) != 0) return "Pulse";
  if ((m_lightFlags & kFlagPulseSlow) != 0) return "Pulse Slow";
  return "None";
}

const char* QRNObjectLIGH::GetLightTypeName() const {
  // LoadMarker3D and AttachRadiusDisplay test spotlight before hemisphere too. Keep the order the
  // same, so that a word with several type bits gets a matching name, marker and display.
  if ((m_lightFlags & kFlagShadowSpotlight) != 0) return "Shadow Spotlight";
  if ((m_lightFlags & kFlagShadowHemisphere) != 0) return "Shadow Hemisphere";
  if ((m_lightFlags & kFlagShadowOmnidirectional) != 0) return "Shadow Omnidirectional";
  return "Omnidirectional";
}

uint32_t QRNObjectLIGH::GetLightFlags(const QRNForm* light) {
  // The type is checked first, so other bound objects give 0 whatever their own GetLightFlags
  // would return.
  if (light == nullptr || light->GetFormType() != kFormTypeLIGH) return 0;
  const auto* bound = dynamic_cast<const QRNBoundObject*>(light);
  return bound != nullptr ? bound->GetLightFlags() : 0;
}
