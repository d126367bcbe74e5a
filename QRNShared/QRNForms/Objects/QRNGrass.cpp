/*
 * Moves the 32 bytes of grass settings between a record, the members and another form, and guards
 * later edits. ReadBlock and WriteBlock are mirror images over the same fixed offsets, and
 * loading, saving and copying all pass through them, so a change to one needs the same change in
 * the other. Load puts the file's values straight into the members without the setters' limits;
 * those limits apply only to values set afterwards. The water mode texts come from a table indexed
 * by the stored mode.
 */
#include "QRNShared/QRNForms/Objects/QRNGrass.h"

#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXString.h"

namespace {

// The position in this table is the stored mode value, so the order must not change: mode 4 is
// "Either - At Least". A name too many does not compile, while one too few would leave a null
// entry at the end.
constexpr const char* kGrassWaterModeNames[QRNGrass::kWaterModeCount] = {
    "Above - At Least",  "Above - At Most",  "Below - At Least",       "Below - At Most",
    "Either - At Least", "Either - At Most", "Either - At Most Above", "Either - At Most Below"};

}  // namespace

// A virtual call made in a constructor runs this class's own version, so InitFormData here sets
// just the grass values, whatever a derived class overrides.
QRNGrass::QRNGrass() : QRNBoundObject(kFormTypeGRAS) {
  QRNModel::InitComponent();
  InitFormData();
}

// Repeats the initial values given with the members in the class, so that an existing form can be
// put back to them. A changed default has to be changed in both places.
void QRNGrass::InitFormData() {
  m_density = 30;
  m_minSlope = 0;
  m_maxSlope = 90;
  m_unused3 = 0;
  m_unitsFromWater = 0;
  m_unused6 = 0;
  m_waterMode = 0;
  m_positionRange = 32.0f;
  m_heightRange = 0.2f;
  m_colorRange = 0.5f;
  m_wavePeriod = 10.0f;
  m_flags = 0;
  std::memset(m_unused29, 0, sizeof m_unused29);
}

// Needs kDataSize readable bytes and takes the values as they are, with no limit checked. The
// swapped argument describes the order of the bytes in data, not that of the machine.
void QRNGrass::ReadBlock(const uint8_t* data, bool swapped) {
  m_density = data[0];
  m_minSlope = data[1];
  m_maxSlope = data[2];
  m_unused3 = data[3];
  m_unitsFromWater = QRNRecordBuffer::GetUInt16(data + 4, swapped);
  // These two bytes are copied without swapping, and WriteBlock does the same, so they return to
  // the same places in the record.
  std::memcpy(&m_unused6, data + 6, 2);
  m_waterMode = QRNRecordBuffer::GetUInt32(data + 8, swapped);
  // A float is fetched as a 32-bit integer first, so that any byte swap is done on the raw bits
  // before they are treated as a float.
  m_positionRange = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 12, swapped));
  m_heightRange = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 16, swapped));
  m_colorRange = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 20, swapped));
  m_wavePeriod = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 24, swapped));
  m_flags = data[28];
  std::memcpy(m_unused29, data + 29, 3);
}

// Fills all 32 bytes, the unused ones included (offsets 0-3, 4-7, 8-11, four floats up to 27, then
// 28-31). Callers may therefore pass a block they have not cleared.
void QRNGrass::WriteBlock(uint8_t* out, bool swapped) const {
  out[0] = m_density;
  out[1] = m_minSlope;
  out[2] = m_maxSlope;
  out[3] = m_unused3;
  QRNRecordBuffer::PutUInt16(out + 4, m_unitsFromWater, swapped);
  std::memcpy(out + 6, &m_unused6, 2);
  QRNRecordBuffer::PutUInt32(out + 8, m_waterMode, swapped);
  QRNRecordBuffer::PutUInt32(out + 12, QRNRecordBuffer::FloatBits(m_positionRange), swapped);
  QRNRecordBuffer::PutUInt32(out + 16, QRNRecordBuffer::FloatBits(m_heightRange), swapped);
  QRNRecordBuffer::PutUInt32(out + 20, QRNRecordBuffer::FloatBits(m_colorRange), swapped);
  QRNRecordBuffer::PutUInt32(out + 24, QRNRecordBuffer::FloatBits(m_wavePeriod), swapped);
  out[28] = m_flags;
  std::memcpy(out + 29, m_unused29, 3);
}

