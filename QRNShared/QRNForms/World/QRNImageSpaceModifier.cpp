/*
 * Holds animated float and colour tracks next to a data block that carries their key counts, and
 * moves both between the record, the editor and the renderer. Load takes the counts from the block
 * and reads the keys under them. The key operations change only the tracks, so TakeTracksBack
 * renews the counts before a save, a copy or a comparison. Key times are shares of the duration,
 * with the end keys at 0 and 1. Evaluate samples the tracks at one moment, and Apply hands the
 * resulting arrays to the image space manager.
 */
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceManager.h"

namespace {

// The parameter tracks: "?IAD" with the first byte p or 0x40 + p.
constexpr uint32_t kParameterSignature = 0x44414900u;
// Time, then value, four bytes each.
constexpr uint32_t kFloatKeySize = 8;
// Time, red, green, blue and alpha, four bytes each.
constexpr uint32_t kColorKeySize = 20;

// The key sub-records other than the parameter tracks, in record order.
struct KeyChunk {
  uint32_t m_code;
  // The code as text, for the warning in CheckKeyCount.
  const char* m_signature;
  // Chooses the colour reader and writer, and with them which of the two track arrays m_track
  // indexes.
  bool m_color;
  uint32_t m_track;
};
const KeyChunk kKeyChunks[] = {
    {MakeChunkID("BNAM"), "BNAM", false, QRNImageSpaceModifier::kBlurRadius},
    {MakeChunkID("VNAM"), "VNAM", false, QRNImageSpaceModifier::kDoubleVision},
    {MakeChunkID("TNAM"), "TNAM", true, QRNImageSpaceModifier::kTint},
    {MakeChunkID("NAM3"), "NAM3", true, QRNImageSpaceModifier::kFade},
    {MakeChunkID("RNAM"), "RNAM", false, QRNImageSpaceModifier::kRadialStrength},
    {MakeChunkID("SNAM"), "SNAM", false, QRNImageSpaceModifier::kRadialRampUp},
    {MakeChunkID("UNAM"), "UNAM", false, QRNImageSpaceModifier::kRadialStart},
    {MakeChunkID("NAM1"), "NAM1", false, QRNImageSpaceModifier::kRadialRampDown},
    {MakeChunkID("NAM2"), "NAM2", false, QRNImageSpaceModifier::kRadialDownStart},
    {MakeChunkID("WNAM"), "WNAM", false, QRNImageSpaceModifier::kDepthOfFieldStrength},
    {MakeChunkID("XNAM"), "XNAM", false, QRNImageSpaceModifier::kDepthOfFieldDistance},
    {MakeChunkID("YNAM"), "YNAM", false, QRNImageSpaceModifier::kDepthOfFieldRange},
    {MakeChunkID("NAM4"), "NAM4", false, QRNImageSpaceModifier::kMotionBlur},
};

// White with alpha 0. Evaluate multiplies the alpha by the strength, so a tint or fade left at
// this colour has the amount 0 at any finite strength.
const NiColorA kNeutralColor(1.0f, 1.0f, 1.0f, 0.0f);

uint32_t GetU32(const uint8_t* bytes, bool swap) { return QRNRecordBuffer::GetUInt32(bytes, swap); }
float GetF32(const uint8_t* bytes, bool swap) { return QRNRecordBuffer::BitsFloat(GetU32(bytes, swap)); }
void PutU32(uint8_t* bytes, uint32_t value, bool swap) { QRNRecordBuffer::PutUInt32(bytes, value, swap); }
void PutF32(uint8_t* bytes, float value, bool swap) { PutU32(bytes, QRNRecordBuffer::FloatBits(value), swap); }

// Two keys, at 0 and 1, of value.
NiFloatData* TwoFloatKeys(float value) {
  // These are the end keys that DeleteKeyAtCurrentTime refuses to remove and ResetEndKey sets.
  // With equal values the track is constant between them.
  const NiFloatKey keys[2] = {{0.0f, value}, {1.0f, value}};
  auto* data = new NiFloatData;
  data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
  return data;
}
NiColorData* TwoColorKeys(const NiColorA& value) {
  const NiColorKey keys[2] = {{0.0f, value}, {1.0f, value}};
  auto* data = new NiColorData;
  data->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
  return data;
}

// The track's key data, made (empty) when it has none.
NiFloatData* EnsureData(NiFloatInterpolator* track) {
  if (track->GetFloatData() == nullptr) track->SetFloatData(new NiFloatData);
  return track->GetFloatData();
}
NiColorData* EnsureData(NiColorInterpolator* track) {
  if (track->GetColorData() == nullptr) track->SetColorData(new NiColorData);
  return track->GetColorData();
}

// A track without key data equals one with an empty key list. The sizes are compared first so that
// memcmp stays inside both arrays, and it compares bits, so 0.0 and -0.0 differ.
bool SameKeys(const NiFloatInterpolator* a, const NiFloatInterpolator* b) {
  static const std::vector<NiFloatKey> kNone;
  const std::vector<NiFloatKey>& x = a->GetFloatData() != nullptr ? a->GetFloatData()->GetKeys() : kNone;
  const std::vector<NiFloatKey>& y = b->GetFloatData() != nullptr ? b->GetFloatData()->GetKeys() : kNone;
  if (x.size() != y.size()) return false;
  return x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(NiFloatKey)) == 0;
}
bool SameKeys(const NiColorInterpolator* a, const NiColorInterpolator* b) {
  static const std::vector<NiColorKey> kNone;
  const std::vector<NiColorKey>& x = a->GetColorData() != nullptr ? a->GetColorData()->GetKeys() : kNone;
  const std::vector<NiColorKey>& y = b->GetColorData() != nullptr ? b->GetColorData()->GetKeys() : kNone;
  if (x.size() != y.size()) return false;
  return x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(NiColorKey)) == 0;
}

