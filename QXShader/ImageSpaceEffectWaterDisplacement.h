#pragma once
// ImageSpaceEffectWaterDisplacement (manager entry 30): a fixed-step
// height-map simulation of water ripples, driven by the process-wide input
// record. The simulation advances in steps of 0.025 time units, alternating
// between the effect's texture 1 and a second height map; while the
// simulation is inactive the steps are consumed without drawing. No caller
// runs this entry yet (the water system fills the input record).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiScreenElements.h"
#include "QXShader/ImageSpaceEffect.h"

class QXRenderTargetGroup;

class ImageSpaceEffectWaterDisplacement : public ImageSpaceEffect {
 public:
  struct Point {
    float x, y;
  };
  // The process-wide input record.
  struct Inputs {
    bool m_bClearSimulation = false;
    bool m_bSimulationActive = false;
    float m_fBlendAmount = 0.0f;
    float m_afTextureOffset[2] = {0, 0};
    float m_afRainVariables[4] = {0.1f, 0.6f, 0.985f, 0.01f};
    float m_afWadingVariables[4] = {0.4f, 0.6f, 0.985f, 0.05f};
    std::vector<Point> m_kWadingPoints;          // current
    std::vector<Point> m_kPreviousWadingPoints;  // same length
    uint32_t m_uiWadingRippleCount = 0;          // written by Render
    bool m_bSteppedThisFrame = false;            // written by Render
  };
  static Inputs& GetInputs();
  static ImageSpaceEffectWaterDisplacement* GetInstance();

  ImageSpaceEffectWaterDisplacement();
  ~ImageSpaceEffectWaterDisplacement() override;

  void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup) override;
  void Setup(ImageSpaceManager* manager) override;
  bool IsActive() override { return true; }
  const char* GetName() const override { return "ImageSpaceEffectWaterDisplacement"; }

  // Adds dt to the time and consumes whole steps; the number of steps taken.
  uint32_t Advance(float dt);
  float GetTime() const { return m_fTime; }
  float GetSimulatedTime() const { return m_fSimulatedTime; }

 private:
  void SetStepConstants(ImageSpaceShaderParam* block) const;

  NiPointer<NiScreenElements> m_spPartialGeometry;
  NiPointer<QXRenderTargetGroup> m_spHeightmapA;
  NiPointer<QXRenderTargetGroup> m_spHeightmapB;
  float m_fTime = 0.0f;
  float m_fSimulatedTime = 0.0f;
  float m_fStep = 1.0f;
};
