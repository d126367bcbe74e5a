// Tree wind: one AnimateTrees frame of 50 trees of 32 bones each, against the
// same bone loop written with the standard library's sine and cosine (the
// sway's four cosines and a sine twice, the two half-angle rotations, the
// slerp and the new local rotation), so that the ratio shows what the
// four-lane polynomials and the cosine table buy.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/SpeedTree/QXTreeManager.h"
#include "QRNShared/SpeedTree/TreeAnimationData.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXShader/QXTreeNode.h"

namespace {

// Builds a small forest of identical trees and times one wind frame over it in two ways: through
// the tree manager, and through a hand-written bone loop that uses the standard library's
// trigonometry. Both benchmarks construct their own forest outside the timed loop and advance time
// by 0.016 per frame. The hand-written loop reads the same rest records, animation block and wind
// scale that the forest provides, then writes local rotations and updates each node.
constexpr uint32_t kTrees = 50;
constexpr uint32_t kBones = 32;
constexpr float kPi = 3.14159265358979f;

class BenchCamera : public QXTreeManager::CullingCamera {
 public:
  NiCamera* GetCamera() const override { return m_camera; }
  NiPointer<NiCamera> m_camera = new NiCamera;
};

struct Forest {
  // The tree and the camera are declared before the manager, which is handed the camera's address,
  // and so they outlive it.
  QRNObjectTREE tree;
  BenchCamera camera;
  std::unique_ptr<QXTreeManager> manager;
  std::vector<NiPointer<QXTreeNode>> nodes;
  std::vector<QRNObjectREFR*> references;

