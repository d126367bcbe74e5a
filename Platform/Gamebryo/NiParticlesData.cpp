/*
 * Stores particles as parallel arrays in which one index means the same particle everywhere. Slots
 * 0 up to the active count are alive, and the slots after them are spare capacity. AddParticle
 * extends the live range, while RemoveParticle and SortByDepth rearrange it through SwapParticles,
 * which keeps the arrays in step. Optional arrays are either empty or of full capacity. Loaded
 * data has no arrays at all until EnsureStorage builds them, so code that touches the arrays must
 * call it first or know that particles are alive.
 */
#include "Platform/Gamebryo/NiParticlesData.h"

#include <algorithm>
#include <numeric>

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI NiParticlesData::ms_RTTI("NiParticlesData", &NiGeometryData::ms_RTTI);

NiObject* NiParticlesData::CreateObject() { return new NiParticlesData; }

namespace {
const NiColorA kNewColor(1.0f, 1.0f, 1.0f, 1.0f);
const NiPoint3 kNewAxis(0.0f, 0.0f, 1.0f);
}  // namespace

NiParticlesData::NiParticlesData(uint16_t maxCount, bool hasSizes, bool hasSubTextures) {
  Resize(maxCount, hasSizes, hasSubTextures);
}

// Rebuilds every array at the new capacity and discards all live particles. An optional array
// whose flag is off gets length zero, which is how the other methods recognise that it is absent.
void NiParticlesData::Resize(uint16_t maxCount, bool hasSizes, bool hasSubTextures) {
  m_usMaxNumParticles = maxCount;
  m_usActiveCount = 0;
  m_bHasSizes = hasSizes;
  m_bHasSubTextures = hasSubTextures;
  // Cleared because the arrays now exist; otherwise the next EnsureStorage would wipe the
  // particles again.
  m_bStoragePending = false;
  m_kPositions.assign(maxCount, NiPoint3::ZERO);
  m_kInfo.assign(maxCount, NiParticleInfo());
  m_kSizes.assign(hasSizes ? maxCount : 0, 1.0f);
  m_kSubTextureIndices.assign(hasSubTextures ? maxCount : 0, 0);
  m_kParticleColors.assign(m_bHasColors ? maxCount : 0, kNewColor);
  m_kRadii.assign(m_bHasRadii ? maxCount : 0, 1.0f);
  m_kRotationAxes.assign(m_bHasRotationAxes ? maxCount : 0, kNewAxis);
  m_kRotationSpeeds.assign(m_bHasRotationSpeeds ? maxCount : 0, 0.0f);
}

void NiParticlesData::SetHasParticleColors(bool hasColors) {
  // Pending storage is built first: left for later, the rebuild would overwrite any colours
  // written in the meantime.
  EnsureStorage();
  m_bHasColors = hasColors;
  // Every colour goes back to white, those of live particles included, while the particles
  // themselves stay.
  m_kParticleColors.assign(hasColors ? m_usMaxNumParticles : 0, kNewColor);
}

void NiParticlesData::EnsureStorage() {
  if (m_bStoragePending) Resize(m_usMaxNumParticles, m_bHasSizes, m_bHasSubTextures);
}

uint16_t NiParticlesData::AddParticle() {
  EnsureStorage();
  // A full set refuses the particle and changes nothing, so callers have to check for
  // kInvalidParticle before using the index.
  if (m_usActiveCount >= m_usMaxNumParticles) return kInvalidParticle;
  uint16_t index = m_usActiveCount++;
  // The slot may still hold the values of a removed particle, since removal only lowers the count;
  // each array present is therefore reset.
  m_kPositions[index] = NiPoint3::ZERO;
  m_kInfo[index] = NiParticleInfo();
  if (!m_kSizes.empty()) m_kSizes[index] = 1.0f;
  if (!m_kSubTextureIndices.empty()) m_kSubTextureIndices[index] = 0;
  if (!m_kParticleColors.empty()) m_kParticleColors[index] = kNewColor;
  if (!m_kRadii.empty()) m_kRadii[index] = 1.0f;
  if (!m_kRotationAxes.empty()) m_kRotationAxes[index] = kNewAxis;
  if (!m_kRotationSpeeds.empty()) m_kRotationSpeeds[index] = 0.0f;
  return index;
}

// Exchanges two particles in every array present. An array added to this class needs a line here
// too, or removal and sorting would mix up its values. Both indices must lie within the arrays, as
// nothing checks them.
void NiParticlesData::SwapParticles(uint16_t a, uint16_t b) {
  std::swap(m_kPositions[a], m_kPositions[b]);
  std::swap(m_kInfo[a], m_kInfo[b]);
  if (!m_kSizes.empty()) std::swap(m_kSizes[a], m_kSizes[b]);
  if (!m_kSubTextureIndices.empty()) std::swap(m_kSubTextureIndices[a], m_kSubTextureIndices[b]);
  if (!m_kParticleColors.empty()) std::swap(m_kParticleColors[a], m_kParticleColors[b]);
  if (!m_kRadii.empty()) std::swap(m_kRadii[a], m_kRadii[b]);
  if (!m_kRotationAxes.empty()) std::swap(m_kRotationAxes[a], m_kRotationAxes[b]);
  if (!m_kRotationSpeeds.empty()) std::swap(m_kRotationSpeeds[a], m_kRotationSpeeds[b]);
}

