/*
 * Keeps one weather record in memory: reads its sub-records, turns the form IDs in them into form
 * pointers, writes them back, and copies and compares weathers. Load stores most references as raw
 * IDs, and InitItem later looks them up, checks their type and registers the weather as their
 * user. Until then a reference is an ID beside a null pointer, so saving and comparing look at
 * both. Most per-time values are flat arrays indexed by row times kTimeCount plus time, where a
 * row is a cloud layer or a colour type. The dialog calls at the end go to a replaceable set of
 * functions shared by the class.
 */
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/FormReferenceSlots.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

using FormReferenceSlots::IDOf;

// "0TX", the common tail of the cloud texture signatures.
constexpr uint32_t kCloudTextureTail = MakeChunkID("00TX") >> 8;

// Older records had 12 colour types (192 bytes) and no Water Multiplier before form version 36.
constexpr uint32_t kOldColorBytes = 192;
constexpr uint16_t kWaterMultiplierVersion = 36;
constexpr uint32_t kWhite = 0xFFFFFF;

// Answers GetCloudColor when the weather has no cloud layers, and gives layer 0 its colours in
// SetDefaults.
constexpr uint32_t kBuiltInCloudColors[QRNWeather::kTimeCount] = {0x5B4B46, 0x9B9B9B, 0x6C5953, 0x1C140F};

// Whole 32-bit words of data (at most count), swapped when swap is set; the others keep their values.
void ReadWords(uint32_t* out, uint32_t count, const uint8_t* data, uint32_t size, bool swap) {
  // An empty sub-record arrives here as a null pointer and leaves the output as it was. Trailing
  // bytes that do not fill a word are ignored: 10 bytes give two words.
  if (data == nullptr) return;
  const uint32_t words = std::min(count, size / 4);
  for (uint32_t i = 0; i < words; ++i) out[i] = QRNRecordBuffer::GetUInt32(data + i * 4, swap);
}

// Works as ReadWords does, but swaps the bits as an integer before taking them as a float, so a
// value in the wrong byte order never exists as a float.
void ReadFloats(float* out, uint32_t count, const uint8_t* data, uint32_t size, bool swap) {
  if (data == nullptr) return;
  const uint32_t words = std::min(count, size / 4);
  for (uint32_t i = 0; i < words; ++i) out[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + i * 4, swap));
}

// The scratch array holds one word per layer and time, which the cloud alphas fill exactly. A
// caller must not pass a larger count.
void AddFloatArrayChunk(uint32_t code, const float* values, uint32_t count) {
  uint32_t words[QRNWeather::kCloudLayerCount * QRNWeather::kTimeCount];
  for (uint32_t i = 0; i < count; ++i) words[i] = QRNRecordBuffer::FloatBits(values[i]);
  QRNForm::AddUInt32ArrayChunk(code, words, count, false);
}

}  // namespace

// InitFormData does not touch the textures or the aurora model, so the control IDs given to them
// first stay in place.
QRNWeather::QRNWeather() {
  for (QRNTexture1024& texture : m_cloudTextures) {
    texture.SetControlIds(kCloudTexturePathControl, kCloudTextureBrowseControl, kCloudTexturePreviewControl);
  }
  m_auroraModel.SetControlIds(kAuroraPathControl, kAuroraBrowseControl);
  SetFormType(kFormTypeWTHR);
  InitFormData();
}

QRNWeather::~QRNWeather() = default;

// Resets the plain values and the single references. The sounds, sky statics, textures and aurora
// model are emptied by FreeFormData instead.
void QRNWeather::InitFormData() {
  m_cloudLayerCount = kDefaultCloudLayerCount;
  std::fill(std::begin(m_data), std::end(m_data), uint8_t(0));
  std::fill(std::begin(m_fog), std::begin(m_fog) + kFogDayPower, 0.0f);
  // The fog array is split at kFogDayPower: entries before it start at 0, that entry and those
  // after it at 1.
  std::fill(std::begin(m_fog) + kFogDayPower, std::end(m_fog), 1.0f);
  // Rest is a value of its own in the speed bytes, not zero, so these arrays cannot simply be
  // cleared.
  std::fill(std::begin(m_cloudSpeedY), std::end(m_cloudSpeedY), kCloudSpeedStill);
  std::fill(std::begin(m_cloudSpeedX), std::end(m_cloudSpeedX), kCloudSpeedStill);
  std::fill(std::begin(m_cloudColors), std::end(m_cloudColors), 0u);
  std::fill(std::begin(m_cloudAlphas), std::end(m_cloudAlphas), 1.0f);
  std::fill(std::begin(m_imageSpaces), std::end(m_imageSpaces), nullptr);
  std::fill(std::begin(m_imageSpaceIDs), std::end(m_imageSpaceIDs), 0u);
  m_precipitation = nullptr;
  m_visualEffect = nullptr;
  m_precipitationID = 0;
  m_visualEffectID = 0;
  m_disabledCloudLayers = 0;
  std::fill(std::begin(m_colors), std::end(m_colors), 0u);
  // The fill above made every colour black; these three types start white instead and so must be
  // set after it.
  for (uint32_t time = 0; time < kTimeCount; ++time) {
    SetColor(kWaterMultiplier, time, kWhite);
    SetColor(kSunGlare, time, kWhite);
    SetColor(kMoonGlare, time, kWhite);
  }
}

