/*
 * Holds the table of reverb presets and moves one set of reverb values between memory and its
 * record. Load walks the record's sub-records and fills m_data from DATA, and SaveData writes the
 * same 14 bytes back at the same offsets, so the two must change together. CopyForm and
 * IsDifferentForm treat m_data as one block beside the components shared by all forms. The preset
 * table is constant data that nothing here applies to a form.
 */
#include "QRNShared/QRNForms/Gameplay/VLTReverbParameters.h"

#include <algorithm>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

// Fills a Data by position, so the argument order has to follow the member order of Data.
// Neighbouring members share a type, and two swapped values would still compile. The
// high-frequency reference is 5000 for every preset and the last byte 0. "Generic", for example,
// gets a decay of 1500, which GetDecayTime answers as 1.5.
constexpr VLTReverbParameters::Data MakePreset(uint16_t decay, int8_t room, int8_t roomHF, int8_t reflections,
                                           int8_t reverbAmp, uint8_t decayHF, uint8_t reflectDelay,
                                           uint8_t reverbDelay, uint8_t diffusion, uint8_t density) {
  return VLTReverbParameters::Data{decay,       5000,        room,      roomHF,  reflections, reverbAmp, decayHF,
                                   reflectDelay, reverbDelay, diffusion, density, 0};
}

}  // namespace

// clang-format off
const std::array<VLTReverbParameters::Preset, VLTReverbParameters::kPresetCount> VLTReverbParameters::kPresets = {{
    {"Default",          MakePreset(1000, -100,   0, -100, -100,  50,   2,   3, 100, 100)},
    {"Generic",          MakePreset(1500,  -10,  -1,  -26,    2,  83,   1,   3, 100, 100)},
    {"Padded Cell",      MakePreset( 170,  -10, -60,  -12,    2,  10,   0,   0, 100, 100)},
    {"Room",             MakePreset( 400,  -10, -45,  -16,    0,  83,   0,   0, 100, 100)},
    {"Bathroom",         MakePreset(1500,  -10, -12,   -3,   10,  54,   0,   1, 100,  60)},
    {"Livingroom",       MakePreset( 500,  -10, -60,  -14,  -11,  10,   1,   1, 100, 100)},
    {"Stoneroom",        MakePreset(2310,  -10,  -3,   -7,    1,  64,  12,  15, 100, 100)},
    {"Auditorium",       MakePreset(4320,  -10,  -5,   -8,   -3,  59,  20,  25, 100, 100)},
    {"Concert Hall",     MakePreset(3920,  -10,  -5,  -12,    0,  70,  20,  25, 100, 100)},
    {"Cave",             MakePreset(2910,  -10,   0,   -6,   -3, 130,  15,  18, 100, 100)},
    {"Arena",            MakePreset(7240,  -10,  -7,  -12,    0,  33,  20,  25, 100, 100)},
    {"Hangar",           MakePreset(1005,  -10, -10,   -6,    2,  23,  20,  25, 100, 100)},
    {"Carpeted Hallway", MakePreset(  30,  -10, -40,  -18,  -16,  10,   0,  25, 100, 100)},
    {"Hallway",          MakePreset(1490,  -10,  -3,  -12,    4,  59,   7,  10, 100, 100)},
    {"Stone Corridor",   MakePreset(2700,  -10,  -2,  -12,    4,  79,  13,  18, 100, 100)},
    {"Alley",            MakePreset(1490,  -10,  -3,  -12,    0,  86,   7,  10, 100, 100)},
    {"Forest",           MakePreset(1490,  -10, -33,  -25,   -6,  54, 162,  80,  79, 100)},
    {"City",             MakePreset(1490,  -10,  -8,  -23,  -22,  67,   7,  10,  50, 100)},
    {"Mountains",        MakePreset(1490,  -10, -25,  -27,  -20,  21, 250, 250,  27, 100)},
    {"Quarry",           MakePreset(1490,  -10, -10, -100,    5,  83,  61,  25, 100, 100)},
    {"Plain",            MakePreset(1490,  -10, -20,  -25,  -25,  50, 179, 250,  21, 100)},
    {"Parking Lot",      MakePreset(1650,  -10,   0,  -14,  -11, 150,   8,  10, 100, 100)},
    {"Sewer Pipe",       MakePreset(2810,  -10, -10,    4,    6,  14,  14,  20,  80,  60)},
    {"Underwater",       MakePreset(1490,  -10, -40,   -4,   17,  10,   7,  10, 100, 100)},
}};
// clang-format on

