/*
 * Ties the graph loading task to a placed reference: the constructor drops the reference's old
 * manager, and GetHolder names the reference as the one to receive the new one.
 */
#include "QRNShared/Animation/QueuedReferenceAnimationTask.h"

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/IAssertionHandler.h"

namespace AnimationSystemUtils {

QueuedReferenceAnimationTask::QueuedReferenceAnimationTask(QRNObjectREFR* reference, const QXString* paths,
                                                           uint32_t count, uint32_t priority)
    : IAnimationGraphManagerLoadingTask(paths, count, priority), m_reference(reference) {
  // The base is already built here, so a null reference still leaves a task, whose GetHolder
  // returns null.
  if (reference == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "This should only work on non-null refr smart pointers.");
    return;
  }
  reference->ResetAnimationGraphManager();
}

QueuedReferenceAnimationTask::~QueuedReferenceAnimationTask() { m_reference = nullptr; }

IAnimationGraphManagerHolder* QueuedReferenceAnimationTask::GetHolder() { return m_reference; }

}  // namespace AnimationSystemUtils
