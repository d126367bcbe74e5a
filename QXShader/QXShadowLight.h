#pragma once
// QXShadowLight: the base of the lights that cast shadows through shadow
// maps. It adds to QXLight the number of shadow maps the light renders, the
// light's channel in the deferred shadow mask (255: none), its shadow bias
// and its shadow range. Its geometry is gathered by its shadow-map culling,
// never through AddGeometry. Each shadow map has a record (ShadowMapData);
// its render target is borrowed from the texture manager at the first render
// and goes back when the record is cleared or the maps are released.

#include <cstdint>
#include <vector>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "QXShader/QXLight.h"
#include "QXShader/ShadowMapData.h"

class QXShadowLight : public QXLight {
 public:
  static constexpr uint32_t kNoMaskIndex = 255;

  bool IsShadowLight() const override { return true; }
  // Kinds.
  virtual bool IsFrustumLight() const { return false; }
  virtual bool IsDirectionalLight() const { return false; }
  virtual bool IsParabolicLight() const { return false; }
  virtual bool IsDualParabolic() const { return false; }
  virtual bool IsNonFrustumShadowLight() const { return false; }
  // Number of shadow maps the light renders: new records begin and end their
  // group with texel size 1.0; removed records are cleared first.
  virtual void SetShadowMapCount(uint32_t count);
  // Gives every record's shadow map back to the texture manager (after a
  // device reset); their texel size becomes 1.0.
  virtual void ReleaseShadowMaps();
  // The shadow map of a cascade split (0 for a single map).
  virtual uint32_t GetShadowMapIndex(uint32_t split) const;
  uint32_t GetShadowMapCount() const { return m_uiShadowMapCount; }

  // The light's deferred shadow-mask channel, 255 when it has none.
  uint32_t GetMaskIndex() const { return m_uiMaskIndex; }
  void SetMaskIndex(uint32_t index) { m_uiMaskIndex = index; }
  float GetShadowBias() const { return m_fShadowBias; }
  void SetShadowBias(float bias) { m_fShadowBias = bias; }
  // How far the light's shadows reach, in world units; 0 (when new): the
  // light's radius. A kind whose camera has a far plane takes it there.
  float GetShadowRange() const { return m_fShadowRange; }
  virtual void SetShadowRange(float range) { m_fShadowRange = range; }
  // The light's screen rectangle in pixels of the mask target (left, right,
  // bottom, top; bottom the larger row), zero after construction. Its
  // shadow-mask passes are scissored to it.
  const int32_t* GetScissorRect() const { return m_aiScissorRect; }
  void SetScissorRect(const int32_t rect[4]);
  // Sets the rectangle from the light's bounding sphere (its radius about its
  // world position) under camera in a width x height target: the whole target
  // when the camera is inside the sphere or the sphere reaches behind the near plane.
  void ComputeScissorRect(const NiCamera& camera, uint32_t width, uint32_t height);

  // The shadow bias scale ("fShadowBiasScale:Display").
  static float GetShadowBiasScale();

 protected:
  QXShadowLight();
  ~QXShadowLight() override;

 private:
  uint32_t m_uiShadowMapCount = 0;
  uint32_t m_uiMaskIndex = kNoMaskIndex;
  float m_fShadowBias = 1.0f;
  float m_fShadowRange = 0.0f;
  int32_t m_aiScissorRect[4] = {0, 0, 0, 0};

 public:
  // Objects a shadow render draws instead of the scene (counted): what the
  // light reaches through rooms and portals. Emptied with the light.
  QXTArray<NiAVObjectPtr>& GetExtraRenderList() { return m_kExtraRenderList; }

 private:
  QXTArray<NiAVObjectPtr> m_kExtraRenderList;

 public:
  // The record of shadow map index (index below the count).
  ShadowMapData& GetShadowMapData(uint32_t index) { return m_kShadowMapData[index]; }
  const ShadowMapData& GetShadowMapData(uint32_t index) const { return m_kShadowMapData[index]; }
  // Returns the record's shadow map to the texture manager and drops its
  // accumulator, camera and culling process; a record without a map is left
  // alone. An index not below the count is reported.
  void ClearShadowMapData(uint32_t index);
  // The accumulation bit of a task index: 1 << index, 0 above 30.
  static uint32_t GetAccumulationBit(uint32_t taskIndex);
  // For a light found visible: with the fade flag, a light whose distance
  // past its radius (squared, times the view's LOD adjust) reaches the
  // shadow distance becomes culled with fade 0; otherwise fade 1.0.
  void ApplyShadowDistanceFade(const NiCamera& viewCamera);

  // Stage of the rendering task thread a task index's shadow map uses.
  static constexpr uint32_t kFirstShadowStage = 18;
  // Culls and accumulates every record on the rendering task thread; one
  // stage (taskIndex + 18) per task, taskIndex counts on. Render thread.
  virtual void AccumulateShadowMaps(uint32_t& taskIndex) = 0;
  // Renders every record once its stage is done; taskIndex counts on.
  virtual void RenderShadowMaps(uint32_t& taskIndex) = 0;
  // Aims the light's cameras at viewCamera; whether the light casts this
  // frame (the sun always does).
  virtual bool UpdateShadowCameras(NiCamera* viewCamera) = 0;
  // Moves the records' active planes into the clip space of view x
  // projection (once per camera update); only the sun's splits have such planes.
  virtual void TransformSplitPlanes(const D3DXMATRIX& view, const D3DXMATRIX& projection);
  // Puts the record's culling and accumulation on the task of stage
  // taskIndex + 18 and lets the task thread run up to it. With collector
  // the task culls the collector's geometry instead of the scene.
  void SubmitShadowMapTask(ShadowMapData& record, uint32_t& taskIndex, QXCullingProcess* collector);
  // Waits for the record's stage, borrows its map on first use (kind 26),
  // clears the group on white when the record begins it, draws the
  // accumulator from the record's camera, writes its texture projection and
  // ends the group when the record ends it.
  void RenderShadowMap(ShadowMapData& record, uint32_t& taskIndex);
  // World to texture space of record (row vectors) for a map of width x
  // height texels; the orthographic maps of non-parabolic lights are widened
  // from the record's viewport to the whole map and biased into 0..1.
  void ComputeTextureProjection(ShadowMapData& record, uint32_t width, uint32_t height) const;

 protected:
  // Gives a record's map back to the texture manager and drops the reference.
  static void ReturnShadowMap(ShadowMapData& record);

 private:
  QXTArray<ShadowMapData> m_kShadowMapData;
  // The extra render list as the task thread reads it, held (counted) until
  // the light's next submission: rendering an earlier record empties the
  // extra list while later records' tasks may still run.
  std::vector<NiAVObject*> m_kTaskObjects;
  QXTArray<NiAVObjectPtr> m_kTaskObjectHold;
};

using QXShadowLightPtr = NiPointer<QXShadowLight>;
