#pragma once
// The evaluation walk of QXCompoundFrustum, shared by its source files (not
// for other folders). Tester answers Inside and NotOccluded for a plane set.

#include "QXCore/QXAssert.h"
#include "QXMain/QXCompoundFrustum.h"

#ifndef QX_COMPOUND_FRUSTUM_FILE
#define QX_COMPOUND_FRUSTUM_FILE "QXMain\\QXCompoundFrustum"
#endif

template <class Tester>
inline bool QXCompoundFrustum::Evaluate(Tester& tester, bool checkJumps) {
  if (m_iOpCount == 0) return true;
  if (!m_bPrethreaded) {
    ReportAssertionFailure(QX_COMPOUND_FRUSTUM_FILE, __LINE__,
                           "QXCompoundFrustum : Attempting to process with a non pre-threaded op list");
    // An unthreaded list has no usable jumps: everything stays visible.
    return true;
  }
  const int32_t limit = m_iOpCount + 3;
  int32_t index = m_iFirstOp;
  // Threaded jumps only go forwards, so a walk takes at most limit steps.
  for (int32_t steps = 0; steps <= limit; ++steps) {
    if (index < 0 || index >= limit || static_cast<uint32_t>(index) >= m_kOps.GetSize()) {
      if (checkJumps) {
        ReportAssertionFailure(QX_COMPOUND_FRUSTUM_FILE, __LINE__, "QXCompoundFrustum : Jumped out of valid op list");
      }
      return true;
    }
    const Op& op = m_kOps[static_cast<uint32_t>(index)];
    if (op.m_iCode == OP_ACCEPT) return true;
    if (op.m_iCode == OP_REJECT) return false;
    bool result = true;
    if (IsTestCode(op.m_iCode)) {
      const uint32_t set = static_cast<uint32_t>(m_kOps[static_cast<uint32_t>(index + 1)].m_iCode);
      if (set >= m_kPlaneSets.GetSize()) {
        ReportAssertionFailure(QX_COMPOUND_FRUSTUM_FILE, __LINE__, "QXCompoundFrustum : Jumped out of valid op list");
        return true;
      }
      NiFrustumPlanes& planes = m_kPlaneSets[set].m_kPlanes;
      result = op.m_iCode == OP_TEST_INSIDE ? tester.Inside(planes) : tester.NotOccluded(planes);
    }
    index = result ? op.m_iTrue : op.m_iFalse;
  }
  return true;
}

