/*
 * Flips particles through sub-texture frames at a pace set by their life fraction, not by the
 * clock, so Update ignores its time argument. The state per particle sits in the particle info:
 * m_usCode holds the drawn frame count and m_usGeneration the last step reached, while the
 * modifier holds the seven shared settings. Anything else that writes those two words during a
 * particle's life would upset the sequence. The 0xFFFF mark of a new particle must be in place
 * before its first Update, which does not set it.
 */
#include "Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.h"

#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXRandomNumberGenerator.h"

const NiRTTI QXPSysSubTexModifier::ms_RTTI("QXPSysSubTexModifier", &NiPSysModifier::ms_RTTI);

namespace {

constexpr int kMemoryContextParticles = 63;
// Counts and steps are capped at 0xFFFE below so that a real step cannot be mistaken for this
// mark.
constexpr uint16_t kNewParticleStep = 0xFFFF;

// trunc(base + random in [0, fudge)) as a frame number, kept inside a byte and a word.
int32_t Frame(float base, float fudge) { return static_cast<int32_t>(base + GetRandomFloatInRange(0.0f, fudge)); }
// Clamps instead of wrapping: 256 becomes 255, not 0, and a negative frame becomes 0.
uint8_t ToByte(int32_t value) { return static_cast<uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value)); }

}  // namespace

NiObject* QXPSysSubTexModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
  return new QXPSysSubTexModifier;
}

bool QXPSysSubTexModifier::Update(float, NiParticlesData* data) {
  uint8_t* indices = data ? data->GetSubTextureIndices() : nullptr;
  // Without an index array there is nowhere to put a frame, so the particle words stay untouched
  // too.
  if (!indices || data->GetNumParticles() == 0) return true;
  NiParticleInfo* info = data->GetParticleInfo();
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) {
    NiParticleInfo& particle = info[i];
    bool isNew = particle.m_usGeneration == kNewParticleStep;
    // A new particle draws its frame count.
    if (isNew) {
      // Drawn once and kept, so the pace does not change during the particle's life. A base of 8
      // with a fudge of 3 gives 8, 9 or 10.
      int32_t count = Frame(m_fFrameCount, m_fFrameCountFudge);
      particle.m_usCode = static_cast<uint16_t>(count < 0 ? 0 : (count > 0xFFFE ? 0xFFFE : count));
    }
    // The step reached by the particle's life fraction.
    float fraction = particle.m_fLifeSpan > 0.0f ? particle.m_fAge / particle.m_fLifeSpan : 1.0f;
    // With a count of 8, an age of 0.5 and a life span of 2, the fraction is 0.25 and the step is
    // 2. A life span of zero or less counts as a finished life, which also avoids the division.
    auto step = static_cast<int32_t>(fraction * static_cast<float>(particle.m_usCode));
    // An age beyond the life span can push the step past the count, so the step needs its own cap.
    if (step > 0xFFFE) step = 0xFFFE;
    // Minus one lies below step 0, so a new particle passes the test below at age zero and
    // receives its start frame.
    int32_t current = isNew ? -1 : static_cast<int32_t>(particle.m_usGeneration);
    // A new step moves to the next frame.
    if (step > current) {
      particle.m_usGeneration = static_cast<uint16_t>(step);
      if (isNew) {
        // The first frame replaces whatever index the slot held before.
        indices[i] = ToByte(Frame(m_fStartFrame, m_fStartFrameFudge));
      } else {
        // One update moves one frame, however many steps have passed: going from step 2 to step 5
        // still adds 1. The end frame is included: with an end of 7, index 6 goes to 7, and index
        // 7 goes to a newly drawn loop start.
        int32_t next = static_cast<int32_t>(indices[i]) + 1;
        indices[i] = static_cast<float>(next) <= m_fEndFrame ? ToByte(next)
                                                             : ToByte(Frame(m_fLoopStartFrame, m_fLoopStartFrameFudge));
      }
    }
  }
  return true;
}

void QXPSysSubTexModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // The reads must keep the same sequence as the writes in SaveBinary, since the values carry no
  // names in the stream.
  stream.Read(m_fStartFrame);
  stream.Read(m_fStartFrameFudge);
  stream.Read(m_fEndFrame);
  stream.Read(m_fLoopStartFrame);
  stream.Read(m_fLoopStartFrameFudge);
  stream.Read(m_fFrameCount);
  stream.Read(m_fFrameCountFudge);
}

void QXPSysSubTexModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.Write(m_fStartFrame);
  stream.Write(m_fStartFrameFudge);
  stream.Write(m_fEndFrame);
  stream.Write(m_fLoopStartFrame);
  stream.Write(m_fLoopStartFrameFudge);
  stream.Write(m_fFrameCount);
  stream.Write(m_fFrameCountFudge);
}

bool QXPSysSubTexModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  // Valid only after the base comparison has succeeded, hence the early return above.
  auto* m = static_cast<QXPSysSubTexModifier*>(other);
  return m_fStartFrame == m->m_fStartFrame && m_fStartFrameFudge == m->m_fStartFrameFudge &&
         m_fEndFrame == m->m_fEndFrame && m_fLoopStartFrame == m->m_fLoopStartFrame &&
         m_fLoopStartFrameFudge == m->m_fLoopStartFrameFudge && m_fFrameCount == m->m_fFrameCount &&
         m_fFrameCountFudge == m->m_fFrameCountFudge;
}

void QXPSysSubTexModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  strings->push_back(NiFormatViewerString("%s = %g", "Start Frame", m_fStartFrame));
  strings->push_back(NiFormatViewerString("%s = %g", "Start Frame Fudge", m_fStartFrameFudge));
  strings->push_back(NiFormatViewerString("%s = %g", "End Frame", m_fEndFrame));
  strings->push_back(NiFormatViewerString("%s = %g", "Loop Start Frame", m_fLoopStartFrame));
  strings->push_back(NiFormatViewerString("%s = %g", "Loop Start Frame Fudge", m_fLoopStartFrameFudge));
  strings->push_back(NiFormatViewerString("%s = %g", "Frame Count", m_fFrameCount));
  strings->push_back(NiFormatViewerString("%s = %g", "Frame Count Fudge", m_fFrameCountFudge));
}

NiObject* QXPSysSubTexModifier::CreateClone(NiCloningProcess& process) {
  QXPSysSubTexModifier* clone = nullptr;
  {
    MemoryContextTracker tracker(kMemoryContextParticles, false, __FILE__, __LINE__);
    clone = new QXPSysSubTexModifier;
  }
  CopyMembers(clone, process);
  // The settings are copied here one by one, so a new field has to be added here as well as in the
  // load, save and comparison.
  clone->m_fStartFrame = m_fStartFrame;
  clone->m_fStartFrameFudge = m_fStartFrameFudge;
  clone->m_fEndFrame = m_fEndFrame;
  clone->m_fLoopStartFrame = m_fLoopStartFrame;
  clone->m_fLoopStartFrameFudge = m_fLoopStartFrameFudge;
  clone->m_fFrameCount = m_fFrameCount;
  clone->m_fFrameCountFudge = m_fFrameCountFudge;
  return clone;
}
