#include "QXAnimation/QXhkbGraphUpdateJobs.h"

#include "Platform/Havok/hkJobQueue.h"
#include "QXHavok/phxMultithreadedSystem.h"

void QXhkbGraphUpdateJobs::Add(QXhkbAnimationGraph* graph, const QXhkbAnimationGraph::UpdateData& data,
                               std::vector<QXhkbAnimationGraph::EventOutput>* events) {
  if (graph == nullptr) return;
  Entry entry;
  entry.m_graph = graph;
  if (graph->BeginUpdate(data, events, entry.m_pending)) m_entries.push_back(std::move(entry));
}

uint32_t QXhkbGraphUpdateJobs::Run() {
  if (m_entries.empty()) return 0;
  // The entries move out first: a pose written below may reach code that adds to a batch.
  std::vector<Entry> entries = std::move(m_entries);
  m_entries.clear();
  // Within a job nothing may wait for the queue: the kit's part runs here.
  phxMultithreadedSystem* system =
      phxMultithreadedSystem::IsRunningJob() ? nullptr : phxMultithreadedSystem::GetIfCreated();
  uint32_t queued = 0;
  for (Entry& entry : entries) {
    if (!entry.m_pending.m_runKit) continue;
    hkbBehaviorJob job;
    if (system != nullptr && entry.m_graph->FillBehaviorJob(entry.m_pending, job) &&
        system->QueueJob(hkbBehaviorJobs::makeJob(phxMultithreadedSystem::kBehaviorJobType,
                                                  hkbBehaviorJobs::kUpdateAndGenerate, job))) {
      ++queued;
    } else {
      entry.m_graph->RunKitUpdate(entry.m_pending);
    }
  }
  if (queued != 0) system->RunQueuedJobs();
  for (Entry& entry : entries) entry.m_graph->EndUpdate(entry.m_pending);
  return queued;
}
