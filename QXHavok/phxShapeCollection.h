#pragma once
// phxShapeCollection: the abstract base of the shape wrappers made of child
// shapes that the kit addresses by shape keys (the list shape, the
// compressed mesh). It turns a shape key into the material of the child it
// names (0xFFFFFFFF: the shape's own), counted.

#include <atomic>

#include "QXHavok/phxSerializable.h"

class phxShapeCollection : public phxShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  ~phxShapeCollection() override;
  static uint32_t GetLiveCount() { return ms_liveCount.load(); }
  static constexpr uint32_t kInvalidKey = 0xFFFFFFFFu;

  phxShapeCollection* AsShapeCollection() override { return this; }
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // The material of the child that key names.
  virtual uint32_t GetChildMaterial(uint32_t key) = 0;

 protected:
  phxShapeCollection();

 private:
  static std::atomic<uint32_t> ms_liveCount;
};