VLTReverbParameters::VLTReverbParameters() {
  SetFormType(kFormTypeREVB);
  InitFormData();
}

// Data{} takes the member initializers in the header, so a decay of 1250 and a reference of 800
// come from there. Editor ID, bounds and scripts are left alone.
void VLTReverbParameters::InitFormData() { m_data = Data{}; }

// A null file or another record type is refused before anything changes. Later failures are
// different: when no usable DATA turns up, the header, editor ID, scripts and bounds have already
// been read, and m_data keeps its earlier values.
bool VLTReverbParameters::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeREVB) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  bool readData = false;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A chunk without data counts as size 0, so the one size test below also covers the null
    // pointer.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kDATA && size >= kDataSize) {
      // The clamp comes after the byte swap, since only the swapped number means anything: 50
      // becomes 100 and 60000 becomes 20000. The single bytes below need no swap and are taken
      // unclamped.
      m_data.m_decayTime = std::clamp<uint16_t>(QRNRecordBuffer::GetUInt16(data, swapped), 100, 20000);
      m_data.m_hfReference = std::clamp<uint16_t>(QRNRecordBuffer::GetUInt16(data + 2, swapped), 20, 20000);
      // The cast restores the sign of the stored byte: 0xF6 (246) becomes -10.
      m_data.m_roomFilter = int8_t(data[4]);
      m_data.m_roomHFFilter = int8_t(data[5]);
      m_data.m_reflections = int8_t(data[6]);
      m_data.m_reverbAmp = int8_t(data[7]);
      m_data.m_decayHFRatio = data[8];
      m_data.m_reflectDelay = data[9];
      m_data.m_reverbDelay = data[10];
      m_data.m_diffusion = data[11];
      m_data.m_density = data[12];
      // Kept so that a loaded record is saved with the same last byte.
      m_data.m_unused = data[13];
      // Set only by a DATA of at least 14 bytes. A shorter one is passed over, and with several
      // the last one wins.
      readData = true;
    }
  }
  return readData;
}

void VLTReverbParameters::SaveData() {
  BeginRecord();
  // Built byte by byte instead of copying the struct, so the two 16-bit values can be swapped for
  // the target file and the layout doesn't depend on the compiler.
  uint8_t bytes[kDataSize];
  const bool swapped = IsByteSwappedSave();
  QRNRecordBuffer::PutUInt16(bytes, m_data.m_decayTime, swapped);
  QRNRecordBuffer::PutUInt16(bytes + 2, m_data.m_hfReference, swapped);
  bytes[4] = uint8_t(m_data.m_roomFilter);
  bytes[5] = uint8_t(m_data.m_roomHFFilter);
  bytes[6] = uint8_t(m_data.m_reflections);
  bytes[7] = uint8_t(m_data.m_reverbAmp);
  bytes[8] = m_data.m_decayHFRatio;
  bytes[9] = m_data.m_reflectDelay;
  bytes[10] = m_data.m_reverbDelay;
  bytes[11] = m_data.m_diffusion;
  bytes[12] = m_data.m_density;
  bytes[13] = m_data.m_unused;
  AddChunk(kDATA, bytes, kDataSize);
  EndRecord();
}

// Null, a form of another class and the form itself all leave this one unchanged.
void VLTReverbParameters::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTReverbParameters*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_data = other->m_data;
}

bool VLTReverbParameters::IsDifferentForm(QRNForm* other) {
  auto* reverb = dynamic_cast<VLTReverbParameters*>(other);
  if (reverb == nullptr || CompareComponents(reverb)) return true;
  // The defaulted comparison covers every member, m_unused included, so a difference in that byte
  // alone makes the forms differ.
  return !(m_data == reverb->m_data);
}
