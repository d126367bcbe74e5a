#pragma once
// NiCullingProcess: one culling pass over a scene graph for a camera. The
// pass computes the camera's six world planes and walks the scene: each
// object not app-culled comes to ProcessObject, which tests its world bound
// against the active planes and, when visible, calls the object's OnVisible
// (nodes cull their children with the process, geometry is appended). Planes
// an object lies wholly inside are dropped for its subtree and restored after.
// Used by one thread at a time.

#include <cstdint>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiFrustum.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Gamebryo/NiRefObject.h"

class NiAVObject;
class NiCamera;
class NiGeometry;
class NiVisibleArray;

class NiCullingProcess : public NiRefObject, public NiMemObject {
 public:
  static const NiRTTI ms_RTTI;
  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }

  // Flag bits of the scene objects that the pass reads and writes.
  static constexpr uint32_t ALWAYS_DRAW_FLAG = 0x800;           // never test the bound
  static constexpr uint32_t PRECOMPUTED_FLAG = 0x1000;          // visibility decided elsewhere
  static constexpr uint32_t PRECOMPUTED_HIDDEN_FLAG = 0x100000; // ... and it is invisible
  static constexpr uint32_t VISIBLE_FLAG = 0x4000000;           // visible in the last recorded pass

  // visibleSet (not owned, may be null) receives visible geometry when no accumulator takes it.
  explicit NiCullingProcess(NiVisibleArray* visibleSet);
  ~NiCullingProcess() override;

  // The per-object decision; the kit's: plane culling of the world bound.
  virtual void ProcessObject(NiAVObject* object);
  // The full pass: camera planes, then the scene root culled. Nothing for a null camera or scene.
  virtual void CullScene(const NiCamera* camera, NiAVObject* scene, NiVisibleArray* visibleSet);
  // Hands a visible geometry on; the kit's adds it to the visible set.
  virtual void Append(NiGeometry& geometry);

  // The per-object culling entry: app-culled and null objects are skipped,
  // the others go to ProcessObject.
  void Cull(NiAVObject* object);

  // Sets the camera and computes its planes (all active; the custom planes
  // replace them when their use is switched on). A null camera only clears it.
  void SetCamera(const NiCamera* camera);
  const NiCamera* GetCamera() const { return m_pkCamera; }
  const NiFrustum& GetFrustum() const { return m_kFrustum; }
  NiFrustumPlanes& GetFrustumPlanes() { return m_kPlanes; }
  const NiFrustumPlanes& GetFrustumPlanes() const { return m_kPlanes; }
  NiFrustumPlanes& GetCustomPlanes() { return m_kCustomPlanes; }
  NiVisibleArray* GetVisibleSet() const { return m_pkVisibleSet; }
  void SetVisibleSet(NiVisibleArray* visibleSet) { m_pkVisibleSet = visibleSet; }

  bool GetRecordVisibility() const { return m_bRecordVisibility; }
  void SetRecordVisibility(bool record) { m_bRecordVisibility = record; }
  bool GetIgnorePrecomputed() const { return m_bIgnorePrecomputed; }
  void SetIgnorePrecomputed(bool ignore) { m_bIgnorePrecomputed = ignore; }
  bool GetUseCustomPlanes() const { return m_bUseCustomPlanes; }
  void SetUseCustomPlanes(bool use) { m_bUseCustomPlanes = use; }

 protected:
  // Sets or clears the visible-in-last-pass bit when recording is on.
  void RecordVisibility(NiAVObject& object, bool visible) const;
  // The kit's plane culling of one object (radius-0 objects are skipped by the caller).
  void PlaneCullObject(NiAVObject& object);

  NiVisibleArray* m_pkVisibleSet = nullptr;
  const NiCamera* m_pkCamera = nullptr;
  NiFrustum m_kFrustum;
  NiFrustumPlanes m_kPlanes;
  NiFrustumPlanes m_kCustomPlanes;
  bool m_bRecordVisibility = false;
  bool m_bIgnorePrecomputed = false;
  bool m_bUseCustomPlanes = false;
};

using NiCullingProcessPtr = NiPointer<NiCullingProcess>;
