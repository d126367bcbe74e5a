#pragma once
// UndoStack: the one undo history of what the user does in the render
// window: deleting, creating and moving references, and changing the
// landscape's heights, vertex colours and textures. The history is a list of
// snapshot records after a permanent empty head, with a current record;
// undo steps back and applies the older snapshots, redo steps forward and
// applies the newer ones. Form edits in dialogs are kept out of it.
// Made in the second half of start-up, cleared when the editor state is
// reset, deleted when the main window closes. UI thread only.
//
// Groups: one call that records references adds one record per reference
// (index 0 to n-1, group size n). A transform is recorded twice, before and
// after the operation: two consecutive groups of n records for the same
// references in the same order. A land change is likewise recorded twice,
// as two single records.

#include <cstdint>
#include <memory>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace UndoStackSettings {
// The most records the history keeps (default 10000) and how many fewer it
// keeps after it was trimmed (default 2000; more than the maximum becomes half of it).
extern SettingT<INISettingCollection> uMaxUndoCount;
extern SettingT<INISettingCollection> uUndoClearBuffer;
}  // namespace UndoStackSettings

// Record kinds.
enum UndoKind : uint32_t {
  kUndoReferencesDeleted = 1,
  kUndoReferencesCreated = 2,
  kUndoReferenceTransform = 3,
  kUndoLandHeights = 4,
  kUndoLandColours = 5,
  kUndoLandTextures = 6,
};

// One snapshot, all zero when created.
struct UndoRecord {
  int32_t index = 0;        // position within its group, from 0
  uint32_t groupSize = 0;   // records of the group (1 for land records)
  uint32_t reference = 0;   // handle of the reference (reference kinds)
  uint32_t kind = 0;        // UndoKind
  float angle[3] = {};      // radians
  float position[3] = {};   // world units
  float scale = 0.0f;       // factor (the stored percent / 100)
  float landPoint[3] = {};  // centre of a land change, world units
  int32_t landRadius = 0;   // half-size of the changed square, in land vertices
  std::unique_ptr<float[]> heights;                          // (2r+1)^2, x outer, y inner
  std::unique_ptr<QRNObjectLAND::VertexValue[]> colours;     // (2r+1)^2, same order
  std::unique_ptr<QRNLandTextureSnapshot> textures;
  uint32_t portalConnections[2] = {};  // handles of the portal's two sides (extra data 115)
  uint32_t occlusionLinks[4] = {};     // the occlusion-plane neighbours (extra data 114)
  float primitiveBounds[3] = {};       // the primitive's bounds (extra data 103)
  float lightValues[2] = {};           // the light data's second and first value (extra data 145)
  UndoRecord* next = nullptr;
  UndoRecord* previous = nullptr;
};

// What the landscape edit module passes in. Null arrays are sampled from the
// land by the record itself; arrays given pass to the record.
struct LandChange {
  float point[3] = {};
  int32_t radius = 0;  // land vertices
  std::unique_ptr<float[]> heights;
  std::unique_ptr<QRNObjectLAND::VertexValue[]> colours;
  std::unique_ptr<QRNLandTextureSnapshot> textures;
};

class UndoStack {
 public:
  UndoStack();
  ~UndoStack();
  UndoStack(const UndoStack&) = delete;
  UndoStack& operator=(const UndoStack&) = delete;

  // The editor's history: made by Create (second half of start-up), gone
  // after Destroy (main window close); null outside that time.
  static UndoStack* Get();
  static void Create();
  static void Destroy();

  // Records every live reference of the list (kind 1, 2 or 3), takes the
  // references whose editor flag bit 0 is set out of the list (clearing the
  // bit), then trims. The number of records the trim freed.
  uint32_t AddReferenceChange(uint32_t kind, VLTRenderWindowSelection& list);
  // Records one land change (kind 4, 5 or 6), then trims; a null change, or
  // one of a radius above 256 vertices, is reported (DEFAULT warning) and
  // nothing recorded.
  void AddLandChange(uint32_t kind, LandChange* change);
  // Steps back over one group (nothing at the head) / forward over the next
  // group (nothing at the last record) and applies its snapshots.
  void Undo();
  void Redo();
  // Frees every record after the head; the history stands at the head.
  void Clear();
  // Frees the record and every later one; the head frees all after it.
  void DiscardFrom(UndoRecord* record);
  // Applies the limits: beyond the maximum, the oldest whole groups go until
  // the count is the maximum less the clear buffer. The records freed.
  uint32_t Trim();

  uint32_t GetCount() const { return m_count; }
  bool CanUndo() const { return m_current != m_head; }
  bool CanRedo() const { return m_current->next != nullptr; }
  const UndoRecord* GetHead() const { return m_head; }
  const UndoRecord* GetCurrent() const { return m_current; }

 private:
  // Links a new record after the current one (discarding the redo chain first).
  void Link(UndoRecord* record);
  // Frees the record after the head (with its arrays).
  void FreeOldest();
  // The record steps before / after record, or null when the walk would pass the head or the last record.
  UndoRecord* Back(UndoRecord* record, uint32_t steps) const;
  static UndoRecord* Forward(UndoRecord* record, uint32_t steps);
  // The records of a whole group, or of a before-and-after pair, starting at record.
  static uint32_t UnitSize(const UndoRecord* record);
  // Whether snapshot is record's transform counterpart (same kind, reference, index and group size).
  static bool IsCounterpart(const UndoRecord* record, const UndoRecord* snapshot);
  // Writes a land record's heights, colours or textures back into the lands.
  static void RestoreLand(const UndoRecord& record);
  static void ApplyTransform(const UndoRecord& snapshot);
  // A reference comes back (withLinkedDoor: its loaded teleport door is attached again too) or goes again.
  static void RestoreReference(uint32_t handle, bool withLinkedDoor);
  static void RemoveReference(uint32_t handle, bool withLinkedDoor);
  static void EndInteraction();
  static void RefreshViews();

  UndoRecord* m_head;
  UndoRecord* m_current;
  uint32_t m_count = 0;
};
