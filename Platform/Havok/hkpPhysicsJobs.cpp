/*
 * Packs step and ray-cast requests into the raw bytes of a job record, and unpacks them in the
 * handlers registered for the two job types. The record carries only pointers and numbers, so ray
 * results go straight into the caller's commands.
 */
#include "Platform/Havok/hkpPhysicsJobs.h"

#include <cstring>

#include "Platform/Havok/hkJobQueue.h"

namespace {

struct StepJobData {
  hkpWorld* m_world;
  float m_seconds;
};

struct RayCastJobData {
  const hkpWorld* m_world;
  hkpWorldRayCastCommand* m_commands;
  int32_t m_count;
};

// The records are copied bytewise into m_data, so they must fit there and stay trivially copyable.
static_assert(sizeof(StepJobData) <= sizeof(hkJob::m_data) && sizeof(RayCastJobData) <= sizeof(hkJob::m_data));

template <typename Data>
Data ReadJobData(const hkJob& job) {
  Data data;
  // Copied out rather than cast, which asks nothing of the alignment of m_data.
  std::memcpy(&data, job.m_data, sizeof(data));
  return data;
}

void RunStepJob(hkJobQueue&, const hkJob& job) {
  const StepJobData data = ReadJobData<StepJobData>(job);
  if (data.m_world == nullptr) return;
  data.m_world->markForWrite();
  data.m_world->stepFixed(data.m_seconds);
  data.m_world->unmarkForWrite();
}

void RunRayCastJob(hkJobQueue&, const hkJob& job) {
  const RayCastJobData data = ReadJobData<RayCastJobData>(job);
  if (data.m_world == nullptr || data.m_commands == nullptr) return;
  for (int32_t i = 0; i < data.m_count; ++i) {
    hkpWorldRayCastCommand& command = data.m_commands[i];
    command.m_hasHit = data.m_world->castRay(command.m_from, command.m_to, command.m_hit);
  }
}

}  // namespace

bool hkpPhysicsJobs::registerWithJobQueue(hkJobQueue& queue) {
  const bool dynamics = queue.registerJobHandler(kDynamicsJobType, &RunStepJob);
  const bool queries = queue.registerJobHandler(kCollisionQueryJobType, &RunRayCastJob);
  // Both registrations are tried before this test, so a false result can still leave one type
  // registered.
  return dynamics && queries;
}

hkJob hkpPhysicsJobs::makeStepJob(hkpWorld* world, float seconds) {
  hkJob job;
  job.m_jobType = kDynamicsJobType;
  const StepJobData data{world, seconds};
  std::memcpy(job.m_data, &data, sizeof(data));
  return job;
}

hkJob hkpPhysicsJobs::makeRayCastJob(const hkpWorld* world, hkpWorldRayCastCommand* commands, int32_t count) {
  hkJob job;
  job.m_jobType = kCollisionQueryJobType;
  // A negative count becomes an empty batch.
  const RayCastJobData data{world, commands, count < 0 ? 0 : count};
  std::memcpy(job.m_data, &data, sizeof(data));
  return job;
}