  Forest() {
    tree.SetAnimationValue(QRNObjectTREE::kTrunkFlexibility, 5.0f);
    tree.SetAnimationValue(QRNObjectTREE::kBranchFlexibility, 5.0f);
    manager.reset(QXTreeManager::Create());
    manager->SetCullingCamera(&camera);
    for (uint32_t t = 0; t < kTrees; ++t) {
      NiPointer<QXTreeNode> node = new QXTreeNode;
      NiPointer<QXMultiBoundNode> bound = new QXMultiBoundNode;
      NiPointer<NiSwitchNode> switchNode = new NiSwitchNode;
      switchNode->AttachChild(new NiNode);
      switchNode->SetIndex(0);
      bound->AttachChild(switchNode);
      node->AttachChild(bound);
      // Bones hang under the switch's active child, giving the path tree node, multi-bound node,
      // switch node, plain node, bones.
      NiNode* parent = static_cast<NiNode*>(switchNode->GetAt(0));
      for (uint32_t b = 0; b < kBones; ++b) {
        NiPointer<NiNode> bone = new NiNode;
        bone->SetTranslate(NiPoint3(0.0f, 0.0f, 20.0f));
        NiMatrix3 tilt;
        tilt.FromEulerAnglesXYZ(0.0f, 0.4f, 0.7f * float(b));
        bone->SetRotate(tilt);
        // Half the bones branch off the trunk, the rest continue it.
        (b % 2 == 0 ? parent : static_cast<NiNode*>(parent))->AttachChild(bone);
        node->GetTrunkBones().Add(bone);
        // Only even bones become the next parent: bone 0 hangs from the plain node, bones 1 and 2
        // from bone 0, bones 3 and 4 from bone 2. That gives a trunk 16 bones deep with one side
        // bone at each level.
        if (b % 2 == 0) parent = bone;
      }
      // Has to follow the loop, once the trunk list holds all 32 bones. The update below then
      // brings the world transforms up to date before the manager initialises the node.
      node->RebuildBoneList();
      node->SetTranslate(NiPoint3(100.0f * float(t), 0.0f, 0.0f));
      node->Update(0.0f);
      auto* reference = new QRNObjectREFR();
      // Every reference shares the one tree object, which is why the standard-library benchmark
      // can use a single set of animation data for all the nodes.
      reference->SetBaseObject(&tree);
      node->SetOwner(reference);
      references.push_back(reference);
      manager->InitTreeNode(node);
      manager->AddTreeNode(node);
      nodes.push_back(node);
    }
  }
  // The manager goes first, while the nodes it was given still exist; the references go last
  // because the nodes name them as owners.
  ~Forest() {
    manager.reset();
    nodes.clear();
    for (QRNObjectREFR* reference : references) QRNObjectREFR::Release(reference);
  }
};

// The result stays within about 1.1 either way and repeats every 2 units of v. At v = 0 it is 1;
// at v = 0.5 the cosine product vanishes and the sine term leaves -0.1.
float SwayStd(float v) {
  return std::cos(kPi * v) * std::cos(3 * kPi * v) * std::cos(5 * kPi * v) * std::cos(7 * kPi * v) -
         0.1f * std::sin(25 * kPi * v);
}

// The bone loop of the wind pass with std::sin and std::cos throughout.
void AnimateWithStd(QXTreeNode* node, const float* b, const TreeAnimationData& data, float windScale) {
  const NiPoint3 local(0.0f, 1.0f, 0.0f);
  const float time = node->GetAnimationTime();
  // Stops at the shorter of the two lists, so a bone without a record is left as it was.
  for (uint32_t i = 0; i < node->GetBones().GetSize() && i < data.m_kBones.GetSize(); ++i) {
    const TreeBoneRecord& record = data.m_kBones[i];
    const NiMatrix3& m = data.m_kMatrices[static_cast<uint32_t>(record.m_iMatrixIndex)];
    const NiPoint3 up = m * NiPoint3(0.0f, 0.0f, 1.0f);
    NiPoint3 h(record.m_kRestWorldAxis.x, record.m_kRestWorldAxis.y, 0.0f);
    const float length = std::sqrt(h.x * h.x + h.y * h.y);
    // A bone whose rest axis is vertical has no horizontal direction; the zero vector then makes d
    // 0 instead of dividing by nearly nothing.
    h = length > 1e-6f ? NiPoint3(h.x / length, h.y / length, 0.0f) : NiPoint3(0, 0, 0);
    NiPoint3 side = m * NiPoint3(-local.y, local.x, 0.0f);
    const float sideLength = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
    if (sideLength > 0.0f) side = NiPoint3(side.x / sideLength, side.y / sideLength, side.z / sideLength);
    const float d = h.x * local.x + h.y * local.y;
    const float a = 0.5f * d + 0.5f;
    float amplitude = b[4];
    // The test avoids dividing by zero when both limits are equal. With b[3] = 0.2 and b[4] = 0.8,
    // d = 1 gives 0 - 0.8 over -0.6, clamped to 1 and then capped at 0.8; d = -1 gives 0.2; d = 0
    // gives 0.5. If b[3] is the larger, the final min makes the result b[4].
    if (b[3] != b[4]) amplitude = std::min(std::max(std::clamp(((1 - a) - b[4]) / (b[3] - b[4]), 0.f, 1.f), b[3]), b[4]);
    const float g = d > 0.0f ? b[6] : b[7];
    // The cosine of the index shifts each bone's phase so they don't move in step: bone 0 is
    // offset by 1, bone 1 by about 0.54.
    const float t = (std::cos(float(i)) + time) * windScale;
    NiQuaternion q1, q2;
    q1.FromAngleAxis(SwayStd(t * g) * amplitude, side);
    q2.FromAngleAxis(SwayStd(t * b[8]) * b[5], up);
    // The weight is how far the bone lines up with the local axis: at d = 0 only the turn about up
    // remains, at d = 1 or -1 only the turn about side.
    const NiQuaternion q = NiQuaternion::Slerp(std::fabs(d), q2, q1);
    NiMatrix3 rotation;
    q.ToRotation(rotation);
    // Starts from the rest rotation each time, so sway doesn't accumulate over frames.
    node->GetBones()[i]->SetRotate(rotation * record.m_kRestLocalRotation);
  }
}

void BM_AnimateTreesFastTrig(benchmark::State& state) {
  Forest forest;
  QXCullingProcess culling(nullptr);
  culling.SetCamera(forest.camera.m_camera);
  culling.SetCullingMode(3);
  // The near list stays filled between frames of AnimateTrees alone.
  forest.manager->UpdateVisibleTrees(culling);
  for (auto _ : state) {
    forest.manager->AnimateTrees(0.016f);
    benchmark::DoNotOptimize(forest.manager->GetTreesAnimated());
  }
}
BENCHMARK(BM_AnimateTreesFastTrig);

void BM_AnimateTreesStdTrig(benchmark::State& state) {
  Forest forest;
  const auto* data = forest.tree.GetTreeAnimationData();
  for (auto _ : state) {
    for (auto& node : forest.nodes) {
      // Time advances before the bones are posed, and the leaf sway below reads the same new time.
      node->SetAnimationTime(node->GetAnimationTime() + 0.016f);
      AnimateWithStd(node, forest.tree.GetAnimationBlock(), *data, forest.manager->GetWindScale());
      const float v = node->GetAnimationTime() * forest.manager->GetWindScale();
      // The factor 0.25 keeps the sum of four sines within -1 and 1; at v = 0.5 they are 1, -1, 1,
      // -1 and cancel to 0.
      node->SetLeafAmplitude(0.25f * (std::sin(kPi * v) + std::sin(3 * kPi * v) + std::sin(5 * kPi * v) +
                                      std::sin(7 * kPi * v)));
      // Carries the new local rotations down to world transforms, so this cost is part of the
      // measured frame.
      node->Update(0.0f, 0);
    }
    benchmark::ClobberMemory();
  }
}
// Each iteration covers 50 * 32 = 1,600 bones, so 160 µs would mean 100 ns per bone.
BENCHMARK(BM_AnimateTreesStdTrig);

}  // namespace
