#pragma once
// MapMarkerData: the payload of a map marker reference (ExtraMapMarker): its
// name (a full-name component), its flags and its type. Saved after an empty
// XMRK as FNAM (1 byte flags), FULL (the name) and TNAM (u16 type).
// UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/QRNFullName.h"

class QRNFile;
class MapMarkerData;

// The editor's code of the map marker page of the reference dialog; an empty
// slot shows, reads and enables nothing and handles no message. UI thread only.
struct MapMarkerDialogFunctions {
  void (*m_load)(MapMarkerData* data, HWND window) = nullptr;
  bool (*m_handleMessage)(MapMarkerData* data, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                          INT_PTR* result) = nullptr;
  void (*m_save)(MapMarkerData* data, HWND window) = nullptr;
  void (*m_enable)(MapMarkerData* data, HWND window, bool enable) = nullptr;
};

class MapMarkerData {
 public:
  static constexpr uint8_t kFlagVisible = 0x1;
  static constexpr uint8_t kFlagCanTravelTo = 0x2;
  static constexpr uint8_t kFlagHiddenFromShowAll = 0x4;
  static constexpr uint16_t kTypeCount = 53;
  // Dialog controls of the reference dialog's map marker page.
  static constexpr int kTypeCombo = 5630;
  static constexpr int kVisibleBox = 2154;
  static constexpr int kTravelBox = 1026;
  static constexpr int kHiddenBox = 1006;
  static constexpr int kNameField = 1060;

  MapMarkerData();
  ~MapMarkerData();
  MapMarkerData(const MapMarkerData&) = delete;
  MapMarkerData& operator=(const MapMarkerData&) = delete;

  // The current sub-record must be XMRK: then an optional FNAM, FULL and
  // TNAM in that order. False, keeping what was read, at the first
  // sub-record out of that order or at the end of the record; the file is
  // left at the last sub-record read.
  bool Load(QRNFile* file);
  // FNAM, FULL and TNAM (the caller has written the empty XMRK).
  void Save() const;
  // Name, flags and type; the flags as loaded are not copied.
  void CopyFrom(const MapMarkerData& other);
  bool IsNotEqual(const MapMarkerData& other) const;

  // The type's name; null above 52.
  static const char* GetTypeName(uint32_t index);
  const char* GetName() const;
  void SetName(const char* text);
  bool IsVisible() const { return (m_flags & kFlagVisible) != 0; }
  void SetVisible(bool visible) { SetFlag(kFlagVisible, visible); }
  bool CanTravelTo() const { return (m_flags & kFlagCanTravelTo) != 0; }
  void SetCanTravelTo(bool travel) { SetFlag(kFlagCanTravelTo, travel); }
  uint16_t GetType() const { return m_type; }
  void SetType(uint16_t type) { m_type = type; }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlags(uint8_t flags) { m_flags = flags; }
  uint8_t GetLoadedFlags() const { return m_loadedFlags; }
  QRNFullName& GetFullName() { return m_name; }

  // ---- the map marker page of the reference dialog ----
  void LoadDialog(HWND window);
  // Check boxes 2154 and 1026 and the type combo box; true when handled.
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
  void SaveDialog(HWND window);
  // Enables or disables the name field, the type combo box and boxes 2154 and 1026.
  void EnableDialog(HWND window, bool enable);

  // The editor's code of the page calls above, installed once at start-up.
  using DialogFunctions = MapMarkerDialogFunctions;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  void SetFlag(uint8_t bit, bool set) { m_flags = set ? uint8_t(m_flags | bit) : uint8_t(m_flags & ~bit); }

  QRNFullName m_name;
  uint8_t m_flags = 0;
  uint8_t m_loadedFlags = 0;
  uint16_t m_type = 0;
};
