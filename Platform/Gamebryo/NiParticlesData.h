#pragma once
// NiParticlesData: the particles of one particle system. Every particle has a
// position, a velocity, an age, a life span, the time of its last update and
// two 16-bit words that modifiers may use (generation, 0xFFFF for a new
// particle, and code); systems that
// need them also keep a size and a one-byte sub-texture index per particle.
// Particles 0 .. active count - 1 are alive; removing one moves the last
// live particle into its slot. The arrays are sized for the maximum count.
#include <cstdint>
#include <vector>
#include "Platform/Gamebryo/NiGeometryData.h"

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
  // One colour per particle (white for a new one), or null: only data made
  // with colours has them (the model block stores no colour array).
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

  // Stream: the geometry data's block, then u16 maximum count and one byte
  // each for "has sizes" and "has sub-texture indices". Particles are not stored.
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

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
  std::vector<NiPoint3> m_kPositions;
  std::vector<NiParticleInfo> m_kInfo;
  std::vector<float> m_kSizes;
  std::vector<uint8_t> m_kSubTextureIndices;
  std::vector<NiColorA> m_kParticleColors;
};
using NiParticlesDataPtr = NiPointer<NiParticlesData>;
