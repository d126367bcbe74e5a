#pragma once
// QXParticleShaderCubeEmitter: an emitter that fills a cube of box size
// around the camera: the wind and gravity that move the particles, their
// rotation velocity, and the pass value and ten random offsets with which the
// particle shader repeats the shape (ceil(pass value) passes, pass i shifted
// by the i-th offset plus state vector 2 minus state vector 0, opacity
// clamp(pass value - i, 0, 1)). Units are world units and seconds.

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXShader/Shaders/QXParticleShaderEmitter.h"

class QXParticleShaderCubeEmitter : public QXParticleShaderEmitter {
 public:
  static const NiRTTI ms_RTTI;
  static constexpr uint32_t kStateVectorCount = 4;
  static constexpr uint32_t kRandomOffsetCount = 10;

  explicit QXParticleShaderCubeEmitter(uint16_t kind) : QXParticleShaderEmitter(kind) {}

  uint32_t UnnamedQuery2() const override;
  uint32_t UnnamedQuery3() const override;

  // The shader reads state vectors 0, 2 and, for rain, 3; their owner updates them.
  const NiPoint3& GetStateVector(uint32_t index) const { return m_stateVectors[index < kStateVectorCount ? index : 0]; }
  void SetStateVector(uint32_t index, const NiPoint3& value) {
    if (index < kStateVectorCount) m_stateVectors[index] = value;
  }
  const NiPoint3& GetWindVelocity() const { return m_windVelocity; }
  void SetWindVelocity(const NiPoint3& velocity) { m_windVelocity = velocity; }
  const NiPoint3& GetGravity() const { return m_gravity; }
  void SetGravity(const NiPoint3& gravity) { m_gravity = gravity; }
  // The word the shader hands on with each pass offset.
  float GetPassWord() const { return m_passWord; }
  void SetPassWord(float value) { m_passWord = value; }
  // Radians per second.
  float GetRotationVelocity() const { return m_rotationVelocity; }
  void SetRotationVelocity(float radiansPerSecond) { m_rotationVelocity = radiansPerSecond; }
  // World units; the particle shader wraps the shape's particles in a cube of this size.
  float GetBoxSize() const { return m_boxSize; }
  void SetBoxSize(float size) { m_boxSize = size; }
  float GetPassValue() const { return m_passValue; }
  void SetPassValue(float value) { m_passValue = value; }
  const NiPoint3& GetRandomOffset(uint32_t index) const { return m_randomOffsets[index < kRandomOffsetCount ? index : 0]; }
  void SetRandomOffset(uint32_t index, const NiPoint3& offset) {
    if (index < kRandomOffsetCount) m_randomOffsets[index] = offset;
  }
  // Passes the shader draws: ceil(pass value), at most one per random offset
  // (and 255, the byte that carries the pass index); 0 for a value of 0 or less.
  uint32_t GetPassCount() const;
  // Opacity of pass index: clamp(pass value - index, 0, 1).
  float GetPassOpacity(uint32_t index) const;

 private:
  NiPoint3 m_stateVectors[kStateVectorCount] = {};
  NiPoint3 m_windVelocity{0.0f, 0.0f, 0.0f};
  NiPoint3 m_gravity{0.0f, 0.0f, 0.0f};
  float m_passWord = 0.0f;
  float m_rotationVelocity = 0.0f;
  float m_boxSize = 1.0f;
  float m_passValue = 0.0f;
  NiPoint3 m_randomOffsets[kRandomOffsetCount] = {};
};
