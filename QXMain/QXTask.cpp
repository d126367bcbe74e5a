/*
 * Counts a task's holders atomically, checks the count after each change and destroys the task
 * when a release reaches 0; the remaining methods are defaults for subclasses.
 */
#include "QXMain/QXTask.h"

#include "Platform/Win32/Win32.h"
#include "QXCore/QXAssert.h"

#include <cstring>

#define QX_TASK_FILE "QXMain\\QXTask"

QXTask::~QXTask() {
  // The last release brought the count to 0; anything else means a holder
  // still points at this task.
  if (GetRefCount() != 0) CheckRefCount(0xFFFFFFFFu);
}

void QXTask::CheckRefCount(uint32_t count) {
  // Read as signed: a release at 0 wraps to 0xFFFFFFFF, which is -1 here and gets reported.
  if (static_cast<int32_t>(count) < 0 || static_cast<int32_t>(count) > kMaxRefCount) {
    ReportAssertionFailure(QX_TASK_FILE, __LINE__, "Bad task refcount");
    if (IsDebuggerPresent()) DebugBreak();
  }
}

void QXTask::IncRefCount() {
  CheckRefCount(__atomic_add_fetch(GetRefCountWord(), 1, __ATOMIC_SEQ_CST));
}

void QXTask::DecRefCount() {
  // Testing this call's own result lets only one of several releasing threads see 0 and delete.
  const uint32_t count = __atomic_sub_fetch(GetRefCountWord(), 1, __ATOMIC_SEQ_CST);
  CheckRefCount(count);
  if (count == 0) DeleteThis();
}

bool QXTask::IsIOTask() const { return false; }

void QXTask::OnCancel(int32_t, QXTask*) {}

bool QXTask::GetDescription(char* buffer, uint32_t size) {
  if (buffer != nullptr && size > 0) {
    std::strncpy(buffer, "Unnamed", size - 1);
    buffer[size - 1] = '\0';
  }
  return false;
}