void NiParticlesData::RemoveParticle(uint16_t index) {
  // This also covers an empty set, where computing the last index would wrap around.
  if (index >= m_usActiveCount) return;
  uint16_t last = static_cast<uint16_t>(m_usActiveCount - 1);
  // The last live particle fills the gap, so removal takes constant time but changes the order.
  // With 5 alive, removing 1 swaps slots 1 and 4 and leaves 4 alive. A loop that removes while
  // counting up must look at the same index again.
  if (index != last) SwapParticles(index, last);
  --m_usActiveCount;
}

void NiParticlesData::SortByDepth(const NiPoint3& viewDirection) {
  // Loaded data whose arrays are still pending has no live particles, so it returns here.
  if (m_usActiveCount < 2) return;
  std::vector<float> depth(m_usActiveCount);
  for (uint16_t i = 0; i < m_usActiveCount; ++i) depth[i] = m_kPositions[i].Dot(viewDirection);
  std::vector<uint16_t> order(m_usActiveCount);
  std::iota(order.begin(), order.end(), static_cast<uint16_t>(0));
  // Sorts indices, greatest depth first, so the particle farthest along viewDirection ends in slot
  // 0. Equal depths keep their order, so such particles do not change places from one sort to the
  // next.
  std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return depth[a] > depth[b]; });
  // Apply the order by swaps, so derived data keeps its own arrays in step.
  std::vector<uint16_t> slotOf(m_usActiveCount);   // original particle -> current slot
  // Both maps are needed because each swap moves a second particle, whose new slot has to be found
  // later.
  std::vector<uint16_t> particleAt(m_usActiveCount);  // current slot -> original particle
  std::iota(slotOf.begin(), slotOf.end(), static_cast<uint16_t>(0));
  std::iota(particleAt.begin(), particleAt.end(), static_cast<uint16_t>(0));
  for (uint16_t i = 0; i < m_usActiveCount; ++i) {
    // Slots below i are final. With depths 1, 3, 2 the order is 1, 2, 0: the first pass swaps
    // slots 0 and 1, the second swaps 1 and 2, and the third finds particle 0 already in slot 2.
    uint16_t from = slotOf[order[i]];
    if (from == i) continue;
    SwapParticles(i, from);
    uint16_t displaced = particleAt[i];
    particleAt[from] = displaced;
    slotOf[displaced] = from;
    particleAt[i] = order[i];
    slotOf[order[i]] = i;
  }
}

void NiParticlesData::LoadBinary(NiStream& stream) {
  NiGeometryData::LoadBinary(stream);
  uint16_t maxCount = 0;
  bool hasSizes = false;
  bool hasSubTextures = false;
  // The fields are read in the sequence SaveBinary writes them; a change to one method needs the
  // same change in the other.
  stream.Read(maxCount);
  stream.Read(hasSizes);
  stream.Read(hasSubTextures);
  stream.Read(m_bHasRadii);
  stream.Read(m_bHasColors);
  stream.Read(m_bHasRotationAxes);
  stream.Read(m_bHasRotationSpeeds);
  uint16_t offsetCount = 0;
  stream.Read(offsetCount);
  m_kSubTextureOffsets.clear();
  // Four floats an entry: a count the block's bytes cannot hold fails the read.
  if (uint32_t(offsetCount) * 16u > stream.GetRemainingBlockBytes()) {
    // Ten entries need 160 bytes. With 100 left the read is marked as failed and the table stays
    // empty, but the members below still get defined values.
    stream.MarkReadFailed();
    offsetCount = 0;
  }
  m_kSubTextureOffsets.resize(offsetCount);
  for (NiSubTextureOffset& offset : m_kSubTextureOffsets) {
    stream.Read(offset.m_fOffsetU);
    stream.Read(offset.m_fOffsetV);
    stream.Read(offset.m_fScaleU);
    stream.Read(offset.m_fScaleV);
  }
  // The count is a capacity that no bytes of the file stand for: the arrays
  // are made when the particles are first used, not for every loaded block.
  m_usMaxNumParticles = maxCount;
  // Live particles are not part of the block, so a loaded set starts out empty.
  m_usActiveCount = 0;
  m_bHasSizes = hasSizes;
  m_bHasSubTextures = hasSubTextures;
  m_kPositions.clear();
  m_kInfo.clear();
  m_kSizes.clear();
  m_kSubTextureIndices.clear();
  m_kParticleColors.clear();
  m_kRadii.clear();
  m_kRotationAxes.clear();
  m_kRotationSpeeds.clear();
  m_bStoragePending = true;
}

