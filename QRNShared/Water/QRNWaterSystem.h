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

#include <atomic>
#include <cstdint>
#include <vector>

class QRNForm;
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

  // Makes a water object for geometry; false for null or a geometry that has one already.
  bool AddWaterObject(NiAVObject* geometry);
  // Drops the water object of geometry; false when it has none.
  bool RemoveWaterObject(NiAVObject* geometry);
  // The first water object of geometry, or null.
  QRNWaterObject* FindWaterObject(const NiAVObject* geometry) const;
  uint32_t GetWaterObjectCount() const;
  // The water object at index in the order of addition (null past the end).
  QRNWaterObject* GetWaterObjectAt(uint32_t index) const;
  uint32_t GetReflectionsCount() const { return m_reflections.GetSize(); }
  uint32_t GetNormalsCount() const { return m_normals.GetSize(); }

  // Registers with every water object in water's 3D that the water reflects
  // the reference of the handle (add), or takes one such registration back
  // (the entry goes with its last use). Nothing happens without a water, a
  // 3D, a water object in it, or for a null handle.
  void AddReflection(QRNObjectREFR* water, const QXPointerHandle<QRNObjectREFR>& reflected, bool add);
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

  // ---- Showing the water ----
  // Culls (shown false) or unculls the geometry of every water object, and
  // of those added later, as the render window's water culling asks; a
  // disabled object stays hidden. Shown at start. UI thread.
  void SetDisplayed(bool shown);
  bool IsDisplayed() const { return m_displayed; }
  // Whether the water update has the water geometry shown; false at start.
  bool IsWaterShown() const { return m_waterShown; }
  void SetWaterShown(bool shown) { m_waterShown = shown; }
  bool IsEnabled() const { return m_enabled; }
  uint32_t GetPlanarReflectionCount() const { return m_planarReflectionCount; }
  uint32_t GetLastUpdateFrame() const { return m_lastUpdateFrame; }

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


 private:
  // The index of geometry's water object, or QXTArrayBase::kInvalidIndex. Lock held.
  uint32_t IndexOf(const NiAVObject* geometry) const;
  // Collects the water objects of the tree below root (root included). Lock held.
  void CollectWaterObjects(NiAVObject* root, std::vector<QRNWaterObject*>& found) const;
  void LockAutoReflected() const;
  void UnlockAutoReflected() const;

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

  mutable QXSpinLock m_lock;
  // The render window's water culling (shown at start).
  bool m_displayed = true;
  mutable std::atomic<bool> m_autoReflectedHeld{false};
  std::vector<uint32_t> m_autoReflected;
};
