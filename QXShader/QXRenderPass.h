#pragma once
// QXRenderPass: one draw of one geometry with one shader technique and up to
// four lights. Owned by its shader property's list (next); a batch renderer
// only links it for one frame (batch link, in-use byte). No virtual operations.

#include <cstdint>

class NiAlphaProperty;
class NiGeometry;
class QXLight;
class QXShader;
class QXShaderProperty;

struct QXRenderPass {
  QXShader* m_pShader = nullptr;              // not counted
  QXShaderProperty* m_pShaderProperty = nullptr;  // not counted
  NiGeometry* m_pGeometry = nullptr;          // not counted
  uint32_t m_uiTechniqueID = 0;               // 0: skipped by the accumulator
  uint8_t m_ucPassType = 0;                   // the accumulation group
  uint8_t m_ucFade = 0;
  uint8_t m_ucLOD = 3;
  uint8_t m_ucLightCount = 0;
  uint8_t m_ucInUse = 0;                      // set while registered with a batch renderer
  QXLight** m_ppLights = nullptr;             // m_ucLightCount entries, owned
  QXRenderPass* m_pNext = nullptr;            // the owning property's list
  QXRenderPass* m_pBatchNext = nullptr;       // the batch renderer's chain

  // A new pass from the engine heap, filled as Init does.
  static QXRenderPass* Allocate(QXShader* shader, QXShaderProperty* property, NiGeometry* geometry,
                                uint32_t technique, uint8_t lightCount, QXLight* const* lights);
  // Clears and frees a pass.
  static void Free(QXRenderPass* pass);

  // Stores the four values; type 0, fade 0, LOD 3, in-use 0, no lights, next null; then the lights.
  void Init(QXShader* shader, QXShaderProperty* property, NiGeometry* geometry, uint32_t technique,
            uint8_t lightCount, QXLight* const* lights);
  // As Init, keeping the next link and the in-use byte.
  void Set(QXShader* shader, QXShaderProperty* property, NiGeometry* geometry, uint32_t technique,
           uint8_t lightCount, QXLight* const* lights);
  // A larger count than stored replaces the array; a smaller one keeps it.
  void SetLights(uint8_t count, QXLight* const* lights);
  // The alpha property of the pass's geometry, or null.
  NiAlphaProperty* GetAlphaProperty() const;
  // Technique 0, lights freed, fade 0. A pass still registered with a batch
  // renderer is reported and unlinked from it first (in-use cleared).
  void Clear();
};