void NiParticlesData::SaveBinary(NiStream& stream) {
  NiGeometryData::SaveBinary(stream);
  stream.Write(m_usMaxNumParticles);
  stream.Write(m_bHasSizes);
  stream.Write(m_bHasSubTextures);
  stream.Write(m_bHasRadii);
  stream.Write(m_bHasColors);
  stream.Write(m_bHasRotationAxes);
  stream.Write(m_bHasRotationSpeeds);
  stream.Write(GetSubTextureOffsetCount());
  for (const NiSubTextureOffset& offset : m_kSubTextureOffsets) {
    stream.Write(offset.m_fOffsetU);
    stream.Write(offset.m_fOffsetV);
    stream.Write(offset.m_fScaleU);
    stream.Write(offset.m_fScaleV);
  }
}

bool NiParticlesData::IsEqual(NiObject* other) {
  if (!NiGeometryData::IsEqual(other)) return false;
  auto* data = static_cast<NiParticlesData*>(other);
  // Compares the capacity, the flags and the sub-texture table. Live particles are left out, so a
  // running set can equal one just loaded.
  return m_usMaxNumParticles == data->m_usMaxNumParticles && m_bHasSizes == data->m_bHasSizes &&
         m_bHasSubTextures == data->m_bHasSubTextures && m_bHasRadii == data->m_bHasRadii &&
         m_bHasColors == data->m_bHasColors && m_bHasRotationAxes == data->m_bHasRotationAxes &&
         m_bHasRotationSpeeds == data->m_bHasRotationSpeeds && m_kSubTextureOffsets == data->m_kSubTextureOffsets;
}

NiObject* NiParticlesData::CreateClone(NiCloningProcess& process) {
  auto* clone = new NiParticlesData;
  CopyMembers(clone, process);
  return clone;
}

void NiParticlesData::CopyMembers(NiParticlesData* clone, NiCloningProcess& process) {
  NiGeometryData::CopyMembers(clone, process);
  clone->m_usMaxNumParticles = m_usMaxNumParticles;
  clone->m_usActiveCount = m_usActiveCount;
  clone->m_bHasSizes = m_bHasSizes;
  clone->m_bHasSubTextures = m_bHasSubTextures;
  // Copied along with the arrays: a clone of loaded, unused data has empty arrays too and must
  // build its own on first use.
  clone->m_bStoragePending = m_bStoragePending;
  clone->m_kPositions = m_kPositions;
  clone->m_kInfo = m_kInfo;
  clone->m_kSizes = m_kSizes;
  clone->m_kSubTextureIndices = m_kSubTextureIndices;
  clone->m_kParticleColors = m_kParticleColors;
  clone->m_bHasRadii = m_bHasRadii;
  clone->m_bHasColors = m_bHasColors;
  clone->m_bHasRotationAxes = m_bHasRotationAxes;
  clone->m_bHasRotationSpeeds = m_bHasRotationSpeeds;
  clone->m_kSubTextureOffsets = m_kSubTextureOffsets;
  clone->m_kRadii = m_kRadii;
  clone->m_kRotationAxes = m_kRotationAxes;
  clone->m_kRotationSpeeds = m_kRotationSpeeds;
}

void NiParticlesData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiGeometryData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiGetViewerString("Max Particles", static_cast<unsigned int>(m_usMaxNumParticles)));
  strings->push_back(NiGetViewerString("Active Particles", static_cast<unsigned int>(m_usActiveCount)));
}

void NiParticlesData::SetHasRadii(bool hasRadii) {
  // As with the colours, pending storage is built before the flag changes, and the values of live
  // particles return to their default.
  EnsureStorage();
  m_bHasRadii = hasRadii;
  m_kRadii.assign(hasRadii ? m_usMaxNumParticles : 0, 1.0f);
}

void NiParticlesData::SetHasRotationAxes(bool hasAxes) {
  EnsureStorage();
  m_bHasRotationAxes = hasAxes;
  m_kRotationAxes.assign(hasAxes ? m_usMaxNumParticles : 0, kNewAxis);
}

void NiParticlesData::SetHasRotationSpeeds(bool hasSpeeds) {
  EnsureStorage();
  m_bHasRotationSpeeds = hasSpeeds;
  m_kRotationSpeeds.assign(hasSpeeds ? m_usMaxNumParticles : 0, 0.0f);
}

void NiParticlesData::SetSubTextureOffsets(const NiSubTextureOffset* offsets, uint16_t count) {
  // A null pointer empties the table whatever the count, since the range below then has no
  // entries.
  if (offsets == nullptr) count = 0;
  m_kSubTextureOffsets.assign(offsets, offsets + count);
}
