#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"

#include <utility>

const NiRTTI QXStripPSysData::ms_RTTI("QXStripPSysData", &NiParticlesData::ms_RTTI);

NiObject* QXStripPSysData::CreateObject() { return new QXStripPSysData; }

QXStripPSysData::QXStripPSysData(uint16_t maxCount, bool hasSizes, bool hasSubTextures)
    : NiParticlesData(maxCount, hasSizes, hasSubTextures), m_kStrips(maxCount) {}

void QXStripPSysData::ResetStrip(uint16_t index) {
  if (index < m_kStrips.size()) m_kStrips[index].clear();
}

void QXStripPSysData::AddStripPoint(uint16_t index, float time, const NiPoint3& position) {
  // A loaded block makes its strips on first use, as the particle arrays.
  if (index >= m_kStrips.size() && index < GetMaxNumParticles()) m_kStrips.resize(GetMaxNumParticles());
  if (index >= m_kStrips.size()) return;
  std::vector<StripPoint>& strip = m_kStrips[index];
  if (strip.size() >= kMaxPoints) strip.erase(strip.begin());
  strip.push_back({time, position});
}

float QXStripPSysData::GetLastPointTime(uint16_t index) const {
  if (index >= m_kStrips.size() || m_kStrips[index].empty()) return -3.4028235e38f;
  return m_kStrips[index].back().m_fTime;
}

void QXStripPSysData::SwapParticles(uint16_t a, uint16_t b) {
  NiParticlesData::SwapParticles(a, b);
  if (a < m_kStrips.size() && b < m_kStrips.size()) std::swap(m_kStrips[a], m_kStrips[b]);
}

void QXStripPSysData::LoadBinary(NiStream& stream) {
  NiParticlesData::LoadBinary(stream);
  m_kStrips.clear();
}

NiObject* QXStripPSysData::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXStripPSysData;
  CopyMembers(clone, process);
  clone->m_kStrips = m_kStrips;
  return clone;
}
