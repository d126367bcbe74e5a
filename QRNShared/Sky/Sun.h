#pragma once
// Sun: the sky's sun disc and glare, two billboards placed by the hour under
// "Sun Root", with the sun's directional light ("Sun Directional Light",
// which the editor's scene makes the main light of its shadow scene node)
// and the cloud-LOD light. The glare grows and shrinks with an occlusion
// query the render window runs every frame on a small copy of the disc.
// UI thread.

#include "Platform/Gamebryo/NiBillboardNode.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/Sky/SkyObject.h"
#include "QXShader/QXShaderAccumulator.h"

class NiCamera;
class QRNClimate;

class Sun : public SkyObject {
 public:
  Sun();
  ~Sun() override;

  // Builds the disc, its query copy, the glare, both billboards and both lights.
  void Init(NiNode* skyRoot) override;
  void Update(SkyFrame& frame) override;

  // The occlusion query of the frame: begun, the query geometry drawn
  // through the render window's accumulator, and the hidden fraction read.
  void BeginQuery();
  void RenderQuery(QXShaderAccumulator* accumulator, const NiCamera* camera);
  float GetQueryResult() const;

  // The climate's sun and glare textures; each billboard keeps mark 0x20 only when its texture loaded.
  void LoadClimateTextures(const QRNClimate* climate);
  void ReleaseTextures();
  // The glare's alpha (0 without its sky shader property).
  float GetGlareAlpha() const;

  // The sun's alpha at hour t: 0 at night, 1 by day, fading over
  // "fSunAlphaTransTime" hours about the sunrise and sunset midpoints.
  static float AlphaAt(float t, float sunriseBegin, float sunriseEnd, float sunsetBegin, float sunsetEnd,
                       float transitionHours);
  // The sun's x across the sky at hour t (from +X at sunrise to -X at sunset).
  static float PositionXAt(float t, float sunriseBegin, float sunriseEnd, float sunsetBegin, float sunsetEnd,
                           float transitionHours, float extremeX);

  NiDirectionalLight* GetLight() const { return m_light; }
  NiDirectionalLight* GetCloudLODLight() const { return m_cloudLODLight; }
  NiBillboardNode* GetSunBillboard() const { return m_sunBillboard; }
  NiBillboardNode* GetGlareBillboard() const { return m_glareBillboard; }
  NiTriShape* GetSunGeometry() const { return m_sunGeometry; }
  NiGeometry* GetQueryGeometry() const { return m_queryGeometry; }
  NiTriShape* GetGlareGeometry() const { return m_glareGeometry; }
  float GetGlareScale() const { return m_glareScale; }
  bool IsQueryActive() const { return m_queryActive; }
  QXShaderAccumulator* GetAccumulator() const { return m_accumulator; }

 private:
  void UpdateGlare(const SkyFrame& frame);

  NiPointer<NiBillboardNode> m_sunBillboard;
  NiPointer<NiBillboardNode> m_glareBillboard;
  NiPointer<NiTriShape> m_sunGeometry;
  NiPointer<NiGeometry> m_queryGeometry;
  NiPointer<NiTriShape> m_glareGeometry;
  NiPointer<NiDirectionalLight> m_light;
  NiPointer<NiDirectionalLight> m_cloudLODLight;
  float m_glareScale = 0.0f;
  bool m_queryActive = false;
  QXShaderAccumulatorPtr m_accumulator;
};
