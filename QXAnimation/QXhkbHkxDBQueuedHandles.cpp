// The behaviour database's batch of queued file requests.

#include "QXAnimation/QXhkbHkxDB.h"
#include "QXMain/MessageHandler.h"

QXhkbHkxDB::QueuedHandles::QueuedHandles(uint32_t priority, QueuedFile* parent)
    : QXQueuedResourceCollection<QXhkbHkxDB>(QXhkbHkxDB::GetSingleton(), priority, parent) {}

// Asks for the file with creation on and records the result in the batch; the handle made here is
// local and serves just this call.
void QXhkbHkxDB::QueuedHandles::QueueAnimation(const char* name, bool project) {
  if (GetDatabase() == nullptr || name == nullptr || name[0] == '\0' || !IsQueueing()) return;
  CArgs args;
  args.m_isProject = project;
  QXEntryHandle handle;
  // The batch's priority goes in as the stripe: priority 2 with next stripe 7 picks queue (7 + 2)
  // % 8 = 1.
  const uint32_t code = RequestEntry(name, handle, true, GetPriority(), &args);
  // A file that cannot even be queued joins no record.
  if (code != QXResource::kResultSuccess && code != QXResource::kResultPending) {
    if (GetReportFailures()) ReportWarning(WarningCategory::Animation, "Could not queue animation %s\n", name);
    return;
  }
  // Files that were already loaded are added too, with the code telling them from pending ones.
  AddRequest(handle, name, code);
}

void QXhkbHkxDB::QueuedHandles::OnLoadFailed(const char* path) {
  ReportWarning(WarningCategory::Animation, "Could not load animation %s\n",
                path != nullptr && path[0] != '\0' ? path : "(null)");
}
