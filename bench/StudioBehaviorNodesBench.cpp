// 300 frames of 100 characters whose graph is an offset animation over a
// bone switch (the arm from a second clip) and a paired clip's role, against
// the same characters playing the plain clips. Each frame steps every
// character's graph by 1/30 s and generates its pose.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Platform/Havok/hkbBehaviorGraph.h"
#include "Platform/Havok/hkbBlenderGenerator.h"
#include "Platform/Havok/hkbCharacter.h"
#include "Platform/Havok/hkbClipGenerator.h"
#include "Platform/Havok/hkbContext.h"
#include "QXAnimation/QXBoneSwitchGenerator.h"
#include "QXAnimation/QXOffsetAnimationGenerator.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXMain/MessageHandler.h"

namespace {

// Builds four looping clips, wires them into one of two graphs chosen by a flag, and times 100
// characters stepping that graph. The scene owns the animations and the nodes; each character
// plays its own clone of the scene's graph, so the scene has to outlive the characters. The graphs
// are activated before the timed loop and deactivated after it, which leaves only stepping, posing
// and emptying the event queue in the measurement. Both variants go through the same runner and
// blend at the root, so they differ in the nodes under the blender.
constexpr int kBenchCharacters = 100;
constexpr int kBenchFrames = 300;
constexpr int kBenchBones = 30;

// The animations and the loaded graph's nodes, shared by every character.
struct StudioBenchScene {
  // The clips have fixed roles by index: 0 is the default pose, 1 the switched bones, 2 the offset
  // and 3 the paired clip. The plain graph blends 0, 1 and 3 and leaves the additive clip 2 out.
  StudioBenchScene(bool studio) {
    for (int i = 0; i < 4; ++i) {
      animations.push_back(std::make_unique<hkaInterleavedUncompressedAnimation>());
      hkaInterleavedUncompressedAnimation& a = *animations.back();
      a.m_duration = 1.0f;
      a.m_numberOfTransformTracks = kBenchBones;
      // 31 samples span the one second with both ends included, so the spacing is 1/30 s, the same
      // as the step used in the timed loop. Transforms are stored frame by frame: bone 5 of frame
      // 2 lands at index 2 * 30 + 5 = 65, and changing the loop order would scramble the tracks.
      for (int frame = 0; frame < 31; ++frame)
        for (int bone = 0; bone < kBenchBones; ++bone) {
          hkQsTransform t;
          t.m_rotation = {0.01f * float(frame), 0, 0, 1};
          a.m_transforms.push_back(t);
        }
      auto* binding = new hkaAnimationBinding();
      binding->m_duration = 1.0f;
      binding->m_animation = &a;
      // Only clip 2 is additive, since it is the one played as an offset on top of another pose.
      binding->m_blendHint = i == 2 ? hkaAnimationBinding::ADDITIVE : hkaAnimationBinding::NORMAL;
      for (int bone = 0; bone < kBenchBones; ++bone) binding->m_annotationTrackNames.push_back("NPCBone" + std::to_string(bone));
      auto* clip = new hkbClipGenerator();
      clip->m_mode = hkbClipGenerator::MODE_LOOPING;
      auto* control = new hkaDefaultAnimationControl(binding, true, -1);
      clip->SetAnimationControl(control);
      // The creation references are dropped once the clip has the control and the control has the
      // binding; from here on those holders keep them alive.
      control->removeReference();
      binding->removeReference();
      clips.push_back(clip);
    }
    hkbGenerator* root = clips[0];
    if (studio) {
      weights = new hkbBoneWeightArray();
      weights->m_boneWeights.assign(kBenchBones, 0.0f);
      // With 30 bones, bones 0 to 14 keep weight 0 and bones 15 to 29 get weight 1, so the switch
      // has a different answer for each half of the skeleton.
      for (int bone = kBenchBones / 2; bone < kBenchBones; ++bone) weights->m_boneWeights[size_t(bone)] = 1.0f;
      data = new QXBoneSwitchGeneratorBoneData();
      data->m_pGenerator = clips[1];
      data->SetBoneWeight(weights);
      boneSwitch = new QXBoneSwitchGenerator();
      boneSwitch->m_pDefaultGenerator = clips[0];
      boneSwitch->m_ChildrenA = {data};
      offset = new QXOffsetAnimationGenerator();
      offset->m_pDefaultGenerator = boneSwitch;
      offset->m_pOffsetClipGenerator = clips[2];
      offset->m_fOffsetVariable = 0.5f;
      paired = new QXSynchronizedClipGenerator();
      paired->m_pClipGenerator = clips[3];
      // Both halves play: the offset pose and the paired role, blended.
      blender = new hkbBlenderGenerator();
      for (hkbGenerator* generator : {static_cast<hkbGenerator*>(offset), static_cast<hkbGenerator*>(paired)}) {
        auto* child = new hkbBlenderGeneratorChild();
        child->m_generator = generator;
        child->m_weight = 1.0f;
        blender->m_children.push_back(child);
      }
      root = blender;
    } else {
      blender = new hkbBlenderGenerator();
      for (int i : {0, 1, 3}) {
        auto* child = new hkbBlenderGeneratorChild();
        child->m_generator = clips[size_t(i)];
        child->m_weight = 1.0f;
        blender->m_children.push_back(child);
      }
      root = blender;
    }
    graph = new hkbBehaviorGraph();
    graph->m_rootGenerator = root;
  }
  // Takes the scene apart from the graph down to the clips, which go last because the nodes above
  // point at them. The blender exists in both variants and needs no null test; the studio nodes
  // stay null in the plain one.
  ~StudioBenchScene() {
    graph->m_rootGenerator = nullptr;
    graph->removeReference();
    for (hkbBlenderGeneratorChild* child : blender->m_children) child->removeReference();
    blender->removeReference();
    if (paired != nullptr) paired->removeReference();
    if (offset != nullptr) offset->removeReference();
    if (boneSwitch != nullptr) {
      // Emptied first, so that the switch no longer lists the bone data when it is released.
      boneSwitch->m_ChildrenA.clear();
      boneSwitch->removeReference();
    }
    if (data != nullptr) data->removeReference();
    if (weights != nullptr) weights->removeReference();
    for (hkbClipGenerator* clip : clips) clip->removeReference();
  }

