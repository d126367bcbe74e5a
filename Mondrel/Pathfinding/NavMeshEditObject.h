#pragma once
// NavMeshEditObject: one element of a NavMesh form (a vertex, an edge or a
// triangle) as the render window's navmesh module picks, selects and edits
// it: its navmesh (counted) and, in the kinds, its element index, its
// selection state, its highlight drawing, and plain links to its neighbours.
// The working set (EditorNavMesh) creates, owns and deletes the objects and
// unlinks a deleted one from every neighbour that survives it. Kind tests
// walk the NiRTTI records. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXTSmartPointer.h"

class NavMesh;
class NavMeshEditObject;

// A deletion set: object pointers without duplicates (not owned).
using NavMeshEditObjectSet = QXTArray<NavMeshEditObject*>;

class NavMeshEditObject {
 public:
  static const NiRTTI ms_RTTI;

  // Selection states.
  static constexpr int32_t kStateNormal = 0;
  static constexpr int32_t kStateHovered = 1;
  static constexpr int32_t kStateSelected = 2;
  static constexpr int32_t kStateSelectedHovered = 3;
  static constexpr int32_t kStateDeleted = -1;

  explicit NavMeshEditObject(NavMesh* navMesh);
  // Detaches the drawing from its parent node and releases it; releases the navmesh.
  virtual ~NavMeshEditObject();
  NavMeshEditObject(const NavMeshEditObject&) = delete;
  NavMeshEditObject& operator=(const NavMeshEditObject&) = delete;

  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }
  virtual void Reset() {}
  // Redraws the object in the colour of its state (nothing once deleted).
  virtual void Refresh() = 0;
  // The four state changes; each redraws the object when it has a drawing.
  virtual void SetHover();
  virtual void ClearHover();
  virtual void Select();
  virtual void Deselect();
  // Adds the object and what depends on it to a deletion set (nothing when present).
  virtual void AddToSet(NavMeshEditObjectSet& set) = 0;
  // A neighbour in the set (source) offers this object to it.
  virtual void OfferToSet(NavMeshEditObject* source, NavMeshEditObjectSet& set) = 0;
  // Marks the object deleted and makes its neighbours outside the set forget it (none with a null set).
  virtual void Unlink(const NavMeshEditObjectSet* set, bool refresh) = 0;
  virtual void RemoveReference(NavMeshEditObject* object, bool refresh) = 0;
  // The text the navmesh module shows for the picked object, within size characters.
  virtual void GetDebugText(char* buffer, uint32_t size) const = 0;

  // Whether the object is of the kind (its record or one derived from it).
  bool IsKindOf(const NiRTTI& rtti) const { return GetRTTI()->IsKindOf(&rtti); }
  static bool IsInSet(const NavMeshEditObjectSet& set, const NavMeshEditObject* object);

  // The navmesh; reading it of an object without one reports the pointer assertion.
  NavMesh* GetNavMesh() const;
  void SetNavMesh(NavMesh* navMesh);
  int32_t GetState() const { return m_state; }
  void SetState(int32_t state) { m_state = state; }
  NiAVObject* GetDrawing() const { return m_drawing; }
  void SetDrawing(NiAVObject* drawing) { m_drawing = drawing; }

 protected:
  // Removes the first entry that is object from a list of neighbours.
  template <class T>
  static void RemoveFirstOf(QXTArray<T*>& list, const NavMeshEditObject* object) {
    for (uint32_t i = 0; i < list.GetSize(); ++i) {
      if (static_cast<const NavMeshEditObject*>(list[i]) == object) {
        list.RemoveRange(i, 1);
        return;
      }
    }
  }
  // Unlink's first step: out of the module's selection unless the state is
  // 0 (the module finds the object by its drawing), then deleted.
  void LeaveSelection();
  // The state changed to state: a redraw, and with updateScene the render window's scene graph.
  void ChangeState(int32_t state, bool updateScene);

 private:
  NiPointer<NiAVObject> m_drawing;
  QXTSmartPointer<NavMesh> m_navMesh;
  int32_t m_state = kStateNormal;
};
