#pragma once
// QXCubeMapCamera: a camera with a 90-degree square frustum that draws a list
// of scene objects into the faces of a cube-map render target, one face or
// several per call, through its own shader accumulator. The water system uses
// it for its cube-map reflections: it sets the camera's translation and far
// plane, the target group, the objects and the background colour, then calls
// Render with one face bit at a time, the last call with release set so that
// the camera holds no scene objects between frames. Only mode 0 draws. Counted
// kit object; render thread.

#include <cstdint>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTArray.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShaderAccumulator.h"

class QXCubeMapCamera : public NiCamera {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint32_t kFaceCount = 6;
  static constexpr uint32_t kAllFaces = 0x3F;
  // Render modes of the faces' accumulation.
  static constexpr int32_t kNormalMode = 0;
  static constexpr int32_t kTwoGroupMode = 25;
  static constexpr int32_t kReflectionMode = 27;

  // Frustum -1..1 square, near 1, far 2048, perspective; the accumulator
  // (99, one batch renderer); in mode 3 also a second accumulator and camera.
  explicit QXCubeMapCamera(uint32_t mode);
  ~QXCubeMapCamera() override;

  // The counted group of the cube map to draw into (null releases it).
  void SetTargetGroup(QXRenderTargetGroup* group);
  QXRenderTargetGroup* GetTargetGroup() const { return m_spTargetGroup; }
  // The colour the accumulator takes in reflection mode (r, g, b, a).
  void SetReflectionColor(float red, float green, float blue, float alpha);
  const float* GetReflectionColor() const { return m_afReflectionColor; }
  // The local rotation of a face (D3D cube-face order +X, -X, +Y, -Y, +Z, -Z;
  // any other number: identity), then the camera's world update.
  void SetFaceOrientation(uint32_t face);

  // Mode 0: RenderFaces. Then, with release, the target group and the six
  // further references are dropped, in every mode.
  virtual void Render(uint32_t faceMask, bool reflectionMode, bool release, bool twoGroupMode);
  // Draws the objects into each face whose bit (1 << face) is set: render
  // mode 27 with reflectionMode (the accumulator's colour := the reflection
  // colour), else 25 with twoGroupMode, else 0; counter-clockwise culling is
  // held while a face draws. The background colour and clockwise culling are
  // as before afterwards. With release the objects are dropped.
  void RenderFaces(uint32_t faceMask, bool reflectionMode, bool release, bool twoGroupMode);

  // The objects drawn into each face (counted); the owner appends to it.
  QXTArray<NiPointer<NiAVObject>>& GetObjects() { return m_kObjects; }
  // The owner's further references (0-5), released with the target group.
  void SetReference(uint32_t index, NiObject* object) {
    if (index < kFaceCount) m_aspReferences[index] = object;
  }
  NiObject* GetReference(uint32_t index) const { return index < kFaceCount ? m_aspReferences[index] : nullptr; }

  uint32_t GetMode() const { return m_uiMode; }
  QXShaderAccumulator* GetAccumulator() const { return m_spAccumulator; }
  QXShaderAccumulator* GetSecondAccumulator() const { return m_spSecondAccumulator; }
  NiCamera* GetSecondCamera() const { return m_spSecondCamera; }

 private:
  uint32_t m_uiMode = 0;
  NiPointer<NiObject> m_aspReferences[kFaceCount];
  QXRenderTargetGroupPtr m_spTargetGroup;
  QXTArray<NiPointer<NiAVObject>> m_kObjects;
  QXShaderAccumulatorPtr m_spAccumulator;
  QXShaderAccumulatorPtr m_spSecondAccumulator;
  NiPointer<NiCamera> m_spSecondCamera;
  float m_afReflectionColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

using QXCubeMapCameraPtr = NiPointer<QXCubeMapCamera>;
