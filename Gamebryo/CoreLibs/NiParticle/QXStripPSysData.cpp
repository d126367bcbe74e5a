/*
 * Builds and ages the trail of points behind each particle, using one ring buffer per particle
 * slot. UpdateStrip runs the cycle: PrepareStrip finds the record and allocates its ring on
 * demand, the newest point is written with corners and axes from NiStripFrame, and Trim removes or
 * shortens the old end. The records run parallel to the base class's particle arrays, so
 * SwapParticles must exchange both, and FreeParticleSlot consults the point count before it lets a
 * slot go. Changing the strip settings rebuilds the records and discards existing trails.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"

#include <algorithm>
#include <utility>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiStripFrame.h"
#include "Platform/Gamebryo/NiViewerStrings.h"

namespace {
// The ring keeps three points beyond the stored count.
constexpr uint32_t kExtraPoints = 3;
// A point lives the stored count of 60ths of a second.
constexpr float kPointInterval = static_cast<float>(0.01666666753590107);
// Points closer in time than this move the newest point instead of adding one.
constexpr float kAppendInterval = 0.016666668f;
// The lowest float, matching the initial value in StripRecord, so a fresh record and a reset one
// report the same time.
constexpr float kNoTime = -3.40282347e38f;

// The sum is 3 for the position, 12 + 12 for the two corner sets, 9 for the frame, 3 unused, 4 for
// the colour and 3 for size, radius and time. It fails if padding or a changed member type alters
// the layout.
static_assert(sizeof(QXStripPSysData::Segment) == 46 * sizeof(float), "a segment is 46 floats");

// The remainder in C++ keeps the sign of the dividend, so the capacity is added before a second
// remainder. Stepping back from 0 in a ring of 33 gives -1, then 32. The capacity must not be
// zero.
int32_t RingStep(int32_t position, int32_t step, int32_t capacity) {
  return ((position + step) % capacity + capacity) % capacity;
}

}  // namespace

const NiRTTI QXStripPSysData::ms_RTTI("QXStripPSysData", &NiParticlesData::ms_RTTI);

NiObject* QXStripPSysData::CreateObject() { return new QXStripPSysData; }

QXStripPSysData::QXStripPSysData(uint16_t maxCount, bool hasSizes, bool hasSubTextures)
    : NiParticlesData(maxCount, hasSizes, hasSubTextures) {
  // No settings exist yet, so the records start with the default capacity of kMaxPoints.
  MakeRecords();
}

void QXStripPSysData::MakeRecords() {
  // Clearing first destroys the old records and their rings; resize alone would keep those that
  // still fit. The new records have a capacity but no ring.
  m_kStrips.clear();
  m_kStrips.resize(GetMaxNumParticles());
  for (StripRecord& strip : m_kStrips) strip.m_iCapacity = static_cast<int32_t>(GetStripCapacity());
}

QXStripPSysData::StripRecord* QXStripPSysData::PrepareStrip(uint16_t index) {
  if (index >= GetMaxNumParticles()) return nullptr;
  // A slot count that no longer matches rebuilds all records, which empties the trails of the
  // other particles too.
  if (m_kStrips.size() != GetMaxNumParticles()) MakeRecords();
  StripRecord& strip = m_kStrips[index];
  // Rings are made per particle on first use: a block's counts are
  // capacities, and most slots of a large system never trail.
  if (!strip.m_pkSegments) {
    // Capacity and ring are set together, so the stored capacity is the length of the allocation.
    // Index arithmetic must use it and not ask GetStripCapacity again.
    strip.m_iCapacity = static_cast<int32_t>(GetStripCapacity());
    strip.m_pkSegments = std::make_unique<Segment[]>(static_cast<size_t>(strip.m_iCapacity));
  }
  return &strip;
}

void QXStripPSysData::ResetStrip(uint16_t index) {
  if (index >= GetMaxNumParticles()) return;
  if (m_kStrips.size() != GetMaxNumParticles()) MakeRecords();
  StripRecord& strip = m_kStrips[index];
  // A ring of the right size is kept for reuse. One of another size is released, and PrepareStrip
  // allocates its successor on the next update.
  if (strip.m_pkSegments && strip.m_iCapacity != static_cast<int32_t>(GetStripCapacity())) strip.m_pkSegments.reset();
  // The old points are not erased; the zero count is what marks them as gone.
  strip.m_iCount = 0;
  strip.m_iLongestCount = 0;
  strip.m_iCapacity = static_cast<int32_t>(GetStripCapacity());
  strip.m_fLastUpdateTime = kNoTime;
  strip.m_iTail = -1;
  strip.m_iHead = 0;
  strip.m_fLastPointTime = 0.0f;
}

// The head is the slot the next point goes into, so the newest point lies one step behind it. Both
// the append and the move case end in the same write at the head.
void QXStripPSysData::UpdateStrip(uint16_t index, float time, const NiColorA* colors) {
  if (index >= GetNumParticles()) return;
  StripRecord* strip = PrepareStrip(index);
  if (!strip) return;
  const int32_t capacity = strip->m_iCapacity;
  Segment* segments = strip->m_pkSegments.get();
  const NiParticleInfo& info = GetParticleInfo()[index];
  // A particle past its life span gains no points, but Trim below still runs, so its trail goes on
  // shrinking.
  if (info.m_fAge <= info.m_fLifeSpan) {
    // The first two points are appended whatever the time. With settings for 30 stored points,
    // updates at 10.00 and 10.01 append, 10.02 moves the newest point because only 0.01 s have
    // passed, and 10.03 appends again. A full ring also moves its newest point, so the oldest is
    // not overwritten.
    const bool append = (time - strip->m_fLastPointTime > kAppendInterval || strip->m_iCount < 2) &&
                        strip->m_iCount < capacity;
    if (append) {
      if (strip->m_iCount < static_cast<int32_t>(GetMaxPointCount()) - 1) strip->m_fLastPointTime = time;
    } else {
      // Stepping back over the newest point makes the write below replace it, and the increments
      // at the end restore head and count. At least two points exist here, so one remains as the
      // previous point.
      strip->m_iHead = RingStep(strip->m_iHead, -1, capacity);
      --strip->m_iCount;
    }
    const NiPoint3 position = GetPositions()[index];
    const NiPoint3* previousFrame = nullptr;
    if (strip->m_iCount > 0) {
      // The point before the new one was computed without a successor. Now that its next position
      // is known, its corners and axes are computed again.
      Segment& previous = segments[RingStep(strip->m_iHead, -1, capacity)];
      // The axes continue from the point two steps back, not from the previous point's own old
      // axes, so repeating this on each move does not build up an error.
      const NiPoint3* beforeFrame =
          strip->m_iCount > 1 ? segments[RingStep(strip->m_iHead, -2, capacity)].m_akFrame : nullptr;
      const NiStripFrame turned = NiStripFrame::Compute(beforeFrame, previous.m_kPosition, &position,
                                                        previous.m_fSize * previous.m_fRadius);
      std::copy(std::begin(turned.m_akCorners), std::end(turned.m_akCorners), previous.m_akCorners);
      std::copy(std::begin(turned.m_akFrame), std::end(turned.m_akFrame), previous.m_akFrame);
      // These are the fixed starting corners for the slide in Trim. A point gets them when its
      // successor arrives, and Trim slides a point only when it has one.
      std::copy(std::begin(previous.m_akCorners), std::end(previous.m_akCorners), previous.m_akFirstCorners);
      previousFrame = previous.m_akFrame;
    } else {
      strip->m_iTail = 0;
    }
    Segment& segment = segments[strip->m_iHead];
    segment.m_fTime = time;
    segment.m_kPosition = position;
    const float* sizes = GetSizes();
    // Size and radius are stored with the point because the next update needs their product again
    // to recompute it. A missing array counts as 1.
    segment.m_fSize = sizes ? sizes[index] : 1.0f;
    const float* radii = GetRadii();
    segment.m_fRadius = radii ? radii[index] : 1.0f;
    if (colors) segment.m_kColor = colors[index];
    const NiStripFrame frame =
        NiStripFrame::Compute(previousFrame, position, nullptr, segment.m_fSize * segment.m_fRadius);
    std::copy(std::begin(frame.m_akCorners), std::end(frame.m_akCorners), segment.m_akCorners);
    std::copy(std::begin(frame.m_akFrame), std::end(frame.m_akFrame), segment.m_akFrame);
    strip->m_iHead = RingStep(strip->m_iHead, 1, capacity);
    ++strip->m_iCount;
    // This maximum does not fall when points are trimmed, which keeps the texture step from
    // GetInverseLongestSpan steady while the trail shortens.
    strip->m_iLongestCount = std::max(strip->m_iLongestCount, strip->m_iCount);
  }
  Trim(*strip, time);
}

void QXStripPSysData::Trim(StripRecord& strip, float time) {
  if (!strip.m_pkSegments || strip.m_iTail < 0) return;
  Segment* segments = strip.m_pkSegments.get();
  const int32_t capacity = strip.m_iCapacity;
  // A full ring has its tail at its head: the count, not the ends, says
  // whether points remain.
  while (strip.m_iCount > 0 && m_fPointLifetime < time - segments[strip.m_iTail].m_fTime) {
    // A last point has no neighbour to slide toward, so it is dropped whole.
    if (strip.m_iCount < 2) {
      strip.m_iTail = RingStep(strip.m_iTail, 1, capacity);
      --strip.m_iCount;
      continue;
    }
    const int32_t next = RingStep(strip.m_iTail, 1, capacity);
    // When the next point has expired too, the whole stretch between them is out of date and the
    // tail can go.
    if (m_fPointLifetime < time - segments[next].m_fTime) {
      strip.m_iTail = next;
      --strip.m_iCount;
      continue;
    }
    // The oldest point slides toward the next one as its time runs out.
    Segment& tail = segments[strip.m_iTail];
    // With a lifetime of 0.5, a time of 10.52, a tail from 10.00 and a next point from 10.04, g is
    // 0.02 / 0.04 = 0.5, so the end lies halfway. The tail has expired and the next point has not,
    // which keeps g above 0 and at most 1, apart from rounding.
    const float span = segments[next].m_fTime - tail.m_fTime;
    const float g = span > 0.0f ? (time - m_fPointLifetime - tail.m_fTime) / span : 1.0f;
    for (int c = 0; c < 4; ++c) {
      // Starting from the first corners and not the current ones keeps repeated calls from adding
      // up. The tail's time and position stay as they were, so the next g is measured from the
      // same start.
      tail.m_akCorners[c] = tail.m_akFirstCorners[c] + (segments[next].m_akCorners[c] - tail.m_akFirstCorners[c]) * g;
    }
    // The tail is still older than the lifetime, so without this break the loop would not end.
    break;
  }
}

void QXStripPSysData::FreeParticleSlot(uint16_t index) {
  // Skipping the base call holds back the release; it takes a later call, made once Trim has
  // brought the count down to one or none.
  if (GetPointCount(index) > 1) return;
  NiParticlesData::FreeParticleSlot(index);
}

uint32_t QXStripPSysData::GetPointCount(uint16_t index) const {
  return index < m_kStrips.size() ? static_cast<uint32_t>(std::max(m_kStrips[index].m_iCount, 0)) : 0;
}

float QXStripPSysData::GetLastUpdateTime(uint16_t index) const {
  return index < m_kStrips.size() ? m_kStrips[index].m_fLastUpdateTime : kNoTime;
}

// Checks the ring bounds but not whether the slot is in use: an unused slot returns default or old
// contents. Callers need the ends and the count from GetStrip to know which positions hold points.
const QXStripPSysData::Segment* QXStripPSysData::GetSegment(uint16_t index, int32_t ring) const {
  if (index >= m_kStrips.size()) return nullptr;
  const StripRecord& strip = m_kStrips[index];
  if (!strip.m_pkSegments || ring < 0 || ring >= strip.m_iCapacity) return nullptr;
  return &strip.m_pkSegments[static_cast<size_t>(ring)];
}

float QXStripPSysData::GetSegmentSize(uint16_t index, int32_t ring) const {
  const Segment* segment = GetSegment(index, ring);
  return segment ? segment->m_fSize : 0.0f;
}

float QXStripPSysData::GetSegmentRadius(uint16_t index, int32_t ring) const {
  const Segment* segment = GetSegment(index, ring);
  return segment ? segment->m_fRadius : 0.0f;
}

const NiPoint3* QXStripPSysData::GetSegmentCorners(uint16_t index, int32_t ring) const {
  const Segment* segment = GetSegment(index, ring);
  return segment ? segment->m_akCorners : nullptr;
}

const NiPoint3* QXStripPSysData::GetSegmentFrame(uint16_t index, int32_t ring) const {
  const Segment* segment = GetSegment(index, ring);
  return segment ? segment->m_akFrame : nullptr;
}

NiColorA QXStripPSysData::GetSegmentColor(uint16_t index, int32_t ring) const {
  const Segment* segment = GetSegment(index, ring);
  // UpdateStrip leaves a point's colour untouched when it gets no colour array, so the stored
  // value means nothing in that case.
  if (!segment || m_kParticleColors.empty()) return NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
  return segment->m_kColor;
}

float QXStripPSysData::GetInverseLongestSpan(uint16_t index) const {
  // Fewer than two points have no span, and a count of one would divide by zero. A longest count
  // of 5 gives 0.25.
  if (index >= m_kStrips.size() || m_kStrips[index].m_iLongestCount < 2) return 0.0f;
  return 1.0f / static_cast<float>(m_kStrips[index].m_iLongestCount - 1);
}

void QXStripPSysData::SwapParticles(uint16_t a, uint16_t b) {
  NiParticlesData::SwapParticles(a, b);
  // Swapping the records exchanges ownership of the rings without copying points. Without it, a
  // particle moved to another slot would take over a stranger's trail.
  if (a < m_kStrips.size() && b < m_kStrips.size()) std::swap(m_kStrips[a], m_kStrips[b]);
}

void QXStripPSysData::SetStripSettings(uint16_t storedPointCount, float startCapSize, float endCapSize,
                                       bool doZPrePass) {
  // A stored count of 30 gives room for 33 points and a lifetime of about 0.5 s. The sum is formed
  // in 32 bits, so 65,534 is capped at 65,535 and does not wrap to 1.
  m_usMaxPointCount = static_cast<uint16_t>(std::min<uint32_t>(storedPointCount + kExtraPoints, 0xFFFFu));
  m_fPointLifetime = static_cast<float>(storedPointCount) * kPointInterval;
  m_fStartCapSize = startCapSize;
  m_fEndCapSize = endCapSize;
  m_bDoZPrePass = doZPrePass;
  // Must follow the new point count, from which the records take their capacity.
  MakeRecords();
}

void QXStripPSysData::LoadBinary(NiStream& stream) {
  // The base part comes first in the block, and the records made at the end are sized by the slot
  // count of the base data.
  NiParticlesData::LoadBinary(stream);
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
  // Takes off the three points that SetStripSettings added. Data without settings holds 0 and
  // writes 0, where a plain subtraction would wrap.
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
  // Only settings are compared here; two objects with different trails can be equal.
  return m_usMaxPointCount == strips->m_usMaxPointCount && m_fStartCapSize == strips->m_fStartCapSize &&
         m_fEndCapSize == strips->m_fEndCapSize && m_bDoZPrePass == strips->m_bDoZPrePass;
}

void QXStripPSysData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiParticlesData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  // This is the count in memory, so a stored 30 is shown as 33.
  strings->push_back(NiFormatViewerString("%s = %u", "usMaxPointCount", static_cast<uint32_t>(m_usMaxPointCount)));
  strings->push_back(NiFormatViewerString("%s = %g", "fStartCapSize", m_fStartCapSize));
  strings->push_back(NiFormatViewerString("%s = %g", "fEndCapSize", m_fEndCapSize));
  strings->push_back(NiFormatViewerString("%s = %s", "bDoZPrePass", m_bDoZPrePass ? "true" : "false"));
}

NiObject* QXStripPSysData::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXStripPSysData;
  CopyMembers(clone, process);
  // Copied as they stand, since going through SetStripSettings would add the three extra points a
  // second time.
  clone->m_usMaxPointCount = m_usMaxPointCount;
  clone->m_fStartCapSize = m_fStartCapSize;
  clone->m_fEndCapSize = m_fEndCapSize;
  clone->m_bDoZPrePass = m_bDoZPrePass;
  clone->m_fPointLifetime = m_fPointLifetime;
  // Each record: its counts and ends, and a ring of its own (the whole ring:
  // the used points need not start at its first entry).
  clone->m_kStrips.resize(m_kStrips.size());
  for (size_t i = 0; i < m_kStrips.size(); ++i) {
    const StripRecord& source = m_kStrips[i];
    StripRecord& copy = clone->m_kStrips[i];
    copy.m_iCount = source.m_iCount;
    copy.m_iLongestCount = source.m_iLongestCount;
    copy.m_iCapacity = source.m_iCapacity;
    copy.m_iTail = source.m_iTail;
    copy.m_iHead = source.m_iHead;
    // A slot that has not trailed yet stays without a ring, and PrepareStrip makes one when it is
    // needed.
    if (source.m_pkSegments) {
      copy.m_pkSegments = std::make_unique<Segment[]>(static_cast<size_t>(source.m_iCapacity));
      std::copy(source.m_pkSegments.get(), source.m_pkSegments.get() + source.m_iCapacity, copy.m_pkSegments.get());
    }
  }
  return clone;
}