void QRNWeather::FreeFormData() {
  m_sounds.clear();
  m_skyStatics.clear();
  m_skyStaticIDs.clear();
  m_auroraModel.InitComponent();
  // The control IDs are given again after each InitComponent, as in the constructor, so that the
  // emptied components stay tied to their dialog controls.
  m_auroraModel.SetControlIds(kAuroraPathControl, kAuroraBrowseControl);
  for (QRNTexture1024& texture : m_cloudTextures) {
    texture.InitComponent();
    texture.SetControlIds(kCloudTexturePathControl, kCloudTextureBrowseControl, kCloudTexturePreviewControl);
  }
}

// Maps a cloud texture signature to its layer, or to -1 for any other sub-record. The first
// character is the lowest byte of the code and the other three must match the common tail.
int32_t QRNWeather::CloudLayerOf(uint32_t code) {
  if ((code >> 8) != kCloudTextureTail) return -1;
  const uint32_t first = code & 0xFF;
  // The layer is the character's distance from '0' and runs on past the digits: '2' (0x32) is
  // layer 2, ':' (0x3A) is layer 10 and 'O' (0x4F) is layer 31.
  return first >= 0x30 && first < 0x30 + kCloudLayerCount ? int32_t(first - 0x30) : -1;
}

// Walks the sub-records in file order and returns false, with nothing changed, when the current
// record is no weather. A sub-record of a bad size is reported and skipped, and the values it
// would have set stay as they were.
bool QRNWeather::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeWTHR) return false;
  ReadRecordHeader(file);
  // Lets InitItem run again for the IDs read below, even if this weather was resolved before.
  SetInitialized(false);
  const bool swap = file->NeedsByteSwap();
  // One bit per cloud layer whose texture was read; it decides at the end which layers are
  // disabled.
  uint32_t layersSeen = 0;
  // Makes a repeated load fill the ambient blocks from the first one again.
  m_directionalAmbientRead = 0;
  auto warnSize = [&](uint32_t code, uint32_t size) {
    ReportWarning(WarningCategory::MasterFile, "Weather '%s' (%08X) in file '%s': sub-record %.4s of %u bytes is not valid; skipped.",
                  GetFormEditorID(), GetFormID(), file->GetFileName(), reinterpret_cast<const char*>(&code), size);
  };
  // The step to the next sub-record sits in the loop header, so each continue below still
  // advances. A type of 0 ends the record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    // Null for an empty sub-record, so a case that reads the bytes itself must test the pointer or
    // have its size checked first.
    const uint8_t* data = size > 0 ? file->GetChunkPointer() : nullptr;
    const int32_t cloudLayer = CloudLayerOf(code);
    if (cloudLayer >= 0) {
      QRNTexture::LoadChunk(&m_cloudTextures[cloudLayer], file);
      layersSeen |= 1u << cloudLayer;
      continue;
    }
    // The paths of layers 0 to 4 under their old signatures.
    const uint32_t oldCodes[] = {kDNAM, kCNAM, kANAM, kBNAM, kENAM};
    // The position in the list is the layer number, so the order of the codes matters: kDNAM is
    // layer 0, kANAM layer 2 and kENAM layer 4.
    if (const uint32_t* old = std::find(std::begin(oldCodes), std::end(oldCodes), code); old != std::end(oldCodes)) {
      const uint32_t layer = uint32_t(old - std::begin(oldCodes));
      QRNTexture::LoadChunk(&m_cloudTextures[layer], file);
      layersSeen |= 1u << layer;
      continue;
    }
    // Sub-records of fixed size.
    uint32_t expected = 0;
    // An expected size of 0 means that the size varies or that the case below checks it.
    switch (code) {
      case kLNAM: case kMNAM: case kNNAM: case kNAM1: case kTNAM: expected = 4; break;
      case kSNAM: expected = 8; break;
      case kIMSP: expected = 16; break;
      case kNAM2: case kNAM3: expected = 16; break;
      default: break;
    }
    // Past this test the fixed-size cases can read their bytes unchecked. An image space
    // sub-record of 12 bytes, for example, is reported and skipped because 16 are needed.
    if (expected != 0 && (size != expected || data == nullptr)) {
      warnSize(code, size);
      continue;
    }
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kMODL: case kMODT: m_auroraModel.LoadChunk(file); break;
      case kLNAM: {
        // The count indexes the 32-entry layer arrays.
        const int32_t count = int32_t(QRNRecordBuffer::GetUInt32(data, swap));
        // The value is taken as signed before the clamp: 40 becomes 32, and 0xFFFFFFFF reads as -1
        // and becomes 0.
        m_cloudLayerCount = std::clamp(count, 0, int32_t(kCloudLayerCount));
        if (count != m_cloudLayerCount) {
          ReportWarning(WarningCategory::MasterFile,
                        "Weather '%s' (%08X) in file '%s': cloud layer count %d is outside 0 to %u; %d used.",
                        GetFormEditorID(), GetFormID(), file->GetFileName(), count, kCloudLayerCount,
                        m_cloudLayerCount);
        }
        break;
      }
      // The pointer is cleared along with the new ID because InitItem passes over a slot that
      // already holds a form.
      case kMNAM: m_precipitationID = QRNRecordBuffer::GetUInt32(data, swap); m_precipitation = nullptr; break;
      case kNNAM: m_visualEffectID = QRNRecordBuffer::GetUInt32(data, swap); m_visualEffect = nullptr; break;
      case kNAM1: m_disabledCloudLayers = QRNRecordBuffer::GetUInt32(data, swap); break;
      // The speeds are single bytes and need no swapping. A shorter sub-record sets only the first
      // layers; the rest keep their speed.
      case kRNAM: case kQNAM: case kONAM: {
        if (size > kCloudLayerCount || data == nullptr) {
          warnSize(code, size);
          break;
        }
        uint8_t* speeds = code == kQNAM ? m_cloudSpeedX : m_cloudSpeedY;
        std::memcpy(speeds, data, size);
        // Halving puts the old one-way range above the still value: an old 0 becomes exactly still
        // and an old 100 becomes still plus 50.
        if (code == kONAM) {
          // Older speeds ran from still (0) one way only.
          for (uint32_t i = 0; i < 4 && i < size; ++i) speeds[i] = uint8_t(speeds[i] / 2 + kCloudSpeedStill);
        }
        break;
      }
      // A shorter block is accepted and sets the leading layers only: 64 bytes are 16 colours,
      // which cover layers 0 to 3 at four times each.
      case kPNAM:
        if (size > sizeof(m_cloudColors)) warnSize(code, size);
        else ReadWords(m_cloudColors, kCloudLayerCount * kTimeCount, data, size, swap);
        break;
      case kJNAM:
        if (size > sizeof(m_cloudAlphas)) warnSize(code, size);
        else ReadFloats(m_cloudAlphas, kCloudLayerCount * kTimeCount, data, size, swap);
        break;
      case kNAM0: {
        if (size > sizeof(m_colors)) {
          warnSize(code, size);
          break;
        }
        // Types that a shorter block lacks must read as 0 and not as an earlier value, since the
        // effect lighting test below takes 0 as not given. The fill also wipes the glare colours,
        // so kNAM2 and kNAM3 take effect only when they come after this sub-record.
        std::fill(std::begin(m_colors), std::end(m_colors), 0u);
        ReadWords(m_colors, kColorTypeCount * kTimeCount, data, size, swap);
        for (uint32_t time = 0; time < kTimeCount; ++time) {
          // 12 types at 4 times of 4 bytes make 192 bytes. A block of that size or less has no far
          // fog colour of its own, so the near one serves for both.
          if (size <= kOldColorBytes) SetColor(kFogFar, time, GetColor(kFogNear, time));
          if (file->GetFormVersion() < kWaterMultiplierVersion) SetColor(kWaterMultiplier, time, kWhite);
          // Decided for each time separately: a black effect lighting colour is replaced by the
          // sunlight colour of the same time.
          if (GetColor(kEffectLighting, time) == 0) SetColor(kEffectLighting, time, GetColor(kSunlight, time));
        }
        break;
      }
      case kNAM2: case kNAM3: {
        // Needs no initial values: the size check above has made sure that all four words are
        // present.
        uint32_t colors[kTimeCount];
        ReadWords(colors, kTimeCount, data, size, swap);
        for (uint32_t time = 0; time < kTimeCount; ++time) {
          SetColor(code == kNAM2 ? kMoonGlare : kSunGlare, time, colors[time]);
        }
        break;
      }
      // These are single bytes and are copied without swapping. The older, shorter block is
      // followed by clearing bytes 17 and 18, so that nothing from before the load remains in
      // them.
      case kDATA:
        if (size == kDataSize && data != nullptr) {
          std::memcpy(m_data, data, kDataSize);
        } else if (size == kOldDataSize && data != nullptr) {
          std::memcpy(m_data, data, kOldDataSize);
          m_data[17] = 0;
          m_data[18] = 0;
        } else {
          warnSize(code, size);
        }
        break;
      // A shorter block leaves the later fog values alone; after InitFormData the powers, for
      // example, are still 1.
      case kFNAM:
        if (size > sizeof(m_fog)) warnSize(code, size);
        else ReadFloats(m_fog, kFogCount, data, size, swap);
        break;
      case kSNAM: {
        Sound sound;
        sound.m_soundID = QRNRecordBuffer::GetUInt32(data, swap);
        sound.m_type = QRNRecordBuffer::GetUInt32(data + 4, swap);
        // A sound is kept as an ID and has no pointer to fill later, so its load order is applied
        // here and InitItem does not deal with sounds.
        ResolveFormIDLoadOrder(sound.m_soundID, file);
        m_sounds.push_back(sound);
        break;
      }
      // Each of these sub-records adds one sky static; the IDs wait in file order for InitItem.
      case kTNAM: m_skyStaticIDs.push_back(QRNRecordBuffer::GetUInt32(data, swap)); break;
      case kIMSP:
        for (uint32_t time = 0; time < kTimeCount; ++time) {
          m_imageSpaceIDs[time] = QRNRecordBuffer::GetUInt32(data + time * 4, swap);
          m_imageSpaces[time] = nullptr;
        }
        break;
      case kDALC:
        // The blocks carry no index that is checked here: the first one read belongs to time 0,
        // the next to time 1, up to four.
        if (m_directionalAmbientRead < kTimeCount) {
          m_directionalAmbient[m_directionalAmbientRead++].Load(file);
        } else {
          ReportWarning(WarningCategory::MasterFile,
                        "Weather '%s' (%08X) in file '%s': more than four directional ambient blocks; the extra one is ignored.",
                        GetFormEditorID(), GetFormID(), file->GetFileName());
        }
        break;
      default: break;
    }
  }
  // Done after the loop because the editor ID is itself one of the sub-records.
  m_editorIDCopy.Set(GetFormEditorID(), 0);
  // Disables each layer that had no texture sub-record: with layers 0 to 2 read the mask is 7, so
  // bits 3 to 31 are set. Bits the file had set stay set. This must follow the loop, where kNAM1
  // assigns the whole mask.
  m_disabledCloudLayers |= ~layersSeen;
  return true;
}