float Clamp(float value, float low, float high) { return std::min(std::max(value, low), high); }

}  // namespace

// ---- The data block ----

void ImageSpaceModifierData::ReadFrom(const uint8_t* bytes, uint32_t size, bool swap) {
  // The input goes through a local block of full size, so each offset below can be read however
  // short the input is. Bytes past kSize are dropped, and null input brings none.
  uint8_t block[kSize];
  WriteTo(block, false);
  if (bytes != nullptr) std::memcpy(block, bytes, std::min(size, kSize));
  m_animatable = block[0];
  std::memcpy(m_padding1, block + 1, 3);
  m_duration = GetF32(block + 4, swap);
  // Track i has its count at 8 + 4 * i, so track 3 is read from offset 20.
  for (uint32_t i = 0; i < kParameterTrackCount; ++i) m_parameterCounts[i] = GetU32(block + 8 + 4 * i, swap);
  m_tintCount = GetU32(block + 176, swap);
  m_blurRadiusCount = GetU32(block + 180, swap);
  m_doubleVisionCount = GetU32(block + 184, swap);
  m_radialStrengthCount = GetU32(block + 188, swap);
  m_radialRampUpCount = GetU32(block + 192, swap);
  m_radialStartCount = GetU32(block + 196, swap);
  m_radialUseTarget = block[200];
  std::memcpy(m_padding2, block + 201, 3);
  m_radialCentreX = GetF32(block + 204, swap);
  m_radialCentreY = GetF32(block + 208, swap);
  m_depthOfFieldStrengthCount = GetU32(block + 212, swap);
  m_depthOfFieldDistanceCount = GetU32(block + 216, swap);
  m_depthOfFieldRangeCount = GetU32(block + 220, swap);
  m_depthOfFieldUseTarget = block[224];
  m_depthOfFieldFlags = block[225];
  std::memcpy(m_padding3, block + 226, 2);
  m_radialRampDownCount = GetU32(block + 228, swap);
  m_radialDownStartCount = GetU32(block + 232, swap);
  m_fadeCount = GetU32(block + 236, swap);
  m_motionBlurCount = GetU32(block + 240, swap);
}

// Uses the same offsets as ReadFrom; a field moved in one must move in the other. The padding is
// written back as it was read, so those bytes survive a load and save.
void ImageSpaceModifierData::WriteTo(uint8_t (&block)[kSize], bool swap) const {
  block[0] = m_animatable;
  std::memcpy(block + 1, m_padding1, 3);
  PutF32(block + 4, m_duration, swap);
  for (uint32_t i = 0; i < kParameterTrackCount; ++i) PutU32(block + 8 + 4 * i, m_parameterCounts[i], swap);
  PutU32(block + 176, m_tintCount, swap);
  PutU32(block + 180, m_blurRadiusCount, swap);
  PutU32(block + 184, m_doubleVisionCount, swap);
  PutU32(block + 188, m_radialStrengthCount, swap);
  PutU32(block + 192, m_radialRampUpCount, swap);
  PutU32(block + 196, m_radialStartCount, swap);
  block[200] = m_radialUseTarget;
  std::memcpy(block + 201, m_padding2, 3);
  PutF32(block + 204, m_radialCentreX, swap);
  PutF32(block + 208, m_radialCentreY, swap);
  PutU32(block + 212, m_depthOfFieldStrengthCount, swap);
  PutU32(block + 216, m_depthOfFieldDistanceCount, swap);
  PutU32(block + 220, m_depthOfFieldRangeCount, swap);
  block[224] = m_depthOfFieldUseTarget;
  block[225] = m_depthOfFieldFlags;
  std::memcpy(block + 226, m_padding3, 2);
  PutU32(block + 228, m_radialRampDownCount, swap);
  PutU32(block + 232, m_radialDownStartCount, swap);
  PutU32(block + 236, m_fadeCount, swap);
  PutU32(block + 240, m_motionBlurCount, swap);
}

