#pragma once
// QXParabolicCullingProcess: culls by distance from a point (a light with a
// radius). An object is visible when its world bound comes within the range
// of the camera's position; it is classed as lying in front of the plane
// through that position along the camera's direction (1), reaching behind it
// (3, both) or behind it (2), and goes to the front accumulator, the back
// accumulator or both. No frustum plane is tested.

#include <cstdint>

#include "Platform/Gamebryo/NiCamera.h"
#include "QXMain/QXCullingProcess.h"

class QXParabolicCullingProcess : public QXCullingProcess {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXParabolicCullingProcess();
  ~QXParabolicCullingProcess() override;

  // Aims the process: the camera's position and direction and the range; with
  // takeOwnership a counted reference is kept (a second owned camera is refused).
  void SetCamera(NiCamera* camera, float range, bool takeOwnership);
  void SetBackAccumulator(NiAccumulator* accumulator) {
    if (accumulator != m_spBackAccumulator) m_spBackAccumulator = accumulator;
  }
  NiAccumulator* GetBackAccumulator() const { return m_spBackAccumulator; }
  // The class of a bound: 0 not visible, 1 front, 2 back, 3 both.
  int32_t Classify(const NiBound& bound) const;
  int32_t GetLastClass() const { return m_iLastClass; }

  void ProcessObject(NiAVObject* object) override;
  void CullScene(const NiCamera* camera, NiAVObject* scene, NiVisibleArray* visibleSet) override;
  void Append(NiGeometry& geometry) override;
  bool TestMultiBound(const QXMultiBoundShape& shape) override;
  bool TestOcclusionShape(QXOcclusionPlane& occluder) override;
  bool TestBaseVisibility(const NiBound& bound) override;

 private:
  NiAccumulatorPtr m_spBackAccumulator;
  NiPlane m_kPlane;
  NiPoint3 m_kPosition;
  float m_fRange = 0.0f;
  int32_t m_iLastClass = 0;
  NiCameraPtr m_spOwnedCamera;
};