void QRNWeather::SaveData() {
  BeginRecord();
  // Only textures of layers in use are written. The later arrays always cover all 32 layers,
  // whatever the count.
  const uint32_t used = uint32_t(std::clamp(m_cloudLayerCount, 0, int32_t(kCloudLayerCount)));
  for (uint32_t layer = 0; layer < used; ++layer) {
    // Builds the signature that CloudLayerOf takes apart: the layer is added to '0' in the lowest
    // byte.
    QRNTexture::SaveChunk(&m_cloudTextures[layer], kCloudTextureTail << 8 | (0x30 + layer));
  }
  AddUInt32Chunk(kLNAM, uint32_t(m_cloudLayerCount), false);
  // Passing both pointer and pending ID lets a weather be saved before InitItem has run without
  // losing the reference.
  AddUInt32Chunk(kMNAM, IDOf(m_precipitation, m_precipitationID), false);
  AddUInt32Chunk(kNNAM, IDOf(m_visualEffect, m_visualEffectID), false);
  AddChunk(kRNAM, m_cloudSpeedY, kCloudLayerCount);
  AddChunk(kQNAM, m_cloudSpeedX, kCloudLayerCount);
  AddUInt32ArrayChunk(kPNAM, m_cloudColors, kCloudLayerCount * kTimeCount, false);
  AddFloatArrayChunk(kJNAM, m_cloudAlphas, kCloudLayerCount * kTimeCount);
  AddUInt32ArrayChunk(kNAM0, m_colors, kColorTypeCount * kTimeCount, false);
  AddFloatArrayChunk(kFNAM, m_fog, kFogCount);
  AddChunk(kDATA, m_data, kDataSize);
  AddUInt32Chunk(kNAM1, m_disabledCloudLayers, false);
  for (const Sound& sound : m_sounds) {
    const uint32_t words[2] = {sound.m_soundID, sound.m_type};
    AddUInt32ArrayChunk(kSNAM, words, 2, false);
  }
  // Resolved statics are written first, then the IDs that InitItem has not yet handled.
  for (const QRNForm* object : m_skyStatics) AddUInt32Chunk(kTNAM, object->GetFormID(), false);
  for (uint32_t id : m_skyStaticIDs) AddUInt32Chunk(kTNAM, id, false);
  uint32_t imageSpaces[kTimeCount];
  for (uint32_t time = 0; time < kTimeCount; ++time) imageSpaces[time] = IDOf(m_imageSpaces[time], m_imageSpaceIDs[time]);
  AddUInt32ArrayChunk(kIMSP, imageSpaces, kTimeCount, false);
  for (const DirectionalAmbientColors& block : m_directionalAmbient) block.SaveDALC();
  m_auroraModel.SaveModelChunks(kMODL, kMODT);
  EndRecord();
}

