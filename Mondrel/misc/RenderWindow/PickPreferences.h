#pragma once
// PickPreferences: which references a pick in the render window may return.
// Eight categories of references can each be excluded from picking, or be
// made the only categories that can be picked. Held for the run, not saved.
// UI thread only.

#include <cstdint>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;

class PickPreferences {
 public:
  enum Category : int32_t {
    kNone = -1,
    kWater = 0,
    kMarkers,
    kStatics,
    kTrees,
    kActors,
    kPortals,
    kActivators,
    kFurniture,
    kCategoryCount
  };
  enum Mode : uint8_t { kNormal = 0, kExcluded = 1, kPickOnly = 2 };

  // The category of a reference by its base: the "PortalMarker" static, a
  // marker, then the base's form type; kNone when none matches.
  static Category GetCategory(const QRNObjectREFR* reference);
  static Mode GetMode(Category category);
  static void SetMode(Category category, Mode mode);
  // Every category back to normal.
  static void Reset();
  // False for a stale handle, an excluded category, or (while some category
  // is pick-only) a reference outside the pick-only categories.
  static bool CanPickReference(const QXPointerHandle<QRNObjectREFR>& handle);
  // The index of the first hit from start that belongs to a pickable
  // reference (or to no reference, when acceptOthers), else -1.
  static int32_t FirstPickableHit(const NiPick::Results& results, uint32_t start, bool acceptOthers);
  // Shows the modes in the picking preferences window when it is open, and
  // presses the main toolbar's portal button exactly while the portals are
  // pick-only. Call after every change of a mode.
  static void RefreshDialog();
};