bool ImageSpaceModifierData::operator==(const ImageSpaceModifierData& other) const {
  // Both sides are flattened to bytes in the same order, so the padding counts too, and floats
  // differ when their bits do.
  uint8_t a[kSize], b[kSize];
  WriteTo(a, false);
  other.WriteTo(b, false);
  return std::memcmp(a, b, kSize) == 0;
}

// ---- The form ----

QRNImageSpaceModifier::QRNImageSpaceModifier() {
  SetFormType(kFormTypeIMAD);
  // Called from a constructor, this runs the version of this class, even for an object of a
  // derived class.
  InitFormData();
}

void QRNImageSpaceModifier::CreateStaticModifier() {
  // A second call keeps the existing object, so pointers to it stay valid.
  if (s_staticModifier != nullptr) return;
  s_staticModifier = new QRNImageSpaceModifier();
  s_staticModifier->MakeTemporary();
}

void QRNImageSpaceModifier::DestroyStaticModifier() {
  QRNImageSpaceModifier* modifier = s_staticModifier;
  // Cleared before the delete, so code reached from the destructor finds no static modifier
  // instead of one half destroyed.
  s_staticModifier = nullptr;
  delete modifier;
}

QRNImageSpaceModifier::~QRNImageSpaceModifier() {
  for (auto& track : m_floatTracks) track = nullptr;
  for (auto& track : m_colorTracks) track = nullptr;
}

void QRNImageSpaceModifier::SetDefaultTracks() {
  for (uint32_t i = 0; i < kFloatTrackCount; ++i) m_floatTracks[i] = new NiFloatInterpolator(TwoFloatKeys(GetNeutralValue(i)));
  for (uint32_t i = 0; i < kColorTrackCount; ++i) m_colorTracks[i] = new NiColorInterpolator(TwoColorKeys(kNeutralColor));
}

void QRNImageSpaceModifier::InitFormData() {
  m_data = ImageSpaceModifierData();
  SetDefaultTracks();
  // Must follow SetDefaultTracks: it overwrites the counts of the fresh block with the number of
  // keys the new tracks hold.
  TakeTracksBack();
  m_startTime = 0.0f;
  m_text = "ImageSpaceModifier";
}

void QRNImageSpaceModifier::FreeFormData() {
  // New empty tracks, not null ones: saving, copying and comparing call through each entry without
  // a null check.
  for (auto& track : m_floatTracks) track = new NiFloatInterpolator;
  for (auto& track : m_colorTracks) track = new NiColorInterpolator;
}

float QRNImageSpaceModifier::GetNeutralValue(uint32_t track) {
  // Even parameter tracks multiply and odd ones add, so 1 and 0 leave a value as it is: track 4
  // gives 1, track 5 gives 0. Tracks past the parameters give 0 as well.
  return track < ImageSpaceModifierData::kParameterTrackCount && track % 2 == 0 ? 1.0f : 0.0f;
}

// Null marks a track out of range; the key operations and queries use this as their bounds check.
NiFloatInterpolator* QRNImageSpaceModifier::GetFloatTrack(uint32_t track) const {
  return track < kFloatTrackCount ? static_cast<NiFloatInterpolator*>(m_floatTracks[track]) : nullptr;
}

NiColorInterpolator* QRNImageSpaceModifier::GetColorTrack(uint32_t track) const {
  return track < kColorTrackCount ? static_cast<NiColorInterpolator*>(m_colorTracks[track]) : nullptr;
}

// Returns a reference into the data block, so one lookup serves both reading and setting a count.
// A number that is no known track ends at the last parameter's count, not past the array.
uint32_t& QRNImageSpaceModifier::CountOf(uint32_t track) {
  switch (track) {
    case kBlurRadius: return m_data.m_blurRadiusCount;
    case kDoubleVision: return m_data.m_doubleVisionCount;
    case kRadialStrength: return m_data.m_radialStrengthCount;
    case kRadialRampUp: return m_data.m_radialRampUpCount;
    case kRadialStart: return m_data.m_radialStartCount;
    case kRadialRampDown: return m_data.m_radialRampDownCount;
    case kRadialDownStart: return m_data.m_radialDownStartCount;
    case kDepthOfFieldStrength: return m_data.m_depthOfFieldStrengthCount;
    case kDepthOfFieldDistance: return m_data.m_depthOfFieldDistanceCount;
    case kDepthOfFieldRange: return m_data.m_depthOfFieldRangeCount;
    case kMotionBlur: return m_data.m_motionBlurCount;
    default: return m_data.m_parameterCounts[std::min(track, ImageSpaceModifierData::kParameterTrackCount - 1)];
  }
}

uint32_t& QRNImageSpaceModifier::ColorCountOf(uint32_t track) {
  // Any track other than kFade is answered with the tint count.
  return track == kFade ? m_data.m_fadeCount : m_data.m_tintCount;
}

