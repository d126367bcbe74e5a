#pragma once
// MultiBoundMarkerData: the size of a multibound or room marker reference
// (references of the built-in statics "MultiBoundMarker" and "RoomMarker"):
// three half-extents, (100, 100, 100) by default. Owned by ExtraMultiBoundData
// and saved as XMBO (three floats) only when it differs from the default, so
// a marker of default size carries no extra at all. Also builds the marker's
// editor 3D and the culling objects (multibound, room) of a marker reference.
// UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Win32/Win32.h"
#include "QXSystem/QXPointerHandle.h"

class NiNode;
class QRNFile;
class QRNObjectREFR;
class QXMultiBound;
class QXMultiBoundRoom;
class MultiBoundMarkerData;

// The editor's code of the marker data's "Bound Data" page; an empty slot
// shows nothing and handles no message. UI thread only.
struct MultiBoundMarkerDialogFunctions {
  void (*m_load)(const MultiBoundMarkerData* data, HWND window) = nullptr;
  bool (*m_handleMessage)(MultiBoundMarkerData* data, HWND window, uint32_t message, WPARAM wParam,
                          LPARAM lParam) = nullptr;
};

class MultiBoundMarkerData {
 public:
  static constexpr float kDefaultHalfExtent = 100.0f;
  // Memory context of the marker operations.
  static constexpr int kMemoryContext = 103;
  // The "Bound Data" page of the reference dialog (template 3284) and its edit fields.
  static constexpr int kDialogTemplate = 3284;
  static constexpr int kHalfExtentXField = 2481;
  static constexpr int kHalfExtentYField = 2482;
  static constexpr int kHalfExtentZField = 2483;
  // Sent to the page's window after a half-extent changed.
  static constexpr UINT kChangedMessage = WM_USER + 10;
  // Rotation angles (radians) below this magnitude on all axes keep a marker's box axis-aligned.
  static constexpr float kAxisAlignedAngle = 0.01f;

  MultiBoundMarkerData() = default;
  MultiBoundMarkerData(const MultiBoundMarkerData&) = delete;
  MultiBoundMarkerData& operator=(const MultiBoundMarkerData&) = delete;

  // When the current sub-record is XMBO: its 12 bytes become the half-extents
  // (reversed when the file needs it); true. Any other sub-record: false,
  // nothing read. A short XMBO leaves the values it does not hold unchanged.
  bool Load(QRNFile* file);
  // Writes XMBO (reversed in the byte-swapped save mode) unless all three
  // half-extents equal the default exactly.
  void Save() const;
  // True when other is missing or a half-extent differs.
  bool IsNotEqual(const MultiBoundMarkerData* other) const;
  void CopyFrom(const MultiBoundMarkerData& other) { m_halfExtents = other.m_halfExtents; }

  const NiPoint3& GetHalfExtents() const { return m_halfExtents; }
  void SetHalfExtents(const NiPoint3& halfExtents) { m_halfExtents = halfExtents; }
  bool IsDefault() const;
  static NiPoint3 GetDefaultHalfExtents() { return {kDefaultHalfExtent, kDefaultHalfExtent, kDefaultHalfExtent}; }

  // ---- the marker reference ----
  // True when the reference's base object is "MultiBoundMarker" or "RoomMarker".
  static bool IsMultiBoundMarker(const QRNObjectREFR* reference);
  // The half-extents of a marker reference's ExtraMultiBoundData; the default
  // for a reference without one (or that is not a marker, or has no list).
  static NiPoint3 GetMultiBoundHalfExtents(QRNObjectREFR* reference);

  // The marker's editor 3D: a fade node named "MultiBoundMarker" holding a green,
  // half-transparent box twice the half-extents in size (the default ones for
  // null). The caller owns the node (no count held).
  static NiNode* Create3D(const NiPoint3* halfExtents);

  // What the render window tells of its selection: false when it is empty;
  // else the centre of the selection's bounding box and its half-sizes.
  using SelectionBoxFunction = bool (*)(NiPoint3& centre, NiPoint3& halfSizes);
  // The render window installs it (null uninstalls).
  static void SetSelectionBoxFunction(SelectionBoxFunction function);
  // A new "MultiBoundMarker" reference around the render window's selection:
  // placed at the box centre, counted once for the caller and given a handle,
  // with the box's half-sizes as its multibound data. out is the invalid
  // handle (and nothing is made) for an empty selection, a box flat on an
  // axis, or a reference without an extra-data list. The caller places it in
  // a cell and releases the count.
  static void CreateFromSelection(QXPointerHandle<QRNObjectREFR>& out);

  // A new multibound (caller owns it) whose shape is the marker's box: an
  // axis-aligned box at the reference's position when every rotation angle is
  // below 0.01 in magnitude, else an oriented box carried by the reference's
  // position and rotation. Null when the handle does not resolve.
  static QXMultiBound* CreateMultiBound(const QXPointerHandle<QRNObjectREFR>& marker);
  // A new room (caller owns it) whose multibound holds the same shape. Null
  // when the handle does not resolve.
  static QXMultiBoundRoom* CreateMultiBoundRoom(const QXPointerHandle<QRNObjectREFR>& marker);

  // ---- the "Bound Data" page ----
  // The three half-extents into fields 2481 to 2483 with 2 decimals.
  void LoadDialog(HWND window) const;
  // EN_KILLFOCUS of field 2481, 2482 or 2483 reads its number into the
  // matching half-extent and sends kChangedMessage to window. Always false
  // (the dialog goes on with the message).
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam);

  // The editor's code of the page calls above, installed once at start-up.
  using DialogFunctions = MultiBoundMarkerDialogFunctions;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  NiPoint3 m_halfExtents = GetDefaultHalfExtents();
};
