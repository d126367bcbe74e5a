#pragma once
// NiAccumulator: receives the visible geometry of a culling pass for drawing.
// A pass starts it for a camera, registers each visible geometry, and the
// renderer finishes it (drawing what it collected). Reference counted.

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiObject.h"

class NiCamera;
class NiGeometry;
class NiVisibleArray;

class NiAccumulator : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Starts a new set for camera (not counted; valid until FinishAccumulating).
  virtual void StartAccumulating(const NiCamera* camera) { m_pkCamera = camera; }
  // Ends the set; the base forgets the camera.
  virtual void FinishAccumulating() { m_pkCamera = nullptr; }
  // Takes one visible geometry; false when it refuses it (it is then not drawn).
  [[nodiscard]] virtual bool RegisterObject(NiGeometry* geometry) = 0;
  // Registers every geometry of array in order.
  virtual void RegisterObjectArray(NiVisibleArray& array);

  const NiCamera* GetCamera() const { return m_pkCamera; }

  // A culling pass brackets an ordered subtree with these, so that an
  // accumulator that sorts blended geometry keeps the subtree's passes
  // together (bound: the subtree's world bound; batchMode: its passes are
  // batched by technique inside the group). The kit's accumulators ignore them.
  virtual void BeginGroupingAlphas(const NiBound& /*bound*/, bool /*batchMode*/) {}
  virtual void EndGroupingAlphas() {}

 protected:
  NiAccumulator() = default;

 private:
  const NiCamera* m_pkCamera = nullptr;
};

using NiAccumulatorPtr = NiPointer<NiAccumulator>;