// Sets the block's counts from the keys the tracks really hold. Inserting or removing a key does
// not touch the counts, so this has to run before the block is used together with the keys.
void QRNImageSpaceModifier::TakeTracksBack() {
  for (uint32_t i = 0; i < kFloatTrackCount; ++i) CountOf(i) = m_floatTracks[i]->GetKeyCount(0);
  for (uint32_t i = 0; i < kColorTrackCount; ++i) ColorCountOf(i) = m_colorTracks[i]->GetKeyCount(0);
}

uint32_t QRNImageSpaceModifier::GetParameterTrackFromSignature(uint8_t firstByte) {
  // The low six bits are the parameter, and bit 6 selects its add track: 0x05 gives track 10
  // (multiply), 0x45 gives track 11 (add). SaveData builds the codes the other way round. Load
  // passes over a result of kNoKey.
  const uint32_t track = ((firstByte >> 6) & 3u) + (firstByte & 0x3Fu) * 2u;
  return track < ImageSpaceModifierData::kParameterTrackCount ? track : kNoKey;
}

// False when the track does not exist or the interpolator reports no value at t. Although the
// method is const, it changes the time cached in the interpolator.
bool QRNImageSpaceModifier::GetFloatValue(uint32_t track, float t, float& value) const {
  NiFloatInterpolator* interpolator = GetFloatTrack(track);
  if (interpolator == nullptr) return false;
  // The kit caches the last time; the lowest float makes it evaluate again.
  interpolator->SetLastTime(std::numeric_limits<float>::lowest());
  return interpolator->Update(t, nullptr, value);
}

bool QRNImageSpaceModifier::GetColorValue(uint32_t track, float t, NiColorA& value) const {
  NiColorInterpolator* interpolator = GetColorTrack(track);
  if (interpolator == nullptr) return false;
  interpolator->SetLastTime(std::numeric_limits<float>::lowest());
  return interpolator->Update(t, nullptr, value);
}

// ---- Load and save ----

uint32_t QRNImageSpaceModifier::CheckKeyCount(QRNFile* file, uint32_t count, uint32_t size, uint32_t keySize,
                                              const char* signature) {
  // Whole keys only: 20 bytes hold two float keys, and the 4 left over are ignored. When the block
  // counts fewer keys than are there, its count stands and the rest go unread without a warning.
  const uint32_t available = size / keySize;
  if (count <= available) return count;
  // The block's count cannot be trusted past the sub-record: read what is
  // there and correct the count, so the saved block and keys agree.
  ReportWarning(WarningCategory::MasterFile,
                "ImageSpaceModifier '%s' (%08X) in file '%s': %s holds %u keys where the data block counts %u; "
                "the count is corrected.",
                GetFormEditorID(), GetFormID(), file->GetFileName(), signature, available, count);
  return available;
}

void QRNImageSpaceModifier::ReadFloatKeys(QRNFile* file, uint32_t track, const char* signature) {
  const bool swap = file->NeedsByteSwap();
  const uint32_t size = file->GetChunkSize();
  const uint8_t* bytes = file->GetChunkPointer();
  // The expected count comes from the block, so the block has to be read before its keys. A
  // sub-record without data passes size 0, which gives a count of 0 and keeps the loop from
  // reading a null pointer.
  const uint32_t count = CheckKeyCount(file, CountOf(track), bytes != nullptr ? size : 0, kFloatKeySize, signature);
  std::vector<NiFloatKey> keys(count);
  for (uint32_t i = 0; i < count; ++i) {
    keys[i].m_fTime = GetF32(bytes + i * kFloatKeySize, swap);
    keys[i].m_fValue = GetF32(bytes + i * kFloatKeySize + 4, swap);
  }
  NiFloatData* data = EnsureData(m_floatTracks[track]);
  data->ReplaceAnim(keys.data(), count, NiAnimationKey::LINKEY);
  // Stores the count after any correction, so block and track agree again.
  CountOf(track) = count;
}

void QRNImageSpaceModifier::ReadColorKeys(QRNFile* file, uint32_t track, const char* signature) {
  const bool swap = file->NeedsByteSwap();
  const uint32_t size = file->GetChunkSize();
  const uint8_t* bytes = file->GetChunkPointer();
  // Limiting the count to whole 20-byte keys keeps the last read of the loop, at key + 16, inside
  // the sub-record.
  const uint32_t count =
      CheckKeyCount(file, ColorCountOf(track), bytes != nullptr ? size : 0, kColorKeySize, signature);
  std::vector<NiColorKey> keys(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* key = bytes + i * kColorKeySize;
    keys[i].m_fTime = GetF32(key, swap);
    keys[i].m_kValue = NiColorA(GetF32(key + 4, swap), GetF32(key + 8, swap), GetF32(key + 12, swap),
                                GetF32(key + 16, swap));
  }
  NiColorData* data = EnsureData(m_colorTracks[track]);
  data->ReplaceAnim(keys.data(), count, NiAnimationKey::LINKEY);
  ColorCountOf(track) = count;
}