// Picks the wording by whether the weather has an editor ID. Both formats take the missing form's
// ID first; the second argument is a string in withEditorID and a number in withFormID, so the two
// must not be exchanged.
void QRNWeather::ReportUnresolved(const char* withEditorID, const char* withFormID, uint32_t formID) const {
  if (GetFormEditorID()[0] != '\0') {
    ReportWarning(WarningCategory::MasterFile, withEditorID, formID, GetFormEditorID());
  } else {
    ReportWarning(WarningCategory::MasterFile, withFormID, formID, GetFormID());
  }
}

void QRNWeather::InitItem() {
  // Load clears this mark, so the references are resolved once per load.
  if (IsInitialized()) return;
  // Each ID through the load order of the weather's file, then looked up with the type it must have.
  auto resolve = [this](uint32_t id, uint8_t formType, uint32_t& resolvedID) -> QRNForm* {
    // The adjusted ID is handed back even when the lookup fails, because the warning reports that
    // one and not the raw ID from the file.
    resolvedID = id;
    ResolveFormIDLoadOrder(resolvedID, GetLastFile());
    QRNForm* form = QRNForm::LookupByID(resolvedID);
    // A form of another type counts as missing.
    return form != nullptr && form->GetFormType() == formType ? form : nullptr;
  };
  uint32_t formID = 0;
  // One form of a slot: resolved with the type it must have, reported by the two wordings when missing.
  auto resolveSlot = [&](QRNForm*& slot, uint32_t& id, uint8_t formType, const char* withEditorID,
                         const char* withFormID) {
    // Nothing to do when the slot already holds a form or the record named none.
    if (slot != nullptr || id == 0) return;
    slot = resolve(id, formType, formID);
    if (slot == nullptr) {
      ReportUnresolved(withEditorID, withFormID, formID);
    } else {
      slot->AddFormUser(this);
    }
    // Cleared on failure too: the reference is given up after one warning and stays null.
    id = 0;
  };
  // Image spaces; a missing one means the default image space.
  for (uint32_t time = 0; time < kTimeCount; ++time) {
    resolveSlot(m_imageSpaces[time], m_imageSpaceIDs[time], kFormTypeIMGS,
                "Unable to find imagespace (%08X) on owner weather \"%s\".",
                "Unable to find imagespace (%08X) on owner weather (%08X).");
  }
  // Precipitation.
  resolveSlot(m_precipitation, m_precipitationID, kFormTypeSPGD,
              "Unable to find shader particle data (%08X) on owner weather \"%s\".",
              "Unable to find shader particle data (%08X) on owner weather (%08X).");
  // Visual effect.
  resolveSlot(m_visualEffect, m_visualEffectID, kFormTypeRFCT,
              "Unable to find reference effect data (%08X) on owner weather \"%s\".",
              "Unable to find reference effect data (%08X) on owner weather (%08X).");
  // Sky statics; those not found leave the array.
  for (uint32_t id : m_skyStaticIDs) {
    QRNForm* object = resolve(id, kFormTypeSTAT, formID);
    if (object == nullptr) {
      ReportUnresolved("Unable to find sky static data (%08X) on owner weather \"%s\".",
                       "Unable to find sky static data (%08X) on owner weather (%08X).", formID);
      continue;
    }
    // Marks the static itself, so the mark is seen by everything that uses the same object.
    if (auto* skyStatic = dynamic_cast<QRNObjectSTAT*>(object)) skyStatic->SetSkyStatic(true);
    object->AddFormUser(this);
    m_skyStatics.push_back(object);
  }
  // The IDs must go once their forms are in m_skyStatics; otherwise SaveData would write each sky
  // static twice.
  m_skyStaticIDs.clear();
  SetInitialized(true);
}

