/*
 * Carries behaviour work through the job queue by copying a plain record into a job's bytes and
 * back. Each processing function reads the record, does nothing when its graph or character is
 * null, and otherwise builds a context for the work.
 */
#include "Platform/Havok/hkbBehaviorJobs.h"

#include <cstring>

#include "Platform/Havok/hkJobQueue.h"
#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbContext.h"

// makeJob copies the whole record into the job's data, so a larger record would overrun it.
static_assert(sizeof(hkbBehaviorJob) <= sizeof(hkJob::m_data));

namespace {

bool Runnable(const hkbBehaviorJob& record) { return record.m_graph != nullptr && record.m_character != nullptr; }

void UpdateGraph(const hkbBehaviorJob& record, hkbContext& context) {
  record.m_graph->Update(context, record.m_timestep);
  // The callback gets the same context the update ran in, not the one used for generation.
  if (record.m_afterUpdate != nullptr) record.m_afterUpdate(record.m_owner, context);
}

void GeneratePose(const hkbBehaviorJob& record, hkbContext& context) {
  // Without an output the pose is skipped, so an update-and-generate job then only updates.
  if (record.m_output != nullptr) record.m_graph->Generate(context, *record.m_output);
}

}  // namespace

void hkbBehaviorJobs::processUpdateJob(hkJobQueue&, const hkJob& job) {
  const hkbBehaviorJob record = readJob(job);
  if (!Runnable(record)) return;
  hkbContext context(record.m_character, record.m_world);
  UpdateGraph(record, context);
}

void hkbBehaviorJobs::processGenerateJob(hkJobQueue&, const hkJob& job) {
  const hkbBehaviorJob record = readJob(job);
  if (!Runnable(record)) return;
  hkbContext context(record.m_character, record.m_world);
  GeneratePose(record, context);
}

void hkbBehaviorJobs::processUpdateAndGenerateJob(hkJobQueue&, const hkJob& job) { updateAndGenerate(readJob(job)); }

void hkbBehaviorJobs::updateAndGenerate(const hkbBehaviorJob& record) {
  if (!Runnable(record)) return;
  hkbContext updating(record.m_character, record.m_world);
  UpdateGraph(record, updating);
  // The generation sees a context of its own, as a separate generate job would.
  hkbContext generating(record.m_character, record.m_world);
  GeneratePose(record, generating);
}

hkJob hkbBehaviorJobs::makeJob(int32_t jobType, SubType subType, const hkbBehaviorJob& record) {
  hkJob job;
  job.m_jobType = jobType;
  job.m_jobSubType = subType;
  // A byte copy suits the record because it holds just raw pointers and a float; a member that
  // manages memory would break this.
  std::memcpy(job.m_data, &record, sizeof(record));
  return job;
}

hkbBehaviorJob hkbBehaviorJobs::readJob(const hkJob& job) {
  hkbBehaviorJob record;
  std::memcpy(&record, job.m_data, sizeof(record));
  return record;
}
