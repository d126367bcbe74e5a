#pragma once
// NiParticlesData: the particles of one particle system. Every particle has a
// position, a velocity, an age, a life span, the time of its last update and
// two 16-bit words that modifiers may use (generation, 0xFFFF for a new
// particle, and code); systems that need them also keep a size, a radius, a
// colour, a rotation axis and speed and a one-byte sub-texture index per
// particle. A sub-texture atlas is described by the data's offset table: the
// sub-texture index of a particle selects one entry.
// Particles 0 .. active count - 1 are alive; removing one moves the last
// live particle into its slot. The arrays are sized for the maximum count.
#include <cstdint>
#include <vector>
#include "Platform/Gamebryo/NiGeometryData.h"

// One sub-texture of an atlas: texture coordinates u, v of the particle map
// to (offset U + u x scale U, offset V + v x scale V).
struct NiSubTextureOffset {
  float m_fOffsetU = 0.0f;
  float m_fOffsetV = 0.0f;
  float m_fScaleU = 1.0f;
  float m_fScaleV = 1.0f;
  bool operator==(const NiSubTextureOffset&) const = default;
};

// The per-particle record of the kit.
struct NiParticleInfo {
  NiPoint3 m_kVelocity;
  float m_fAge = 0.0f;       // seconds since birth
  float m_fLifeSpan = 0.0f;  // seconds
  float m_fLastUpdate = 0.0f;
  // Two words for modifiers; the first is 0xFFFF while the particle is new.
  uint16_t m_usGeneration = 0xFFFF;
  uint16_t m_usCode = 0;
};

class NiParticlesData : public NiGeometryData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  NiParticlesData() = default;
  // Room for maxCount particles (at most 65,535); sizes and sub-texture indices only when asked for.
  NiParticlesData(uint16_t maxCount, bool hasSizes, bool hasSubTextures);

  // Clears every particle and sizes the arrays again.
  void Resize(uint16_t maxCount, bool hasSizes, bool hasSubTextures);

  uint16_t GetMaxNumParticles() const { return m_usMaxNumParticles; }
  uint16_t GetNumParticles() const { return m_usActiveCount; }
  // Kept for the kit's name of the active count.
  uint16_t GetActiveVertexCount() const { return m_usActiveCount; }

  // Adds a zeroed particle; its index, or kInvalidParticle when the data is full.
  static constexpr uint16_t kInvalidParticle = 0xFFFF;
  uint16_t AddParticle();
  // Removes particle index; the last live particle takes its slot.
  void RemoveParticle(uint16_t index);
  // Frees the slot of a particle that has died (the age-death and collider
  // steps call it): RemoveParticle here; data whose particles outlive their
  // death for a while (trails) may keep the particle.
  virtual void FreeParticleSlot(uint16_t index) { RemoveParticle(index); }
  void RemoveAllParticles() { m_usActiveCount = 0; }

  // Arrays of the maximum count (made on first use after a load).
  NiPoint3* GetPositions() {
    EnsureStorage();
    return m_kPositions.empty() ? nullptr : m_kPositions.data();
  }
  NiParticleInfo* GetParticleInfo() {
    EnsureStorage();
    return m_kInfo.empty() ? nullptr : m_kInfo.data();
  }
  // Null when the system has no sizes / sub-texture indices.
  float* GetSizes() {
    EnsureStorage();
    return m_kSizes.empty() ? nullptr : m_kSizes.data();
  }
  uint8_t* GetSubTextureIndices() {
    EnsureStorage();
    return m_kSubTextureIndices.empty() ? nullptr : m_kSubTextureIndices.data();
  }
  // One colour per particle (white for a new one), or null when the data has
  // no colours (the model block says whether it has them).
  NiColorA* GetParticleColors() {
    EnsureStorage();
    return m_kParticleColors.empty() ? nullptr : m_kParticleColors.data();
  }
  // Gives the data a colour array (all white) or takes it away.
  void SetHasParticleColors(bool hasColors);
  // Whether the particle arrays exist (a loaded block makes them on first use).
  bool HasParticleStorage() const { return !m_bStoragePending && !m_kPositions.empty(); }

  // The studio's depth sort: orders the live particles back to front along
  // viewDirection (largest distance along it first), keeping every array in step.
  void SortByDepth(const NiPoint3& viewDirection);

  // Stream: the geometry data's block, then u16 maximum count; one byte each
  // for "has sizes", "has sub-texture indices", "has radii", "has colours",
  // "has rotation axes" and "has rotation speeds"; u16 sub-texture offset
  // count and that many entries of four floats (offset U, offset V, scale U,
  // scale V). Particles are not stored.
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // Per-particle radius (1 for a new particle), rotation axis ((0, 0, 1)) and
  // rotation speed (radians per second, 0), or null when the data has none.
  float* GetRadii() {
    EnsureStorage();
    return m_kRadii.empty() ? nullptr : m_kRadii.data();
  }
  NiPoint3* GetRotationAxes() {
    EnsureStorage();
    return m_kRotationAxes.empty() ? nullptr : m_kRotationAxes.data();
  }
  float* GetRotationSpeeds() {
    EnsureStorage();
    return m_kRotationSpeeds.empty() ? nullptr : m_kRotationSpeeds.data();
  }
  // Gives the data the array (with the new-particle values) or takes it away.
  void SetHasRadii(bool hasRadii);
  void SetHasRotationAxes(bool hasAxes);
  void SetHasRotationSpeeds(bool hasSpeeds);

  // The sub-texture offset table (entry i for sub-texture index i); empty
  // when the particles use the whole texture. At most 65,535 entries.
  uint16_t GetSubTextureOffsetCount() const { return static_cast<uint16_t>(m_kSubTextureOffsets.size()); }
  const NiSubTextureOffset* GetSubTextureOffsets() const {
    return m_kSubTextureOffsets.empty() ? nullptr : m_kSubTextureOffsets.data();
  }
  void SetSubTextureOffsets(const NiSubTextureOffset* offsets, uint16_t count);

 protected:
  void CopyMembers(NiParticlesData* clone, NiCloningProcess& process);
  // Exchanges two particles in every array (derived data extends it for its own arrays).
  virtual void SwapParticles(uint16_t a, uint16_t b);
  // Makes the arrays of a loaded block.
  void EnsureStorage();

  uint16_t m_usMaxNumParticles = 0;
  uint16_t m_usActiveCount = 0;
  bool m_bHasSizes = false;
  bool m_bHasSubTextures = false;
  bool m_bStoragePending = false;
  bool m_bHasRadii = false;
  bool m_bHasColors = false;
  bool m_bHasRotationAxes = false;
  bool m_bHasRotationSpeeds = false;
  std::vector<NiSubTextureOffset> m_kSubTextureOffsets;
  std::vector<float> m_kRadii;
  std::vector<NiPoint3> m_kRotationAxes;
  std::vector<float> m_kRotationSpeeds;
  std::vector<NiPoint3> m_kPositions;
  std::vector<NiParticleInfo> m_kInfo;
  std::vector<float> m_kSizes;
  std::vector<uint8_t> m_kSubTextureIndices;
  std::vector<NiColorA> m_kParticleColors;
};
using NiParticlesDataPtr = NiPointer<NiParticlesData>;