// Gives a weather a usable starting look. It sets only some of the values, such as speeds and
// colours for cloud layer 0 alone, and relies on InitFormData for the rest.
void QRNWeather::SetDefaults() {
  m_cloudLayerCount = kDefaultCloudLayerCount;
  m_cloudTextures[0].SetPath("Sky\\WastelandCloudCloudyUpper01.dds");
  m_cloudTextures[1].SetPath("Sky\\WastelandCloudHorizon01.dds");
  m_cloudTextures[2].SetPath("Sky\\WastelandCloudCloudyLower01.dds");
  for (uint32_t index : {3u, 4u, 5u, 7u, 9u}) m_data[index] = 255;
  m_data[0] = 51;
  m_data[10] = 50;
  for (uint32_t index : {6u, 8u, 11u, 17u, 18u}) m_data[index] = 0;
  m_cloudSpeedY[0] = 51;
  m_cloudSpeedX[0] = 51;
  m_fog[kFogDayNear] = 27852.8f;
  m_fog[kFogDayFar] = 163840.0f;
  m_fog[kFogNightNear] = 27852.8f;
  m_fog[kFogNightFar] = 163840.0f;
  std::fill(std::begin(m_fog) + kFogDayPower, std::end(m_fog), 1.0f);
  // The first kTimeCount entries of the array are those of layer 0.
  for (uint32_t time = 0; time < kTimeCount; ++time) m_cloudColors[time] = kBuiltInCloudColors[time];
  // One set of four colours shared by up to three colour types. Only typeCount tells how many
  // entries of types count; the zeros after them are filler.
  struct Row {
    uint32_t types[3];
    uint32_t typeCount;
    uint32_t colors[kTimeCount];
  };
  // The second row, for example, gives near fog, horizon and far fog the same four colours, so
  // distant land and sky start out matching.
  static constexpr Row kRows[] = {
      {{kSkyUpper, kSkyLower, 0}, 2, {0x846C66, 0x71533E, 0x846D66, 0x100A05}},
      {{kFogNear, kHorizon, kFogFar}, 3, {0x5F6DB6, 0xD19A83, 0x5782A8, 0x261B0F}},
      {{kAmbient, 0, 0}, 1, {0x252212, 0x857065, 0x35221A, 0x281C15}},
      {{kSunlight, 0, 0}, 1, {0x79A5FF, 0xCAEDFF, 0x499AE2, 0x764D34}},
      {{kSun, 0, 0}, 1, {0x779FF2, 0xBED9DE, 0x9DBDFF, 0x000000}},
      {{kWaterMultiplier, kSunGlare, kMoonGlare}, 3, {kWhite, kWhite, kWhite, kWhite}},
  };
  for (const Row& row : kRows) {
    for (uint32_t i = 0; i < row.typeCount; ++i) {
      for (uint32_t time = 0; time < kTimeCount; ++time) SetColor(row.types[i], time, row.colors[time]);
    }
  }
}

