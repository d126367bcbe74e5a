#pragma once
// QRNWaterSystem: the one water system of the program, made by the world
// manager's start-up and destroyed by its shutdown. It keeps the water
// objects of the loaded world (each a water surface geometry found in a
// reference's 3D) with the references each reflects, the shared reflections
// and wave normals, the "WaterRoot" node and the under-water state of the
// render window's camera.
//
// GetSingleton reports "QXTSingletonSDMBase isn't initialized yet." while
// there is none; code that may run before the world manager (or without one)
// asks GetSingletonOrNull. UI thread; one lock guards the object list and
// the reflection tables, which the form model may touch from the loader.

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTSingleton.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXPointerHandle.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/Water/QRNWaterObject.h"
#include "QRNShared/Water/QRNWaterNormals.h"
#include "QRNShared/Water/QRNWaterReflections.h"
#include "Platform/Gamebryo/NiPlane.h"

#include <atomic>
#include <cfloat>
#include <cstdint>
#include <vector>

class NiCamera;
class QRNForm;
class QRNObjectCELL;
class QXCullingProcess;
class QXWaterShaderProperty;
class QRNObjectREFR;
class QRNWaterForm;
class QRNWorldSpace;

class QRNWaterSystem : public QXTSingletonSDM<QRNWaterSystem> {
 public:
  // Makes the water system when there is none; returns it.
  static QRNWaterSystem* CreateSingleton();
  // Destroys the water system and its water objects (nothing when there is none).
  static void DestroySingleton();

  // Registers the singleton, makes the "WaterRoot" node (flags 0x800000 and
  // 0x200000) under the world manager's object root when there is a world
  // manager, names the system "WATER" and makes the water audio. Starts
  // disabled.
  QRNWaterSystem();
  // Takes "WaterRoot" off its parent and releases it, empties the arrays,
  // destroys the water audio and unregisters the singleton.
  ~QRNWaterSystem();
  QRNWaterSystem(const QRNWaterSystem&) = delete;
  QRNWaterSystem& operator=(const QRNWaterSystem&) = delete;

  static constexpr uint32_t kWaterRootFlags = 0x800000 | 0x200000;

  const char* GetName() const { return m_name != nullptr ? m_name->c_str() : nullptr; }
  NiNode* GetWaterRoot() const { return m_waterRoot; }
  // The world manager's current worldspace (null without one).
  static QRNWorldSpace* GetWorldSpace();

  // ---- Water objects ----
  // Adds geometry (a triangle shape with a water shader property; another
  // shader property is replaced by a default water one, with a warning) as a
  // water object of waterType, its plane through the geometry (height
  // FLT_MAX) or at height, with its shared reflection and wave normals.
  // False only while "bUseWater:Water" is off; a null or non-triangle
  // geometry is passed over, and a geometry that has an object already is
  // asserted about and not added again. Enables the system.
  bool AddWaterObject(NiAVObject* geometry, QRNWaterForm* waterType = nullptr, float height = FLT_MAX,
                      bool disableDisplacement = false, bool flag8 = false);
  // Drops the water object of geometry with the reflection and normals only
  // it used; false while disabled, without "bUseWater:Water", or when geometry has none.
  bool RemoveWaterObject(NiAVObject* geometry);
  // The first water object of geometry, or null.
  QRNWaterObject* FindWaterObject(const NiAVObject* geometry) const;
  uint32_t GetWaterObjectCount() const;
  // The water object at index in the order of addition (null past the end).
  QRNWaterObject* GetWaterObjectAt(uint32_t index) const;
  uint32_t GetReflectionsCount() const { return m_reflections.GetSize(); }
  QRNWaterReflections* GetReflectionAt(uint32_t index) const {
    return index < m_reflections.GetSize() ? static_cast<QRNWaterReflections*>(m_reflections[index]) : nullptr;
  }
  uint32_t GetNormalsCount() const { return m_normals.GetSize(); }