bool QRNImageSpaceModifier::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeIMAD) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swap = file->NeedsByteSwap();
  // Sub-records are handled in file order. SaveData puts DNAM before the keys, and reading needs
  // that order, since each key sub-record is checked against the counts held at that moment. The
  // loop resets no tracks: one without a sub-record keeps the keys it had.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); continue;
      case kVMAD: LoadScriptData(file); continue;
      case kOBND: LoadObjectBounds(file); continue;
      case kDNAM: m_data.ReadFrom(file->GetChunkPointer(), file->GetChunkSize(), swap); continue;
      default: break;
    }
    // The first character sits in the lowest byte of the code. The mask removes it, because there
    // it carries the track number, and leaves the fixed "IAD".
    if ((code & 0xFFFFFF00u) == kParameterSignature) {
      const uint32_t track = GetParameterTrackFromSignature(uint8_t(code & 0xFF));
      if (track != kNoKey) {
        char signature[5] = {char(code & 0xFF), 'I', 'A', 'D', '\0'};
        // A low first byte is a control character that would garble the warning text, so a
        // question mark is shown in its place.
        if (signature[0] < 0x20) signature[0] = '?';
        ReadFloatKeys(file, track, signature);
      }
      continue;
    }
    for (const KeyChunk& chunk : kKeyChunks) {
      if (chunk.m_code != code) continue;
      if (chunk.m_color) {
        ReadColorKeys(file, chunk.m_track, chunk.m_signature);
      } else {
        ReadFloatKeys(file, chunk.m_track, chunk.m_signature);
      }
      break;
    }
  }
  SetInitialized(true);
  return true;
}

void QRNImageSpaceModifier::SaveFloatKeys(uint32_t code, uint32_t track) const {
  const NiFloatData* data = m_floatTracks[track]->GetFloatData();
  const uint32_t count = data != nullptr ? data->GetNumKeys() : 0;
  if (count == 0) {
    // A track without keys still gets its sub-record, with no content, so the record names each
    // track that SaveData passes here.
    AddEmptyChunk(code, false);
    return;
  }
  const bool swap = IsByteSwappedSave();
  // Two keys take 16 bytes: the first has its time at 0 and its value at 4, the second at 8 and
  // 12.
  std::vector<uint8_t> bytes(size_t(count) * kFloatKeySize);
  for (uint32_t i = 0; i < count; ++i) {
    PutF32(&bytes[i * kFloatKeySize], data->GetKeys()[i].m_fTime, swap);
    PutF32(&bytes[i * kFloatKeySize + 4], data->GetKeys()[i].m_fValue, swap);
  }
  AddChunk(code, bytes.data(), uint32_t(bytes.size()));
}

void QRNImageSpaceModifier::SaveColorKeys(uint32_t code, uint32_t track) const {
  const NiColorData* data = m_colorTracks[track]->GetColorData();
  const uint32_t count = data != nullptr ? data->GetNumKeys() : 0;
  if (count == 0) {
    AddEmptyChunk(code, false);
    return;
  }
  const bool swap = IsByteSwappedSave();
  std::vector<uint8_t> bytes(size_t(count) * kColorKeySize);
  for (uint32_t i = 0; i < count; ++i) {
    const NiColorKey& key = data->GetKeys()[i];
    uint8_t* out = &bytes[i * kColorKeySize];
    // The order time, red, green, blue, alpha must match ReadColorKeys. Two keys take 40 bytes.
    PutF32(out, key.m_fTime, swap);
    PutF32(out + 4, key.m_kValue.r, swap);
    PutF32(out + 8, key.m_kValue.g, swap);
    PutF32(out + 12, key.m_kValue.b, swap);
    PutF32(out + 16, key.m_kValue.a, swap);
  }
  AddChunk(code, bytes.data(), uint32_t(bytes.size()));
}

void QRNImageSpaceModifier::SaveData() {
  BeginRecord();
  // Needed before the block is written: with a stale count that is too high the next load would
  // warn, and with one too low it would leave keys unread.
  TakeTracksBack();
  uint8_t block[ImageSpaceModifierData::kSize];
  m_data.WriteTo(block, IsByteSwappedSave());
  AddChunk(kDNAM, block, sizeof(block));
  for (const KeyChunk& chunk : kKeyChunks) {
    if (chunk.m_color) {
      SaveColorKeys(chunk.m_code, chunk.m_track);
    } else {
      SaveFloatKeys(chunk.m_code, chunk.m_track);
    }
  }
  // Each parameter writes its multiply track and then its add track: parameter 3 gives first byte
  // 0x03 with track 6, then 0x43 with track 7.
  for (uint32_t p = 0; p < kParameterCount; ++p) {
    SaveFloatKeys(kParameterSignature | p, 2 * p);
    SaveFloatKeys(kParameterSignature | (0x40 + p), 2 * p + 1);
  }
  EndRecord();
}