// Always gives some colour. With 3 layers, layer 2 at time 1 reads entry 2 * 4 + 1 = 9, while
// layer 5 is not in use and falls back to layer 0. A time out of range gives 0.
uint32_t QRNWeather::GetCloudColor(uint32_t layer, uint32_t time) const {
  if (time >= kTimeCount) return 0;
  if (m_cloudLayerCount < 1) return kBuiltInCloudColors[time];
  // Needs the test above to come first: a negative count would turn into a huge one in this cast
  // and let every layer below 32 pass.
  if (layer >= uint32_t(m_cloudLayerCount) || layer >= kCloudLayerCount) layer = 0;
  return m_cloudColors[layer * kTimeCount + time];
}

// Picks the layer as GetCloudColor does, but answers 1 both without layers and for a time out of
// range.
float QRNWeather::GetCloudAlpha(uint32_t layer, uint32_t time) const {
  if (m_cloudLayerCount < 1 || time >= kTimeCount) return 1.0f;
  if (layer >= uint32_t(m_cloudLayerCount) || layer >= kCloudLayerCount) layer = 0;
  return m_cloudAlphas[layer * kTimeCount + time];
}

QRNForm* QRNWeather::GetImageSpace(uint32_t time) const {
  QX_ASSERT(time < kTimeCount, "Array out of bounds.");
  if (time >= kTimeCount) return nullptr;
  // The default is looked up on each call and not stored, so a null slot keeps meaning "use the
  // default". The result is null if the lookup finds nothing.
  return m_imageSpaces[time] != nullptr ? m_imageSpaces[time] : QRNForm::LookupByID(kDefaultImageSpaceID);
}

bool QRNWeather::IsCloudLayerEnabled(uint32_t layer) const {
  // A set bit means disabled. The range test comes first because shifting a 32-bit value by 32 or
  // more is undefined.
  return layer < kCloudLayerCount && (m_disabledCloudLayers & (1u << layer)) == 0;
}

