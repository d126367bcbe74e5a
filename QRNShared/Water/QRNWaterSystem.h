#pragma once
// QRNWaterSystem: the one water system of the program. It keeps the water
// objects of the loaded world (each a water surface geometry found in a
// reference's 3D) and, for each, the references the water reflects with a
// use count per reference handle.
//
// This is the part of the water system that the form model uses: water
// objects are added and removed by geometry, and a water reference tells the
// water objects in its 3D which references it reflects. A reference whose 3D
// holds no water object changes nothing. Any thread: one lock guards the
// object list and the reflection tables.

#include "QXCore/QXSpinLock.h"
#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXPointerHandle.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class QRNForm;
class QRNObjectREFR;

class QRNWaterSystem {
 public:
  // One water surface: its geometry (counted while the object lives) and the
  // handle values of the references it reflects, each with a use count.
  class WaterObject {
   public:
    explicit WaterObject(NiAVObject* geometry) : m_geometry(geometry) {}
    WaterObject(const WaterObject&) = delete;
    WaterObject& operator=(const WaterObject&) = delete;

    NiAVObject* GetGeometry() const { return m_geometry; }
    // How often the reference of the handle value has been registered; 0 when not.
    uint32_t GetReflectionCount(uint32_t handle) const;
    // The number of different references reflected.
    uint32_t GetReflectedCount() const { return m_reflectedRefs.GetCount(); }

   private:
    friend class QRNWaterSystem;
    NiPointer<NiAVObject> m_geometry;
    QXTScatterTable<uint32_t, uint32_t> m_reflectedRefs;

   public:
    // State bit 0: the object is disabled (its cell is detached or has lost
    // its collision). Setting it runs the state-change hook, which hides the
    // surface's geometry; clearing it only clears the bit.
    static constexpr uint32_t kStateDisabled = 0x1;
    void SetDisabled(bool disabled);
    bool IsDisabled() const { return (m_state & kStateDisabled) != 0; }
    uint32_t GetState() const { return m_state; }
    // The state-change hook: the geometry follows the disabled bit.
    void OnStateChanged();

   private:
    uint32_t m_state = 0;
  };

  // The water system, or null while there is none.
  static QRNWaterSystem* GetSingleton();
  // Makes the water system when there is none; returns it.
  static QRNWaterSystem* CreateSingleton();
  // Destroys the water system and its water objects (nothing when there is none).
  static void DestroySingleton();

  QRNWaterSystem() = default;
  QRNWaterSystem(const QRNWaterSystem&) = delete;
  QRNWaterSystem& operator=(const QRNWaterSystem&) = delete;

  // Makes a water object for geometry; false for null or a geometry that has one already.
  bool AddWaterObject(NiAVObject* geometry);
  // Drops the water object of geometry; false when it has none.
  bool RemoveWaterObject(NiAVObject* geometry);
  // The water object of geometry, or null. Valid until it is removed.
  WaterObject* FindWaterObject(const NiAVObject* geometry) const;
  uint32_t GetWaterObjectCount() const;

  // Registers with every water object in water's 3D that the water reflects
  // the reference of the handle (add), or takes one such registration back
  // (the entry goes with its last use). Nothing happens without a water, a
  // 3D, a water object in it, or for a null handle.
  void AddReflection(QRNObjectREFR* water, const QXPointerHandle<QRNObjectREFR>& reflected, bool add);
  // The handle values of the references the water objects in water's 3D
  // reflect, each once, in table order; empty without a 3D or water object.
  std::vector<uint32_t> GetReflectedHandles(const QRNObjectREFR* water) const;

 private:
  // Collects the water objects of the tree below root (root included).
  void CollectWaterObjects(NiAVObject* root, std::vector<WaterObject*>& found) const;

  mutable QXSpinLock m_lock;
  std::vector<std::unique_ptr<WaterObject>> m_waterObjects;

 public:
  // Takes the water object of geometry out of the system, with its
  // reflections and state, for the caller to hand back; null when it has none.
  std::unique_ptr<WaterObject> TakeWaterObject(NiAVObject* geometry);
  // Hands a taken water object back; false (and it is dropped) for null or a
  // geometry that has a water object again.
  bool PutWaterObject(std::unique_ptr<WaterObject> object);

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

  // ---- The render window camera's water ----
  // The water height at the camera (-FLT_MAX where there is none), the
  // water type it is in (null when not under water) and whether it is under
  // water, as the camera found them after its last move. UI thread.
  void SetCameraWaterState(float height, QRNForm* waterType, bool underWater);
  float GetCameraWaterHeight() const { return m_cameraWaterHeight; }
  QRNForm* GetCameraWaterType() const { return m_cameraWaterType; }
  bool IsCameraUnderWater() const { return m_cameraUnderWater; }

 private:
  void LockAutoReflected() const;
  void UnlockAutoReflected() const;

  bool m_displayed = true;
  mutable std::atomic<bool> m_autoReflectedHeld{false};
  std::vector<uint32_t> m_autoReflected;
  float m_cameraWaterHeight = -3.4028235e38f;
  QRNForm* m_cameraWaterType = nullptr;
  bool m_cameraUnderWater = false;
};
