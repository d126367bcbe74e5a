// 100 graph setups of one behaviour project whose character names 200
// animations (the sample project, its idle copied 200 times), each setup
// reading the animations now, against reading the same files' bytes once
// through the resource system.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BehaviorBenchSupport.h"
#include "BenchResourceRead.h"
#include "QXAnimation/QXhkbAnimationGraph.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

// These sizes are part of the first benchmark's registered name, so the name has to change with
// them.
constexpr int kSetupBenchGraphs = 100;
constexpr int kSetupBenchAnimations = 200;

// The sample project with its character naming 200 copies of the idle.
// The files' names under the data folder, for the plain read.
bool WriteSetupBenchProject(const BehaviorBenchFolder& folder, std::vector<std::string>& files) {
  // Works on the project that BehaviorBenchFolder has already written: copies the idle clip, then
  // replaces the character file with one that lists the copies. Each path read by the plain-read
  // benchmark is added to files, 200 animations and 5 others.
  const std::filesystem::path project = folder.ProjectFolder();
  std::string names;
  for (int i = 0; i < kSetupBenchAnimations; ++i) {
    const std::string name = "Animations/Bench" + std::to_string(i) + ".hkx";
    std::filesystem::copy_file(project / "Animations" / "Idle.hkx", project / name,
                               std::filesystem::copy_options::overwrite_existing);
    // The leading space separates the quoted names in the list. The four backslashes in the source
    // reach the description text as two.
    names += " \"Animations\\\\Bench" + std::to_string(i) + ".hkx\"";
    files.push_back("Meshes/Actors/Sample/" + name);
  }
  const std::string character = Hkx::BehaviorClassDescriptions() + "object strings hkbCharacterStringData\n  animationNames [" + names +
                                "]\n  name \"SampleCharacter\"\n  rigName \"SampleRig.hkx\"\n"
                                "  ragdollName \"SampleRig.hkx\"\n  behaviorFilename \"Behaviors\\\\SampleRoot.hkx\"\n"
                                "end\nobject character hkbCharacterData\n  stringData @strings\nend\n"
                                "root \"hkbCharacterData\" @character\n";
  std::string error;
  // Overwrites the sample's own character file, so it has to happen before a graph loads the
  // project. On failure the function returns false and the benchmarks skip themselves.
  if (!Hkx::HkxWriter::WriteDescriptionToFile(character, (project / "Characters" / "SampleCharacter.hkx").string(),
                                              &error))
    return false;
  for (const char* other : {"Sample.hkx", "Characters/SampleCharacter.hkx", "Characters/SampleRig.hkx",
                            "Behaviors/SampleRoot.hkx", "Behaviors/SampleCombat.hkx"})
    files.push_back(std::string("Meshes/Actors/Sample/") + other);
  return true;
}

void BM_BehaviorProject100GraphSetupsOf200Animations(benchmark::State& state) {
  // Writing the project happens once, before the timed loop. The folder object is declared before
  // the loop's graphs, so it outlives them.
  BehaviorBenchFolder folder("tarnwick-project-setup-bench");
  std::vector<std::string> files;
  if (!folder.IsReady() || !WriteSetupBenchProject(folder, files)) {
    state.SkipWithError("no project");
    return;
  }
  for (auto _ : state) {
    // Holds all 100 graphs at once, so they exist side by side as they would with many actors
    // sharing a project. The vector dies at the end of each iteration, which puts the graphs'
    // release inside the measured time.
    std::vector<QXhkbAnimationGraphPtr> graphs;
    for (int i = 0; i < kSetupBenchGraphs; ++i) {
      QXhkbAnimationGraphPtr graph = new QXhkbAnimationGraph(nullptr, false);
      if (!graph->Load(SampleData::kSampleBehaviorProject, true)) {
        state.SkipWithError("the project did not load");
        return;
      }
      graphs.push_back(graph);
    }
    benchmark::DoNotOptimize(graphs.data());
  }
}

// The baseline for the set-up benchmark: the same 205 files are opened and read, but nothing is
// parsed or built from them. It uses a folder name of its own, and its project is written anew.
void BM_BehaviorProjectFilesReadOnce(benchmark::State& state) {
  BehaviorBenchFolder folder("tarnwick-project-read-bench");
  std::vector<std::string> files;
  if (!folder.IsReady() || !WriteSetupBenchProject(folder, files)) {
    state.SkipWithError("no project");
    return;
  }
  // The sizes are summed after the project is written, since the character file has been replaced
  // by then. ReadThroughResourceSystem compares this total with the bytes it got and marks the run
  // as failed when they differ.
  uint64_t expected = 0;
  for (const std::string& file : files) expected += std::filesystem::file_size(folder.Root() / file);
  ReadThroughResourceSystem(state, files, expected, "");
}

}  // namespace

BENCHMARK(BM_BehaviorProject100GraphSetupsOf200Animations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BehaviorProjectFilesReadOnce)->Unit(benchmark::kMillisecond);
