#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"

#include <algorithm>
#include <utility>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"

namespace {
// The ring keeps three points beyond the stored count.
constexpr uint32_t kExtraPoints = 3;
constexpr float kPointInterval = 1.0f / 60.0f;
}  // namespace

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
  if (strip.size() >= GetStripCapacity()) strip.erase(strip.begin(), strip.end() - (GetStripCapacity() - 1));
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

void QXStripPSysData::SetStripSettings(uint16_t storedPointCount, float startCapSize, float endCapSize,
                                       bool doZPrePass) {
  m_usMaxPointCount = static_cast<uint16_t>(std::min<uint32_t>(storedPointCount + kExtraPoints, 0xFFFFu));
  m_fPointLifetime = static_cast<float>(storedPointCount) * kPointInterval;
  m_fStartCapSize = startCapSize;
  m_fEndCapSize = endCapSize;
  m_bDoZPrePass = doZPrePass;
}

void QXStripPSysData::LoadBinary(NiStream& stream) {
  NiParticlesData::LoadBinary(stream);
  m_kStrips.clear();
  uint16_t storedPointCount = 0;
  float startCapSize = 0.0f, endCapSize = 0.0f;
  uint8_t doZPrePass = 0;
  stream.Read(storedPointCount);
  stream.Read(startCapSize);
  stream.Read(endCapSize);
  stream.Read(doZPrePass);
  SetStripSettings(storedPointCount, startCapSize, endCapSize, doZPrePass != 0);
}

void QXStripPSysData::SaveBinary(NiStream& stream) {
  NiParticlesData::SaveBinary(stream);
  const uint16_t storedPointCount =
      static_cast<uint16_t>(m_usMaxPointCount >= kExtraPoints ? m_usMaxPointCount - kExtraPoints : 0);
  stream.Write(storedPointCount);
  stream.Write(m_fStartCapSize);
  stream.Write(m_fEndCapSize);
  stream.Write(static_cast<uint8_t>(m_bDoZPrePass ? 1 : 0));
}

bool QXStripPSysData::IsEqual(NiObject* other) {
  if (!NiParticlesData::IsEqual(other)) return false;
  auto* strips = static_cast<QXStripPSysData*>(other);
  return m_usMaxPointCount == strips->m_usMaxPointCount && m_fStartCapSize == strips->m_fStartCapSize &&
         m_fEndCapSize == strips->m_fEndCapSize && m_bDoZPrePass == strips->m_bDoZPrePass;
}

void QXStripPSysData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiParticlesData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiFormatViewerString("%s = %u", "usMaxPointCount", static_cast<uint32_t>(m_usMaxPointCount)));
  strings->push_back(NiFormatViewerString("%s = %g", "fStartCapSize", m_fStartCapSize));
  strings->push_back(NiFormatViewerString("%s = %g", "fEndCapSize", m_fEndCapSize));
  strings->push_back(NiFormatViewerString("%s = %s", "bDoZPrePass", m_bDoZPrePass ? "true" : "false"));
}

NiObject* QXStripPSysData::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXStripPSysData;
  CopyMembers(clone, process);
  clone->m_kStrips = m_kStrips;
  clone->m_usMaxPointCount = m_usMaxPointCount;
  clone->m_fStartCapSize = m_fStartCapSize;
  clone->m_fEndCapSize = m_fEndCapSize;
  clone->m_bDoZPrePass = m_bDoZPrePass;
  clone->m_fPointLifetime = m_fPointLifetime;
  return clone;
}