void QRNImageSpaceModifier::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNImageSpaceModifier*>(source);
  if (other == nullptr || other == this) return;
  // Renews the source's counts first, so that the block copied below fits the keys copied after
  // it. This writes to the source's block but leaves its keys alone.
  other->TakeTracksBack();
  CopyComponents(other);
  // Fresh tracks replace the old ones, so where the source has no key data this form ends with an
  // empty track and not with its former keys.
  FreeFormData();
  m_data = other->m_data;
  for (uint32_t i = 0; i < kFloatTrackCount; ++i) {
    if (const NiFloatData* data = other->m_floatTracks[i]->GetFloatData()) {
      EnsureData(m_floatTracks[i])->ReplaceAnim(data->GetAnim(), data->GetNumKeys(), data->GetType());
    }
  }
  for (uint32_t i = 0; i < kColorTrackCount; ++i) {
    if (const NiColorData* data = other->m_colorTracks[i]->GetColorData()) {
      EnsureData(m_colorTracks[i])->ReplaceAnim(data->GetAnim(), data->GetNumKeys(), data->GetType());
    }
  }
}

bool QRNImageSpaceModifier::IsDifferentForm(QRNForm* other) {
  auto* modifier = dynamic_cast<QRNImageSpaceModifier*>(other);
  if (modifier == nullptr) return true;
  // Edits may have left the counts behind on either side, and equal keys would then compare as
  // different. The other form's block is written to as well.
  TakeTracksBack();
  modifier->TakeTracksBack();
  if (CompareComponents(modifier) || m_data != modifier->m_data) return true;
  // Equal counts do not mean equal keys, so the keys of each track are compared too.
  for (uint32_t i = 0; i < kColorTrackCount; ++i) {
    if (!SameKeys(m_colorTracks[i], modifier->m_colorTracks[i])) return true;
  }
  for (uint32_t i = 0; i < kFloatTrackCount; ++i) {
    if (!SameKeys(m_floatTracks[i], modifier->m_floatTracks[i])) return true;
  }
  return false;
}

// ---- Key operations ----

float QRNImageSpaceModifier::GetNormalizedTime() const {
  // The negated test also catches a NaN duration, along with zero and negative ones, before the
  // division.
  if (!(m_data.m_duration > 0.0f)) return 0.0f;
  // Not clamped: with start 1 and duration 4, a current time of 3 gives 0.5 and one of 6 gives
  // 1.25.
  return (s_currentTime - m_startTime) / m_data.m_duration;
}

// Works through InsertKey, so a call can change the track, and it creates the key data when there
// is none. Returns the index from InsertKey, or kNoKey for a track out of range.
uint32_t QRNImageSpaceModifier::GetKeyAtCurrentTime(uint32_t track) {
  NiFloatInterpolator* interpolator = GetFloatTrack(track);
  return interpolator != nullptr ? EnsureData(interpolator)->InsertKey(GetNormalizedTime()) : kNoKey;
}

uint32_t QRNImageSpaceModifier::GetColorKeyAtCurrentTime(uint32_t track) {
  NiColorInterpolator* interpolator = GetColorTrack(track);
  return interpolator != nullptr ? EnsureData(interpolator)->InsertKey(GetNormalizedTime()) : kNoKey;
}

// A track out of range is ignored. The index is passed on unchecked, so it should come from
// GetKeyAtCurrentTime for the same track, with no key inserted or removed since.
void QRNImageSpaceModifier::SetKeyValue(uint32_t track, uint32_t index, float value) {
  if (NiFloatInterpolator* interpolator = GetFloatTrack(track)) EnsureData(interpolator)->SetKeyValue(index, value);
}

void QRNImageSpaceModifier::SetColorKeyValue(uint32_t track, uint32_t index, const NiColorA& value) {
  if (NiColorInterpolator* interpolator = GetColorTrack(track)) EnsureData(interpolator)->SetKeyValue(index, value);
}

bool QRNImageSpaceModifier::DeleteKeyAtCurrentTime(uint32_t track) {
  const float t = GetNormalizedTime();
  // The end keys stay: at exactly 0 or 1 nothing is removed. A modifier without a positive
  // duration has time 0 and always stops here.
  if (t == 0.0f || t == 1.0f) return false;
  if (NiFloatInterpolator* interpolator = GetFloatTrack(track)) EnsureData(interpolator)->RemoveKey(t);
  // True means only that the time was not an end; it does not tell whether a key was there.
  return true;
}

bool QRNImageSpaceModifier::DeleteColorKeyAtCurrentTime(uint32_t track) {
  const float t = GetNormalizedTime();
  // The same rule as for float tracks: the colour keys at 0 and 1 cannot be deleted.
  if (t == 0.0f || t == 1.0f) return false;
  if (NiColorInterpolator* interpolator = GetColorTrack(track)) EnsureData(interpolator)->RemoveKey(t);
  return true;
}