bool QRNGrass::Load(QRNFile* file) {
  // The type is tested before anything is read, so a refused file leaves the form as it was.
  if (file == nullptr || file->GetFormType() != kFormTypeGRAS) return false;
  // Without DATA every value is 0, not its default.
  uint8_t block[kDataSize] = {};
  ReadRecordHeader(file);
  // The form counts as uninitialised from here until InitItem marks it again.
  SetInitialized(false);
  // A chunk type of 0 ends the record. The type is fetched again after each NextChunk, and a chunk
  // that no branch knows is simply passed over.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kDATA) {
      LoadDataChunk(file, block, kDataSize);  // a short DATA leaves the rest 0
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kMODL || code == kMODT) {
      QRNModel::LoadChunk(file);
    }
  }
  // The block is decoded once, after the loop, so it replaces the constructor's defaults even when
  // no DATA was met. The byte order must come from the file that filled the block.
  ReadBlock(block, file->NeedsByteSwap());
  return true;
}

void QRNGrass::SaveData() {
  BeginRecord();
  SaveModelChunks(kMODL, kMODT);
  uint8_t block[kDataSize];
  // The byte order is that of the save in progress, which need not be the order the record was
  // loaded in.
  WriteBlock(block, IsByteSwappedSave());
  AddChunk(kDATA, block, kDataSize);
  EndRecord();
}

void QRNGrass::InitItem() { SetInitialized(true); }

// A null source, a form of another class or the form itself changes nothing. The values travel
// through a block written and read with the same order, so the unused bytes and the flag bits
// without a getter are copied too.
void QRNGrass::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNGrass*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  uint8_t block[kDataSize];
  other->WriteBlock(block, false);
  ReadBlock(block, false);
}

// A form that is null or of another class counts as different. The values are compared through the
// getters, so the unused bytes and the flag bits without a getter make no difference, although
// CopyForm carries them over.
bool QRNGrass::IsDifferentForm(QRNForm* other) {
  auto* grass = dynamic_cast<QRNGrass*>(other);
  if (grass == nullptr || CompareComponents(grass)) return true;
  return GetDensity() != grass->GetDensity() || GetMinSlope() != grass->GetMinSlope() ||
         GetMaxSlope() != grass->GetMaxSlope() || GetUnitsFromWater() != grass->GetUnitsFromWater() ||
         GetWaterMode() != grass->GetWaterMode() || GetPositionRange() != grass->GetPositionRange() ||
         GetHeightRange() != grass->GetHeightRange() || GetColorRange() != grass->GetColorRange() ||
         GetWavePeriod() != grass->GetWavePeriod() || HasVertexLighting() != grass->HasVertexLighting() ||
         HasUniformScaling() != grass->HasUniformScaling() || FitsToSlope() != grass->FitsToSlope();
}

// The argument is cut to its low byte before the test: 200 is refused, while 300 becomes 44 and is
// stored.
bool QRNGrass::SetDensity(uint32_t density) {
  const uint8_t value = uint8_t(density);
  if (value > 100) return false;
  m_density = value;
  return true;
}

// The test uses the maximum stored at this moment, so the order of calls matters when both limits
// move. Going from 0-30 to 40-60, the maximum must be set first, as a minimum of 40 is refused
// while the maximum is 30.
bool QRNGrass::SetMinSlope(uint32_t degrees) {
  const uint8_t value = uint8_t(degrees);
  if (value > 90 || value > m_maxSlope) return false;
  m_minSlope = value;
  return true;
}

// The mirror case of SetMinSlope: going down from 40-60 to 0-30, the minimum must be set first.
bool QRNGrass::SetMaxSlope(uint32_t degrees) {
  const uint8_t value = uint8_t(degrees);
  if (value > 90 || value < m_minSlope) return false;
  m_maxSlope = value;
  return true;
}

float QRNGrass::GetMinSlopeRadians() const { return float(m_minSlope) * QXMath::kDegreesToRadians; }

float QRNGrass::GetMaxSlopeRadians() const { return float(m_maxSlope) * QXMath::kDegreesToRadians; }

bool QRNGrass::SetPositionRange(float range) {
  // Written as a negated range test so that a NaN is refused as well: every comparison with it is
  // false. The other float setters use the same form.
  if (!(range >= 0.0f && range <= 512.0f)) return false;
  m_positionRange = range;
  return true;
}

bool QRNGrass::SetHeightRange(float range) {
  if (!(range >= 0.0f && range <= 1.0f)) return false;
  m_heightRange = range;
  return true;
}

bool QRNGrass::SetColorRange(float range) {
  if (!(range >= 0.0f && range <= 1.0f)) return false;
  m_colorRange = range;
  return true;
}

bool QRNGrass::SetWavePeriod(float period) {
  if (!(period > 0.0f)) return false;
  m_wavePeriod = period;
  return true;
}

// The bound is tested before the table is read, since SetWaterMode and ReadBlock accept any 32-bit
// value. The text belongs to the static table and must not be freed.
const char* QRNGrass::GetWaterModeText(uint32_t mode) {
  return mode < kWaterModeCount ? kGrassWaterModeNames[mode] : nullptr;
}

void QRNGrass::GetWaterModeName(uint32_t mode, QXString& out) {
  const char* name = GetWaterModeText(mode);
  out.Format("%s", name != nullptr ? name : "");
}
