#include "QXAnimation/QXhkbGraphUpdateJobs.h"

#include "Platform/Havok/hkbBehaviorJobs.h"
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
  std::vector<hkbBehaviorJob> jobs;
  if (system != nullptr) jobs.reserve(entries.size());
  for (Entry& entry : entries) {
    if (!entry.m_pending.m_runKit) continue;
    hkbBehaviorJob job;
    if (system != nullptr && entry.m_graph->FillBehaviorJob(entry.m_pending, job))
      jobs.push_back(job);
    else
      entry.m_graph->RunKitUpdate(entry.m_pending);
  }
  // The graphs go in a few contiguous batches shared by the workers and this
  // thread, not a job each: a graph's kit part is far shorter than a hand-off.
  if (!jobs.empty())
    system->RunInBatches(
        uint32_t(jobs.size()),
        [](void* argument, uint32_t first, uint32_t end) {
          const hkbBehaviorJob* records = static_cast<const hkbBehaviorJob*>(argument);
          for (uint32_t i = first; i < end; ++i) hkbBehaviorJobs::updateAndGenerate(records[i]);
        },
        jobs.data());
  for (Entry& entry : entries) entry.m_graph->EndUpdate(entry.m_pending);
  return uint32_t(jobs.size());
}