  // ---- Look-ups (first match in list order) ----
  QRNWaterNormals* FindNormals(const QRNWaterForm* waterType) const;
  // Normals within 0.01 per coordinate and constants within 0.01.
  QRNWaterReflections* FindReflectionsByPlane(const NiPlane& plane) const;
  // Static (mode 0x0002) or dynamic (0x0004) cube maps.
  QRNWaterReflections* FindCubeMapReflections(bool staticCubeMap) const;
  // Sky reflections (0x0100) with none of 0x0020, 0x0040, 0x0080, 0x0200, 0x0400.
  QRNWaterReflections* FindSkyOnlyReflections() const;

  // ---- The frame ----
  // The per-frame update from the render window's culling process (its
  // camera is the main camera): sun values for the water shader, the
  // visibility of every water object, the reflection renders (at most seven
  // planar ones), the normals, the water colour; objects, reflections and
  // normals nothing else holds any more are dropped. Once per frame: the
  // render window passes its frame counter; without one the fade nodes'
  // process frame counter stands for it.
  void Update(QXCullingProcess* process);
  void Update(QXCullingProcess* process, uint32_t frame);
  bool IsWaterObjectVisible(QRNWaterObject* object, const NiPoint3& cameraPosition, QXCullingProcess* process);
  // The camera of the update under way (null outside it).
  const NiCamera* GetMainCamera() const { return m_mainCamera; }

  // Shows (show) or hides every water geometry, or with toggle inverts each
  // one's hidden state; water added while not shown is hidden at once.
  void SetWaterShown(bool show, bool toggle);
  bool IsWaterShown() const { return m_waterShown; }
  bool IsEnabled() const { return m_enabled; }
  // Sets the renderer's water on; true when it switched the system on
  // (then every water geometry is shown).
  bool EnableWater();
  uint32_t GetPlanarReflectionCount() const { return m_planarReflectionCount; }
  void SetPlanarReflectionCount(uint32_t count) { m_planarReflectionCount = count; }
  uint32_t GetLastUpdateFrame() const { return m_lastUpdateFrame; }
  // A cube-map render hides all water and puts it back as it was.
  void HideAllWaterForReflection();
  void RestoreWaterAfterReflection(bool shown);
  // Gives every reflection's render target back.
  void ReleaseReflectionTargets();

  // The process-wide warning state of the planar-reflection limit.
  static bool IsTooManyReflectionsWarned() { return s_tooManyReflectionsWarned; }
  static void SetTooManyReflectionsWarned(bool warned) { s_tooManyReflectionsWarned = warned; }
  static QRNObjectCELL* GetWarningCell() { return s_warningCell; }
  static void SetWarningCell(QRNObjectCELL* cell) { s_warningCell = cell; }

  // ---- Scene walks ----
  // Adds every tri-shape with a water shader property under root; offers the
  // "SoundNode" nodes to the water audio when the water type has a sound.
  void AddWaterFromScene(NiAVObject* root, QRNWaterForm* waterType, float height, bool disableDisplacement,
                         bool flag8);
  // Removes every tri-shape under root and its sound nodes.
  void RemoveWaterFromScene(NiAVObject* root);
  // The distant terrain's water: added with the worldspace's water type and
  // carried under parent.
  void AddLODWater(NiAVObject* geometry, QRNWorldSpace* worldSpace, NiNode* parent, NiNode* carrier,
                   bool useWorldSpaceHeight);
  void RemoveLODWater(NiAVObject* geometry, NiNode* parent);
  // Registers with every water object in water's 3D (and its reflection)
  // that the water reflects the reference of the handle (add), or takes one
  // such registration back; a null handle stands for every handle of the
  // water's reflected-reference list.
  void UpdateReflectedRefs(QRNObjectREFR* water, const QXPointerHandle<QRNObjectREFR>& reflected, bool add);
  // Gives every water shape of a preview model a flat blue effect shader instead.
  static void UsePreviewWaterShaders(NiAVObject* root);
  // The 3D of the reference of a handle value (null when it does not resolve);
  // skipDistantLOD passes over references marked for distant LOD.
  static NiAVObject* ResolveReference3D(uint32_t handle, bool skipDistantLOD);
  // Hands the 3D of every automatically reflected reference to visit unless
  // the list is held elsewhere; stale entries leave the list.
  template <class Visitor>
  void CollectAutoReflected3D(Visitor&& visit) {
    if (m_autoReflectedHeld.exchange(true, std::memory_order_acquire)) return;
    for (size_t index = m_autoReflected.size(); index-- > 0;) {
      if (!IsHandleLive(m_autoReflected[index])) {
        m_autoReflected.erase(m_autoReflected.begin() + long(index));
      } else if (NiAVObject* root = ResolveReference3D(m_autoReflected[index], true)) {
        visit(root);
      }
    }
    UnlockAutoReflected();
  }