void QRNImageSpaceModifier::ResetEndKey(uint32_t track, float value) {
  const float t = GetNormalizedTime();
  NiFloatInterpolator* interpolator = GetFloatTrack(track);
  // The comparison is exact, so any time between the ends, however close to one, changes nothing.
  if ((t != 0.0f && t != 1.0f) || interpolator == nullptr) return;
  NiFloatData* data = EnsureData(interpolator);
  // Time 0 sets the first key and time 1 the last. The test for keys comes first because 0 - 1
  // would wrap round to a huge index.
  if (data->GetNumKeys() > 0) data->SetKeyValue(t == 0.0f ? 0 : data->GetNumKeys() - 1, value);
}

void QRNImageSpaceModifier::ResetEndColorKey(uint32_t track) {
  const float t = GetNormalizedTime();
  NiColorInterpolator* interpolator = GetColorTrack(track);
  if ((t != 0.0f && t != 1.0f) || interpolator == nullptr) return;
  NiColorData* data = EnsureData(interpolator);
  // Like ResetEndKey, but the value is fixed: white with alpha 0.
  if (data->GetNumKeys() > 0) data->SetKeyValue(t == 0.0f ? 0 : data->GetNumKeys() - 1, kNeutralColor);
}

// Visits track after track, so the times are not in order overall, and a time used by several
// tracks comes up several times. Callers therefore have to search for a minimum or maximum. Tracks
// without key data are skipped.
template <class Visitor>
void QRNImageSpaceModifier::ForEachKeyTime(Visitor&& visitor) const {
  for (const auto& track : m_floatTracks) {
    if (const NiFloatData* data = track->GetFloatData()) {
      for (const NiFloatKey& key : data->GetKeys()) visitor(key.m_fTime);
    }
  }
  for (const auto& track : m_colorTracks) {
    if (const NiColorData* data = track->GetColorData()) {
      for (const NiColorKey& key : data->GetKeys()) visitor(key.m_fTime);
    }
  }
}

void QRNImageSpaceModifier::GoToNextKey() {
  const float t = GetNormalizedTime();
  float next = std::numeric_limits<float>::infinity();
  ForEachKeyTime([&](float time) {
    // Strictly later: otherwise a jump made from a key would find that same key and never move on.
    if (time > t) next = std::min(next, time);
  });
  // Key times are scaled back by the duration: with duration 4, a next key at 0.25 sets the time
  // to 1. Infinity means that no later key was found, and the time goes to the end.
  s_currentTime = next != std::numeric_limits<float>::infinity() ? m_data.m_duration * next : m_data.m_duration;
}

void QRNImageSpaceModifier::GoToPreviousKey() {
  const float t = GetNormalizedTime();
  float previous = -std::numeric_limits<float>::infinity();
  ForEachKeyTime([&](float time) {
    if (time < t) previous = std::max(previous, time);
  });
  // The mirror of GoToNextKey: the latest key strictly before the current time, or 0 when there is
  // none.
  s_currentTime = previous != -std::numeric_limits<float>::infinity() ? m_data.m_duration * previous : 0.0f;
}

// ---- Playing ----

void QRNImageSpaceModifier::Evaluate(float startTime, float strength, float multiply[16], float add[12],
                                     float extra[18]) {
  // Remains 0 for a modifier that is not animated, which samples the tracks at their start. Time
  // is measured from the caller's startTime here, while the key operations use m_startTime.
  float t = 0.0f;
  if (IsAnimatable() && m_data.m_duration > 0.0f) t = (s_currentTime - startTime) / m_data.m_duration;
  // Before the start the values at 0 hold, and after the end the values at 1.
  t = Clamp(t, 0.0f, 1.0f);
  // Both blocks start from the image-space block's construction defaults.
  const ImageSpaceData defaults;
  std::copy(defaults.m_afData, defaults.m_afData + 16, multiply);
  std::copy(defaults.m_afData, defaults.m_afData + 12, add);
  std::fill(extra, extra + 18, 0.0f);
  auto parameter = [&](uint32_t p, uint32_t index) {
    float value = 0.0f;
    // A track that gives no value leaves the default in its place.
    if (GetFloatValue(2 * p, t, value)) multiply[index] = value;
    if (GetFloatValue(2 * p + 1, t, value)) add[index] = value;
  };
  for (uint32_t p = 0; p <= 8; ++p) parameter(p, p);
  // Parameters 17-19 fill entries 9-11, directly after 0-8. Parameters 9-16 are not sampled here.
  for (uint32_t p = 17; p <= 19; ++p) parameter(p, p - 8);

  auto color = [&](uint32_t track) {
    NiColorA value;
    if (!GetColorValue(track, t, value)) value = NiColorA();
    return value;
  };
  const NiColorA tint = color(kTint);
  // The strength scales the tint's amount, not its colour: alpha 0.5 at strength 0.5 gives 0.25,
  // and at strength 3 the product 1.5 is cut to 1.
  multiply[12] = Clamp(tint.a * strength, 0.0f, 1.0f);
  multiply[13] = tint.r, multiply[14] = tint.g, multiply[15] = tint.b;
  const NiColorA fade = color(kFade);
  extra[0] = Clamp(fade.a * strength, 0.0f, 1.0f);
  extra[1] = fade.r, extra[2] = fade.g, extra[3] = fade.b;

  auto value = [&](uint32_t track) {
    float result = 0.0f;
    return GetFloatValue(track, t, result) ? result : 0.0f;
  };
  // A blur radius of 4 at strength 2 gives 8 and is held at 7. Of the entries from here on, only
  // this one is clamped, and those without the strength factor go out at their full value.
  extra[4] = Clamp(value(kBlurRadius) * strength, 0.0f, 7.0f);
  extra[5] = value(kDoubleVision) * strength;
  extra[6] = value(kRadialStrength) * strength;
  extra[7] = value(kRadialRampUp);
  extra[8] = value(kRadialStart);
  extra[9] = value(kRadialRampDown);
  extra[10] = value(kRadialDownStart);
  // The centre comes from the data block and not from a track, so it stays the same while the
  // modifier plays.
  extra[11] = m_data.m_radialCentreX;
  extra[12] = m_data.m_radialCentreY;
  extra[13] = value(kDepthOfFieldStrength) * strength;
  extra[14] = value(kDepthOfFieldDistance);
  extra[15] = value(kDepthOfFieldRange);
  // The flags byte travels as a number: 6 becomes 6.0.
  extra[16] = float(m_data.m_depthOfFieldFlags);
  extra[17] = value(kMotionBlur);
}