  // The bindings are given the addresses of these animations. Holding them by unique_ptr keeps the
  // addresses fixed while the vector grows, and as members they are destroyed only after the
  // destructor body has released the clips.
  std::vector<std::unique_ptr<hkaInterleavedUncompressedAnimation>> animations;
  std::vector<hkbClipGenerator*> clips;
  hkbBoneWeightArray* weights = nullptr;
  QXBoneSwitchGeneratorBoneData* data = nullptr;
  QXBoneSwitchGenerator* boneSwitch = nullptr;
  QXOffsetAnimationGenerator* offset = nullptr;
  QXSynchronizedClipGenerator* paired = nullptr;
  hkbBlenderGenerator* blender = nullptr;
  hkbBehaviorGraph* graph = nullptr;
};

struct BenchCharacter {
  explicit BenchCharacter(const hkbBehaviorGraph& loaded) {
    character = new hkbCharacter();
    auto* setup = new hkbCharacterSetup();
    auto* skeleton = new hkaSkeleton();
    for (int bone = 0; bone < kBenchBones; ++bone) {
      skeleton->m_bones.push_back("Bone" + std::to_string(bone));
      // Makes the skeleton a single chain: bone 0 gets parent -1 and is the root, bone 1 gets 0,
      // bone 29 gets 28.
      skeleton->m_parentIndices.push_back(int16_t(bone - 1));
      skeleton->m_referencePose.emplace_back();
    }
    setup->SetAnimationSkeleton(skeleton);
    skeleton->removeReference();
    character->SetSetup(setup);
    setup->removeReference();
    // A clone per character keeps playback state apart. After the release below, the graph member
    // is a borrowed pointer, valid as long as the character holds its behavior.
    graph = loaded.Clone();
    character->SetBehavior(graph);
    graph->removeReference();
  }
  ~BenchCharacter() { character->removeReference(); }
  hkbCharacter* character;
  hkbBehaviorGraph* graph;
};

void RunStudioBench(benchmark::State& state, bool studio) {
  InitMessageHandler(true, false, true, true, nullptr);
  // Declared before the characters, so it is destroyed after them and the clones never outlive the
  // shared animations.
  StudioBenchScene scene(studio);
  std::vector<std::unique_ptr<BenchCharacter>> characters;
  for (int i = 0; i < kBenchCharacters; ++i) characters.push_back(std::make_unique<BenchCharacter>(*scene.graph));
  // One pose buffer serves all characters; each Generate writes over the previous character's
  // pose.
  hkbGeneratorOutput output(kBenchBones, 0, 0, 0);
  for (auto& character : characters) {
    hkbContext context(character->character, nullptr);
    character->graph->Activate(context);
  }
  for (auto _ : state) {
    // One benchmark iteration is 300 frames of 100 characters, or 30,000 update and generate pairs
    // covering 10 seconds of animation. Nothing is rewound between iterations; the clips loop, so
    // later iterations carry on from where the last one stopped.
    for (int frame = 0; frame < kBenchFrames; ++frame) {
      for (auto& character : characters) {
        hkbContext context(character->character, nullptr);
        character->graph->Update(context, 1.0f / 30.0f);
        character->graph->Generate(context, output);
        // Emptied at every step, so that events left by one frame can't pile up over the run and
        // slow later frames.
        character->character->m_eventQueue.Clear();
      }
    }
    benchmark::DoNotOptimize(output.m_pose.data());
  }
  for (auto& character : characters) {
    hkbContext context(character->character, nullptr);
    character->graph->Deactivate(context);
  }
}

void BM_StudioNodes300FramesOf100Characters(benchmark::State& state) { RunStudioBench(state, true); }
void BM_PlainClips300FramesOf100Characters(benchmark::State& state) { RunStudioBench(state, false); }

}  // namespace

// The reported time is for all 300 frames: a reading of 300 ms means 1 ms per frame, or 10 µs per
// character.
BENCHMARK(BM_StudioNodes300FramesOf100Characters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainClips300FramesOf100Characters)->Unit(benchmark::kMillisecond);
