#pragma once
// QXParticleShaderEmitter: the base of the emitters whose fields the particle
// shader reads when it draws a precipitation shape. Counted by the
// scene-graph kit; attached to one particle shader property, which creates
// or frees the emitter's render buffer. The kind is 3 for snow, 4 for rain.
// UI thread (the render thread reads the fields while drawing).

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Gamebryo/NiRefObject.h"

class QXParticleShaderProperty;

class QXParticleShaderEmitter : public NiRefObject {
 public:
  static const NiRTTI ms_RTTI;
  static constexpr uint16_t kKindSnow = 3;
  static constexpr uint16_t kKindRain = 4;
  // Records of the render buffer (eight bytes each).
  static constexpr uint32_t kRenderBufferRecords = 78;

  explicit QXParticleShaderEmitter(uint16_t kind);
  ~QXParticleShaderEmitter() override;

  // The two operations of the emitter slots; the emitters built here answer 0.
  virtual uint32_t UnnamedQuery2() const;
  virtual uint32_t UnnamedQuery3() const = 0;

  uint16_t GetKind() const { return m_kind; }
  // The property the emitter is attached to (not owned), or null.
  QXParticleShaderProperty* GetOwningProperty() const { return m_owningProperty; }
  void SetOwningProperty(QXParticleShaderProperty* property) { m_owningProperty = property; }
  // The three scalars the particle shader reads (1.0, 0.5, 1.0 at construction).
  float GetScalar(uint32_t index) const { return index < 3 ? m_scalars[index] : 0.0f; }
  void SetScalar(uint32_t index, float value) {
    if (index < 3) m_scalars[index] = value;
  }
  // The render buffer: kRenderBufferRecords eight-byte records, or none.
  bool HasRenderBuffer() const { return !m_renderBuffer.empty(); }
  uint32_t GetRenderBufferRecordCount() const { return uint32_t(m_renderBuffer.size()); }
  void CreateRenderBuffer() { m_renderBuffer.assign(kRenderBufferRecords, 0); }
  void FreeRenderBuffer() { std::vector<uint64_t>().swap(m_renderBuffer); }

 private:
  QXParticleShaderProperty* m_owningProperty = nullptr;
  uint16_t m_kind;
  uint16_t m_cleared = 0;
  float m_scalars[3] = {1.0f, 0.5f, 1.0f};
  std::vector<uint64_t> m_renderBuffer;
};

using QXParticleShaderEmitterPtr = NiPointer<QXParticleShaderEmitter>;
