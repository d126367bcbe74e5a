#pragma once
// One frame of many animation graphs: each graph's step is worked out on the
// calling thread as it is added; Run then has the kit update and generate
// every graph that steps, in contiguous batches of graphs shared between the
// physics workers and the calling thread while the physics runs
// multithreaded (else, and within a job, one after another on the calling
// thread), and writes the poses on the calling thread in the order the
// graphs were added. A graph is added once a frame; the batch holds
// it until Run.

#include <cstdint>
#include <vector>

#include "QXAnimation/QXhkbAnimationGraph.h"

class QXhkbGraphUpdateJobs {
 public:
  QXhkbGraphUpdateJobs() = default;
  QXhkbGraphUpdateJobs(const QXhkbGraphUpdateJobs&) = delete;
  QXhkbGraphUpdateJobs& operator=(const QXhkbGraphUpdateJobs&) = delete;
  // Runs what is still added.
  ~QXhkbGraphUpdateJobs() { Run(); }

  // The graph's frame (events: as for QXhkbAnimationGraph::Update; a frame
  // that asks for events or a callback runs its kit part on the calling thread).
  void Add(QXhkbAnimationGraph* graph, const QXhkbAnimationGraph::UpdateData& data,
           std::vector<QXhkbAnimationGraph::EventOutput>* events = nullptr);
  // Runs the frames of every added graph and empties the batch; answers how
  // many kit updates ran as behaviour job records on the workers' system.
  uint32_t Run();
  size_t GetCount() const { return m_entries.size(); }

 private:
  struct Entry {
    QXhkbAnimationGraphPtr m_graph;
    QXhkbAnimationGraph::PendingUpdate m_pending;
  };
  std::vector<Entry> m_entries;
};
