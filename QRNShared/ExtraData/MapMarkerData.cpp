#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include "Platform/Win32/Win32.h"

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

bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
}  // namespace

MapMarkerData::MapMarkerData() { m_name.InitComponent(); }

MapMarkerData::~MapMarkerData() { m_name.SetFullName(nullptr); }

bool MapMarkerData::Load(QRNFile* file) {
  // Each step looks ahead first: a sub-record out of order stays current for
  // the reference's own loader instead of being swallowed.
  if (file == nullptr || file->GetChunkType() != kXMRK) {
    return false;
  }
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
  file->NextChunk();
  m_name.LoadFullName(file);
  if (file->PeekNextChunkType() != kTNAM) {
    return false;
  }
  file->NextChunk();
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

bool MapMarkerData::IsNotEqual(const MapMarkerData& other) const {
  return const_cast<QRNFullName&>(m_name).CompareComponent(const_cast<QRNFullName*>(&other.m_name)) ||
         m_flags != other.m_flags || m_type != other.m_type;
}

const char* MapMarkerData::GetTypeName(uint32_t index) { return index < kTypeCount ? kTypeNames[index] : nullptr; }

const char* MapMarkerData::GetName() const { return m_name.GetFullName(); }

void MapMarkerData::SetName(const char* text) { m_name.SetFullName(text); }

void MapMarkerData::LoadDialog(HWND window) {
  m_name.LoadDialog(window);
  HWND combo = GetDlgItem(window, kTypeCombo);
  if (combo != nullptr) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < kTypeCount; ++i) {
      const LRESULT row = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kTypeNames[i]));
      SendMessageA(combo, CB_SETITEMDATA, WPARAM(row), LPARAM(i));
      if (i == m_type) {
        SendMessageA(combo, CB_SETCURSEL, WPARAM(row), 0);
      }
    }
  }
  if (CanTravelTo()) {
    SetVisible(true);
    if (HWND visible = GetDlgItem(window, kVisibleBox)) EnableWindow(visible, FALSE);
  }
  CheckDlgButton(window, kVisibleBox, IsVisible() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kTravelBox, CanTravelTo() ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kHiddenBox, (m_flags & kFlagHiddenFromShowAll) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

bool MapMarkerData::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                        INT_PTR* result) {
  if (m_name.HandleComponentDialogMessage(window, message, wParam, lParam, result)) {
    return true;
  }
  if (message != WM_COMMAND) {
    return false;
  }
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && id == kVisibleBox) {
    SetVisible(IsChecked(window, kVisibleBox));
    return true;
  }
  if (code == BN_CLICKED && id == kTravelBox) {
    SetCanTravelTo(IsChecked(window, kTravelBox));
    HWND visible = GetDlgItem(window, kVisibleBox);
    if (CanTravelTo()) {
      SetVisible(true);
      CheckDlgButton(window, kVisibleBox, BST_CHECKED);
      if (visible != nullptr) EnableWindow(visible, FALSE);
    } else if (visible != nullptr) {
      EnableWindow(visible, TRUE);
    }
    return true;
  }
  if (code == CBN_SELCHANGE && id == kTypeCombo) {
    HWND combo = GetDlgItem(window, kTypeCombo);
    const LRESULT row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (row >= 0) {
      m_type = uint16_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(row), 0) & 0xFF);
    }
    return true;
  }
  return false;
}

void MapMarkerData::SaveDialog(HWND window) {
  m_name.GetComponentDialog(window);
  if (HWND combo = GetDlgItem(window, kTypeCombo)) {
    const LRESULT row = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (row >= 0) {
      m_type = uint16_t(SendMessageA(combo, CB_GETITEMDATA, WPARAM(row), 0) & 0xFF);
    }
  }
  SetVisible(IsChecked(window, kVisibleBox));
  SetCanTravelTo(IsChecked(window, kTravelBox));
  SetFlag(kFlagHiddenFromShowAll, IsChecked(window, kHiddenBox));
}

void MapMarkerData::EnableDialog(HWND window, bool enable) {
  for (int id : {kNameField, kTypeCombo, kVisibleBox, kTravelBox}) {
    if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
  }
}
