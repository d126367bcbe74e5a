#pragma once
// The behaviour kit's jobs: a record names a character, its graph, the
// graph's world and the step; the kit's three processing functions update
// the graph, generate its pose into the output, or do both in turn. The
// record's owner may run its own work between the update and the generation
// (its event passes), on the same thread. The caller keeps everything the
// record points to alive until the queue has run the job.

#include <cstdint>

class hkJobQueue;
class hkbBehaviorGraph;
class hkbCharacter;
class hkbGeneratorOutput;
class hkpWorld;
struct hkJob;
struct hkbContext;

struct hkbBehaviorJob {
  hkbBehaviorGraph* m_graph = nullptr;
  hkbCharacter* m_character = nullptr;
  hkpWorld* m_world = nullptr;  // null: the graph runs without a world
  float m_timestep = 0.0f;      // seconds
  hkbGeneratorOutput* m_output = nullptr;
  // Run after the update, before the generation (null: nothing).
  void (*m_afterUpdate)(void* owner, hkbContext& context) = nullptr;
  void* m_owner = nullptr;
};

class hkbBehaviorJobs {
 public:
  // The processing functions' order: a job's sub-type picks one.
  enum SubType : int32_t { kUpdate = 0, kGenerate = 1, kUpdateAndGenerate = 2, kNumSubTypes = 3 };

  static void processUpdateJob(hkJobQueue& queue, const hkJob& job);
  static void processGenerateJob(hkJobQueue& queue, const hkJob& job);
  static void processUpdateAndGenerateJob(hkJobQueue& queue, const hkJob& job);
  // What an update-and-generate job does with its record, for a caller that
  // runs several records in one job of its own.
  static void updateAndGenerate(const hkbBehaviorJob& record);

  // The job record of the given type and sub-type for the behaviour job.
  static hkJob makeJob(int32_t jobType, SubType subType, const hkbBehaviorJob& record);
  static hkbBehaviorJob readJob(const hkJob& job);
};