  // The handle values of the references the water objects in water's 3D
  // reflect, each once, in table order; empty without a 3D or water object.
  std::vector<uint32_t> GetReflectedHandles(const QRNObjectREFR* water) const;

  // Takes the water object of geometry out of the system, with its
  // reflections and state, for the caller to hand back; null when it has none.
  NiPointer<QRNWaterObject> TakeWaterObject(NiAVObject* geometry);
  // Hands a taken water object back; false (and it is dropped) for null or a
  // geometry that has a water object again.
  bool PutWaterObject(const NiPointer<QRNWaterObject>& object);

  // ---- References reflected by automatic water (form flag 0x10000000) ----
  // The list holds reference handle values, each once, and is guarded by a
  // try-lock word of its own. Adding gives up (false) when another thread
  // holds the list, and for 0 or a value already listed; removing waits for
  // the list, so no entry outlives its reference's flag.
  bool AddAutoReflectedReference(uint32_t handle);
  bool RemoveAutoReflectedReference(uint32_t handle);
  bool IsAutoReflected(uint32_t handle) const;
  uint32_t GetAutoReflectedCount() const;

  // ---- The render window camera's water ----
  // The height of the water surface the camera is under (-FLT_MAX where its
  // cell has no water, 0 before the first camera test), the water type it
  // is in and whether it is under water. The camera test writes them once
  // per frame. UI thread.
  float GetCameraWaterHeight() const { return m_cameraWaterHeight; }
  void SetCameraWaterHeight(float height);
  QRNWaterForm* GetCameraWaterType() const { return m_cameraWaterType; }
  void SetCameraWaterType(QRNWaterForm* waterType) { m_cameraWaterType = waterType; }
  bool IsCameraUnderWater() const { return m_underwater; }
  // A change of the state tells the water audio. The renderer's under-water
  // flag and height follow the state and the height.
  void SetUnderwater(bool underwater);
  // The water collision's and update's form: a change tells the water
  // audio; the renderer takes the flag and the height (0 when not under
  // water), the current accumulator the flag.
  void SetUnderwater(bool underwater, float waterHeight);


 private:
  // The index of geometry's water object, or QXTArrayBase::kInvalidIndex. Lock held.
  uint32_t IndexOf(const NiAVObject* geometry) const;
  // Collects the water objects of the tree below root (root included). Lock held.
  void CollectWaterObjects(NiAVObject* root, std::vector<QRNWaterObject*>& found) const;
  void LockAutoReflected() const;
  void UnlockAutoReflected() const;
  static bool IsHandleLive(uint32_t handle);
  // The reflection for a new water object (found or made); null when none fits.
  QRNWaterReflections* FindOrCreateReflection(QRNWaterObject& object, QXWaterShaderProperty& shader);
  void LogObject(const char* verb, const QRNWaterObject& object) const;

  // The system's own fields, in their order.
  QXFixedString* m_name = nullptr;
  uint32_t m_planarReflectionCount = 0;
  QXTArray<NiPointer<QRNWaterObject>> m_waterObjects;
  QXTArray<NiPointer<QRNWaterReflections>> m_reflections;
  QXTArray<NiPointer<QRNWaterNormals>> m_normals;
  NiPointer<NiNode> m_waterRoot;
  QRNWaterForm* m_cameraWaterType = nullptr;
  bool m_enabled = false;
  bool m_underwater = false;
  bool m_waterShown = false;
  uint32_t m_lastUpdateFrame = 0;
  float m_cameraWaterHeight = 0.0f;

  const NiCamera* m_mainCamera = nullptr;
  static bool s_tooManyReflectionsWarned;
  static QRNObjectCELL* s_warningCell;

  mutable QXSpinLock m_lock;
  mutable std::atomic<bool> m_autoReflectedHeld{false};
  std::vector<uint32_t> m_autoReflected;
};
