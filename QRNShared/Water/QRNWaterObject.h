#pragma once
// QRNWaterObject: one water surface of the water system. It binds the
// surface's geometry (counted while the object lives) to its plane, water
// type, shared reflection and wave normals, and keeps the handle values of
// the references the surface reflects, each with a use count.

#include "QXCore/QXTScatterTable.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPlane.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "QRNShared/Water/QRNWaterNormals.h"
#include "QRNShared/Water/QRNWaterReflections.h"

#include <cstdint>

class QRNWaterForm;

class QRNWaterObject : public NiRefObject {
 public:
  // Bits of GetFlags.
  static constexpr uint8_t kFlagVisible = 0x01;         // seen in the current frame
  static constexpr uint8_t kFlagLowDetail = 0x02;       // distant (LOD) water
  static constexpr uint8_t kFlagNoDisplacement = 0x04;  // the waves do not move the surface
  static constexpr uint8_t kFlagAdderFlag = 0x08;       // set when the adder asks for it

  // Stores the geometry (counted); everything else starts cleared.
  explicit QRNWaterObject(NiAVObject* geometry) : m_geometry(geometry) {}
  // Releases the normals, then the reflections, then the geometry.
  ~QRNWaterObject() override;

  NiAVObject* GetGeometry() const { return m_geometry; }
  const NiPlane& GetPlane() const { return m_plane; }
  void SetPlane(const NiPlane& plane) { m_plane = plane; }
  QRNWaterForm* GetWaterType() const { return m_waterType; }
  void SetWaterType(QRNWaterForm* waterType) { m_waterType = waterType; }
  QRNWaterReflections* GetReflections() const { return m_reflections; }
  void SetReflections(QRNWaterReflections* reflections) { m_reflections = reflections; }
  QRNWaterNormals* GetNormals() const { return m_normals; }
  void SetNormals(QRNWaterNormals* normals) { m_normals = normals; }
  uint8_t GetFlags() const { return m_flags; }
  void SetFlag(uint8_t flag, bool set) { m_flags = set ? uint8_t(m_flags | flag) : uint8_t(m_flags & ~flag); }

  // How often the reference of the handle value has been registered; 0 when not.
  uint32_t GetReflectionCount(uint32_t handle) const;
  // The number of different references reflected.
  uint32_t GetReflectedCount() const { return m_reflectedRefs.GetCount(); }
  // One more registration of the handle value (add), or one less (the entry
  // goes with its last use).
  void CountReflection(uint32_t handle, bool add);
  // The reflected handle values in table order.
  QXTScatterTable<uint32_t, uint32_t>::Iterator BeginReflected() const { return m_reflectedRefs.Begin(); }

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
  NiPlane m_plane;
  NiPointer<NiAVObject> m_geometry;
  QRNWaterForm* m_waterType = nullptr;
  NiPointer<QRNWaterReflections> m_reflections;
  NiPointer<QRNWaterNormals> m_normals;
  uint8_t m_flags = 0;
  QXTScatterTable<uint32_t, uint32_t> m_reflectedRefs;
  uint32_t m_state = 0;
};
