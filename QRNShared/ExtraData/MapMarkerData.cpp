/*
 * Reads, writes, copies and compares the payload of a map marker, and passes the dialog page's
 * calls on to installed functions. Load and Save work on the same sequence of sub-records, so a
 * change to the order in one needs the same change in the other. The flags are held twice: the
 * working copy is what gets saved, copied and compared, while the loaded copy is set only by Load.
 * The dialog functions are shared by all markers, and each call checks its own slot first.
 */
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

// Indices 7, 8, 16-18, 22, 31, 32 and 35-52 name places and peoples of Vardel;
// 35-52 are the castle and the capitol of each of nine cities.
constexpr const char* kTypeNames[MapMarkerData::kTypeCount] = {
    "None",           "City",          "Town",          "Settlement",       "Cave",
    "Camp",           "Fort",          "Barrow Ruin",   "Drowned Ruin",     "Shipwreck",
    "Grove",          "Landmark",      "Dragon Lair",   "Farm",             "Wood Mill",
    "Mine",           "Warden Camp",   "Freeholder Camp", "Runestone",      "Wheat Mill",
    "Smelter",        "Stable",        "Conclave Tower", "Clearing",        "Pass",
    "Altar",          "Rock",          "Lighthouse",    "Orc Stronghold",   "Giant Camp",
    "Shack",          "Deepfolk Tower", "Deepfolk Dwelling", "Docks",       "Shrine",
    "Tarnwick Castle", "Tarnwick Capitol", "Hollowmere Castle", "Hollowmere Capitol",
    "Ashford Castle", "Ashford Capitol", "Greyhaven Castle", "Greyhaven Capitol",
    "Duskwall Castle", "Duskwall Capitol", "Stonebridge Castle", "Stonebridge Capitol",
    "Rimecrest Castle", "Rimecrest Capitol", "Marrowdale Castle", "Marrowdale Capitol",
    "Brackenford Castle", "Brackenford Capitol",
};
}  // namespace

MapMarkerData::MapMarkerData() { m_name.InitComponent(); }

MapMarkerData::~MapMarkerData() { m_name.SetFullName(nullptr); }

bool MapMarkerData::Load(QRNFile* file) {
  // Each step looks ahead first: a sub-record out of order stays current for
  // the reference's own loader instead of being swallowed.
  if (file == nullptr || file->GetChunkType() != kXMRK) {
    return false;
  }
  // FNAM is optional: without it both flag fields keep the values they had, while an FNAM of zero
  // length sets both to 0.
  if (file->PeekNextChunkType() == kFNAM) {
    file->NextChunk();
    uint8_t flags = 0;
    if (file->GetChunkSize() >= 1) {
      flags = file->GetChunkPointer()[0];
    }
    m_flags = flags;
    m_loadedFlags = flags;
  }
  if (file->PeekNextChunkType() != kFULL) {
    return false;
  }
  // From here on the name is replaced even if TNAM turns out to be missing and the load returns
  // false.
  file->NextChunk();
  m_name.LoadFullName(file);
  if (file->PeekNextChunkType() != kTNAM) {
    return false;
  }
  file->NextChunk();
  // A TNAM shorter than two bytes gives type 0, "None", and the load still succeeds. The number is
  // stored without a range check, so a type of 60 is kept as read.
  uint16_t type = 0;
  if (file->GetChunkSize() >= 2) {
    file->ReadUInt16(&type);
  }
  m_type = type;
  return true;
}

void MapMarkerData::Save() const {
  QRNForm::AddChunk(kFNAM, &m_flags, 1);
  // FULL is written even for an empty name: the loader expects it before TNAM.
  m_name.GetName().Save(kFULL, true, false);
  QRNForm::AddShortChunk(kTNAM, m_type, false);
}

void MapMarkerData::CopyFrom(const MapMarkerData& other) {
  m_name.CopyComponent(const_cast<QRNFullName*>(&other.m_name));
  m_flags = other.m_flags;
  m_type = other.m_type;
}

// The casts are there because the name component's functions take non-const arguments. A
// difference in the loaded flags alone does not count.
bool MapMarkerData::IsNotEqual(const MapMarkerData& other) const {
  return const_cast<QRNFullName&>(m_name).CompareComponent(const_cast<QRNFullName*>(&other.m_name)) ||
         m_flags != other.m_flags || m_type != other.m_type;
}

// Index 52 gives the last name and 53 gives null, so a caller that passes a stored type must be
// ready for null.
const char* MapMarkerData::GetTypeName(uint32_t index) { return index < kTypeCount ? kTypeNames[index] : nullptr; }

const char* MapMarkerData::GetName() const { return m_name.GetFullName(); }

void MapMarkerData::SetName(const char* text) { m_name.SetFullName(text); }

void MapMarkerData::LoadDialog(HWND window) {
  if (s_dialogFunctions.m_load != nullptr) s_dialogFunctions.m_load(this, window);
}

// Without an installed handler this returns false and leaves result untouched.
bool MapMarkerData::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                        INT_PTR* result) {
  return s_dialogFunctions.m_handleMessage != nullptr &&
         s_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam, result);
}

void MapMarkerData::SaveDialog(HWND window) {
  if (s_dialogFunctions.m_save != nullptr) s_dialogFunctions.m_save(this, window);
}

void MapMarkerData::EnableDialog(HWND window, bool enable) {
  if (s_dialogFunctions.m_enable != nullptr) s_dialogFunctions.m_enable(this, window, enable);
}
