#pragma once
// QXMultiBound: the holder of a multibound shape, owned by a multibound node.
// It keeps a counted pointer to the shape (null after construction) and
// answers whether a point lies inside it. Cloning makes a new holder with a
// clone of the shape.

#include "Platform/Gamebryo/NiObject.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "QXMain/QXMultiBoundShape.h"

class QXMultiBound : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXMultiBound() = default;
  ~QXMultiBound() override;

  QXMultiBoundShape* GetShape() const { return m_spShape; }
  // Holds shape (releasing any earlier one); null clears it.
  void SetShape(QXMultiBoundShape* shape) { m_spShape = shape; }

  // Whether point lies inside the shape; false without a shape.
  virtual bool ContainsPoint(const NiPoint3& point) const;

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // The base's equality and the very same shape object.
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  QXMultiBoundShapePtr m_spShape;
};

using QXMultiBoundPtr = NiPointer<QXMultiBound>;
