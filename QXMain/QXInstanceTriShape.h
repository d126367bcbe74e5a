#pragma once
// QXInstanceTriShape: the abstract base of triangle shapes drawn with
// hardware instancing. It adds the six instance operations a concrete
// instanced shape supplies (QXMultiStreamInstanceTriShape is the one).

#include <cstdint>

#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/QXTArray.h"

class QXInstanceTriShape : public NiTriShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Starts a pass of instance records of stride 16-bit values each.
  virtual void BeginAddingInstances(uint32_t stride) = 0;
  // Appends count records (count x stride 16-bit values) to the pass.
  virtual void AddInstances(uint32_t count, const uint16_t* records) = 0;
  // Ends the pass: groups are made from the records and their slot indices
  // appended to indexList.
  virtual void DoneAddingInstances(QXTArray<uint32_t>& indexList) = 0;
  virtual bool IsAddingInstances() const = 0;
  // Makes one group of count records; answers its slot index.
  virtual uint32_t CreateGroup(uint32_t count, const uint16_t* records, uint32_t stride, float margin) = 0;
  virtual void RemoveGroup(uint32_t index) = 0;

  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  QXInstanceTriShape() = default;
  explicit QXInstanceTriShape(NiTriShapeData* data) : NiTriShape(data) {}
};