void QRNImageSpaceModifier::Apply(float startTime, float strength, NiObject*) {
  // The sizes must match the parameters of Evaluate, which fills all three arrays completely.
  float multiply[16], add[12], extra[18];
  Evaluate(startTime, strength, multiply, add, extra);
  if (ImageSpaceManager* manager = ImageSpaceManager::GetSingleton()) {
    // Entries 0-11 of multiply and add do not have the strength worked in, so it is passed beside
    // them. Without a manager the sampled values are dropped.
    manager->ApplyModifier(multiply, add, extra, strength);
  }
}

// ---- The dialog slots and the key queries it reads ----

namespace {
// One set for all modifiers. The unnamed namespace keeps it apart from the object of the same name
// in the image space code.
QRNImageSpaceModifier::DialogFunctions g_dialogFunctions;
}  // namespace

void QRNImageSpaceModifier::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

bool QRNImageSpaceModifier::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                                INT_PTR* result) {
  return g_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNImageSpaceModifier::SetFormDialog(HWND window) { g_dialogFunctions.SetFormDialog(this, window); }

void QRNImageSpaceModifier::CloseFormDialog(HWND window) { g_dialogFunctions.CloseFormDialog(this, window); }

bool QRNImageSpaceModifier::HasKeyAt(uint32_t track, float t) const {
  const NiFloatInterpolator* interpolator = GetFloatTrack(track);
  const NiFloatData* data = interpolator != nullptr ? interpolator->GetFloatData() : nullptr;
  if (data == nullptr) return false;
  for (const NiFloatKey& key : data->GetKeys()) {
    // Exact comparison without tolerance: t has to be the very float stored in the key.
    if (key.m_fTime == t) return true;
  }
  return false;
}

bool QRNImageSpaceModifier::HasColorKeyAt(uint32_t track, float t) const {
  const NiColorInterpolator* interpolator = GetColorTrack(track);
  const NiColorData* data = interpolator != nullptr ? interpolator->GetColorData() : nullptr;
  if (data == nullptr) return false;
  for (const NiColorKey& key : data->GetKeys()) {
    if (key.m_fTime == t) return true;
  }
  return false;
}

bool QRNImageSpaceModifier::GetEndKeyValue(uint32_t track, bool last, float& value) const {
  const NiFloatInterpolator* interpolator = GetFloatTrack(track);
  const NiFloatData* data = interpolator != nullptr ? interpolator->GetFloatData() : nullptr;
  // On failure value is left as it was, so callers must check the result before using it.
  if (data == nullptr || data->GetKeys().empty()) return false;
  // The ends are taken by position in the key list, whatever their times; a single key is both
  // first and last.
  value = last ? data->GetKeys().back().m_fValue : data->GetKeys().front().m_fValue;
  return true;
}

bool QRNImageSpaceModifier::GetEndColorKeyValue(uint32_t track, bool last, NiColorA& value) const {
  const NiColorInterpolator* interpolator = GetColorTrack(track);
  const NiColorData* data = interpolator != nullptr ? interpolator->GetColorData() : nullptr;
  // The same contract as GetEndKeyValue: no keys means false and an untouched value.
  if (data == nullptr || data->GetKeys().empty()) return false;
  value = last ? data->GetKeys().back().m_kValue : data->GetKeys().front().m_kValue;
  return true;
}