void QRNWeather::SetCloudLayerEnabled(uint32_t layer, bool enabled) {
  if (layer >= kCloudLayerCount) return;
  if (enabled) {
    m_disabledCloudLayers &= ~(1u << layer);
  } else {
    m_disabledCloudLayers |= 1u << layer;
  }
}

// Does nothing for a source of another class or for the weather itself. References are copied as
// pointers and pending IDs alike, so a source that is not yet resolved is copied in full.
void QRNWeather::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNWeather*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_cloudLayerCount = other->m_cloudLayerCount;
  const uint32_t used = uint32_t(std::clamp(m_cloudLayerCount, 0, int32_t(kCloudLayerCount)));
  // Textures beyond the source's count are left as they are; IsDifferentForm does not look at them
  // either.
  for (uint32_t layer = 0; layer < used; ++layer) m_cloudTextures[layer].CopyComponent(&other->m_cloudTextures[layer]);
  std::memcpy(m_cloudSpeedY, other->m_cloudSpeedY, sizeof(m_cloudSpeedY));
  std::memcpy(m_cloudSpeedX, other->m_cloudSpeedX, sizeof(m_cloudSpeedX));
  std::memcpy(m_cloudColors, other->m_cloudColors, sizeof(m_cloudColors));
  std::memcpy(m_cloudAlphas, other->m_cloudAlphas, sizeof(m_cloudAlphas));
  std::memcpy(m_data, other->m_data, sizeof(m_data));
  std::memcpy(m_colors, other->m_colors, sizeof(m_colors));
  std::memcpy(m_fog, other->m_fog, sizeof(m_fog));
  m_disabledCloudLayers = other->m_disabledCloudLayers;
  FormReferenceSlots::Replace(m_precipitation, other->m_precipitation, this);
  FormReferenceSlots::Replace(m_visualEffect, other->m_visualEffect, this);
  m_precipitationID = other->m_precipitationID;
  m_visualEffectID = other->m_visualEffectID;
  for (uint32_t time = 0; time < kTimeCount; ++time) {
    QRNForm* imageSpace = other->m_imageSpaces[time];
    // The default is filled in only when the source names no image space at all. With an ID still
    // pending, the slot stays null and the ID is copied below.
    if (imageSpace == nullptr && other->m_imageSpaceIDs[time] == 0) imageSpace = QRNForm::LookupByID(kDefaultImageSpaceID);
    FormReferenceSlots::Replace(m_imageSpaces[time], imageSpace, this);
    m_imageSpaceIDs[time] = other->m_imageSpaceIDs[time];
  }
  m_sounds = other->m_sounds;
  // The weather must leave the old statics before the list is overwritten and join the new ones
  // after. A static in both lists is removed and added once, so its use stays balanced.
  for (QRNForm* object : m_skyStatics) object->RemoveFormUser(this);
  m_skyStatics = other->m_skyStatics;
  for (QRNForm* object : m_skyStatics) object->AddFormUser(this);
  m_skyStaticIDs = other->m_skyStaticIDs;
  std::copy(std::begin(other->m_directionalAmbient), std::end(other->m_directionalAmbient), m_directionalAmbient);
  m_auroraModel.CopyComponent(&other->m_auroraModel);
}

