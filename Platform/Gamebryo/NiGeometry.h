#pragma once
// NiGeometry: a renderable leaf of the scene graph. It holds its geometry
// data (owned; data may be shared between shapes, also by clones); its world
// bound is the data's bound carried by the world transform.

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiGeometryData.h"

class NiDX9Renderer;
class NiSkinInstance;

class NiGeometry : public NiAVObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  NiGeometry* IsGeometry() override { return this; }
  // Visible geometry is handed to the culling process.
  void OnVisible(NiCullingProcess& process) override;

  NiGeometryData* GetModelData() const { return m_spModelData; }
  void SetModelData(NiGeometryData* data) { m_spModelData = data; }
  uint16_t GetVertexCount() const { return m_spModelData ? m_spModelData->GetVertexCount() : 0; }
  // The skin instance of a skinned shape (owned; shared by clones' processing as the kit does), or null.
  NiSkinInstance* GetSkinInstance() const;
  void SetSkinInstance(NiSkinInstance* skin);

  // The shader property: the SHADE property the geometry holds (counted).
  // Setting replaces the old one (released) and takes a reference to the new
  // one; nothing when they are the same; null removes it.
  NiProperty* GetShaderProperty() const { return GetProperty(NiProperty::SHADE); }
  // An object drawn over this geometry with its own shader property (the
  // renderer asks it for further passes of the same geometry); the kit's own
  // geometry classes have none.
  virtual NiAVObject* GetLinkedObject() const { return nullptr; }
  void SetShaderProperty(NiProperty* property);
  // The LOD byte the renderer draws with (a level or segment selector).
  uint8_t GetLODByte() const { return m_ucLODByte; }
  void SetLODByte(uint8_t value) { m_ucLODByte = value; }

  void UpdateWorldBound() override;

  // The immediate draw: a geometry that builds its vertices when drawn
  // (trail particles) draws itself with the renderer's current state. The
  // kit geometry draws its triangles.
  virtual void DrawImmediate(NiDX9Renderer* renderer);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  // The clone's skin instance is the clone of this one made by process, else a new clone.
  void ProcessClone(NiCloningProcess& process) override;

 protected:
  NiGeometry() = default;
  void CopyMembers(NiGeometry* clone, NiCloningProcess& process);

 private:
  NiGeometryDataPtr m_spModelData;
  NiObjectPtr m_spSkinInstance;  // an NiSkinInstance
  uint8_t m_ucLODByte = 3;
};
