#pragma once
// AnimationSystemUtils::QueuedReferenceAnimationTask: the loading task of a
// placed reference. The model loader's reference task builds one when the
// reference's 3D has come in and calls CreateGraphManagerNow. Constructing a
// task always drops the reference's current manager, so a task that is never
// run takes the manager away (that is how a dropped 3D loses its graphs).

#include "QRNShared/Animation/IAnimationGraphManagerLoadingTask.h"

class QRNObjectREFR;

namespace AnimationSystemUtils {

class QueuedReferenceAnimationTask : public IAnimationGraphManagerLoadingTask {
 public:
  // reference must not be null (reported). The task lives on its creator's
  // stack while the creator holds the reference, so it takes no count of its
  // own (a count taken on a reference that its list holds uncounted would
  // delete it when the task ends).
  QueuedReferenceAnimationTask(QRNObjectREFR* reference, const QXString* paths, uint32_t count, uint32_t priority);
  ~QueuedReferenceAnimationTask() override;
  IAnimationGraphManagerHolder* GetHolder() override;

 private:
  QRNObjectREFR* m_reference = nullptr;
};

}  // namespace AnimationSystemUtils