// Returns true at the first difference found, and also when the other form is no weather.
bool QRNWeather::IsDifferentForm(QRNForm* other) {
  auto* weather = dynamic_cast<QRNWeather*>(other);
  if (weather == nullptr) return true;
  if (m_sounds != weather->m_sounds || m_cloudLayerCount != weather->m_cloudLayerCount) return true;
  // The counts are equal by now, so one range serves both weathers.
  const uint32_t used = uint32_t(std::clamp(m_cloudLayerCount, 0, int32_t(kCloudLayerCount)));
  for (uint32_t layer = 0; layer < used; ++layer) {
    if (m_cloudTextures[layer].CompareComponent(&weather->m_cloudTextures[layer])) return true;
  }
  for (uint32_t time = 0; time < kTimeCount; ++time) {
    if (m_directionalAmbient[time] != weather->m_directionalAmbient[time]) return true;
  }
  if (m_auroraModel.CompareComponent(&weather->m_auroraModel) || CompareComponents(weather)) return true;
  // References are compared by ID, so pending ones take part in the comparison as well.
  if (IDOf(m_precipitation, m_precipitationID) != IDOf(weather->m_precipitation, weather->m_precipitationID) ||
      IDOf(m_visualEffect, m_visualEffectID) != IDOf(weather->m_visualEffect, weather->m_visualEffectID) ||
      m_disabledCloudLayers != weather->m_disabledCloudLayers) {
    return true;
  }
  // These compare raw bytes over all 32 layers, as CopyForm copies them. For floats that is
  // stricter than ==: 0.0 and -0.0 count as different.
  if (std::memcmp(m_data, weather->m_data, sizeof(m_data)) != 0 ||
      std::memcmp(m_colors, weather->m_colors, sizeof(m_colors)) != 0 ||
      std::memcmp(m_fog, weather->m_fog, sizeof(m_fog)) != 0 ||
      std::memcmp(m_cloudSpeedY, weather->m_cloudSpeedY, sizeof(m_cloudSpeedY)) != 0 ||
      std::memcmp(m_cloudSpeedX, weather->m_cloudSpeedX, sizeof(m_cloudSpeedX)) != 0 ||
      std::memcmp(m_cloudColors, weather->m_cloudColors, sizeof(m_cloudColors)) != 0 ||
      std::memcmp(m_cloudAlphas, weather->m_cloudAlphas, sizeof(m_cloudAlphas)) != 0) {
    return true;
  }
  // No image space is the default one: the copy makes it explicit.
  auto imageSpaceID = [](const QRNForm* imageSpace, uint32_t id) {
    // Without this a weather that names no image space would differ from its own copy, where
    // CopyForm has stored the default.
    const uint32_t named = IDOf(imageSpace, id);
    return named != 0 ? named : kDefaultImageSpaceID;
  };
  for (uint32_t time = 0; time < kTimeCount; ++time) {
    if (imageSpaceID(m_imageSpaces[time], m_imageSpaceIDs[time]) !=
        imageSpaceID(weather->m_imageSpaces[time], weather->m_imageSpaceIDs[time])) {
      return true;
    }
  }
  // The order counts: the same statics in another order make the weathers different.
  return m_skyStatics != weather->m_skyStatics || m_skyStaticIDs != weather->m_skyStaticIDs;
}

void QRNWeather::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    const bool isDefault = deletedForm->GetFormID() == kDefaultImageSpaceID;
    for (QRNForm*& imageSpace : m_imageSpaces) {
      if (imageSpace == deletedForm || (imageSpace == nullptr && isDefault)) imageSpace = nullptr;
    }
    if (m_precipitation == deletedForm) m_precipitation = nullptr;
    // A deleted visual effect must not stay behind as a dangling pointer.
    if (m_visualEffect == deletedForm) m_visualEffect = nullptr;
    // Removes every occurrence, since the same static may be listed more than once.
    m_skyStatics.erase(std::remove(m_skyStatics.begin(), m_skyStatics.end(), deletedForm), m_skyStatics.end());
  }
  QRNForm::RemoveFormReferences(deletedForm);
}

bool QRNWeather::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (uint32_t time = 0; time < kTimeCount; ++time) {
    // Asks for the image space actually in effect, so a weather that names none is checked against
    // the default one.
    if (!CanCheckInReference(GetImageSpace(time), this, list)) return false;
  }
  if (!CanCheckInReference(m_precipitation, this, list)) return false;
  for (QRNForm* object : m_skyStatics) {
    if (!CanCheckInReference(object, this, list)) return false;
  }
  return true;
}

void QRNWeather::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  char text[512];
  // The format must take the form ID and then the editor ID. Only forms that fail the check are
  // added, and unlike CheckFormReferences this does not stop at the first.
  auto append = [&](QRNForm* form, const char* format) {
    if (form == nullptr || CanCheckInReference(form, this, list)) return;
    std::snprintf(text, sizeof(text), format, form->GetFormID(), form->GetFormEditorID());
    message.Append(text);
  };
  for (uint32_t time = 0; time < kTimeCount; ++time) append(GetImageSpace(time), "ImageSpace (%08X) '%s', ");
  append(m_precipitation, "Precipitation Data (%08X) '%s', ");
  for (QRNForm* object : m_skyStatics) append(object, "Sky Static (%08X) '%s', ");
}

void QRNWeather::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  QRNForm::CollectAssetPaths(paths);
  // Goes through every layer's texture, including those beyond the layer count.
  for (QRNTexture1024& texture : m_cloudTextures) texture.CollectAssetPaths(paths);
  m_auroraModel.CollectAssetPaths(paths);
}

namespace {

// One set for all weathers; it holds its default state until SetDialogFunctions replaces it.
QRNWeather::DialogFunctions g_dialogFunctions;

}  // namespace

void QRNWeather::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

// The weather passes itself along, since the shared functions must be told which form the window
// belongs to.
bool QRNWeather::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  return g_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNWeather::SetFormDialog(HWND window) { g_dialogFunctions.SetFormDialog(this, window); }

void QRNWeather::GetFormDialog(HWND window) { g_dialogFunctions.GetFormDialog(this, window); }

void QRNWeather::CloseFormDialog(HWND window) { g_dialogFunctions.CloseFormDialog(this, window); }
