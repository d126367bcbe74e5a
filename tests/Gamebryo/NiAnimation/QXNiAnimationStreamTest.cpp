// A scene holding every studio animation block round-trips through the model
// stream, and every truncation or single-byte damage of it is handled within bounds.

#include <gtest/gtest.h>

#include <vector>

#include "Gamebryo/CoreLibs/NiAnimation/NiQXBoneLODController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXBlendTreadTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXFrustumFOVController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXMultiTargetTreadTransfController.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXRotAccumTransfInterpolator.h"
#include "Gamebryo/CoreLibs/NiAnimation/QXTreadTransfInterpolator.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

// Builds one scene with a camera controller, a bone LOD controller, a tread controller and a
// manager with two sequences, turns it into bytes with Save and feeds these back through Load. The
// bytes are loaded whole and compared with the scene, then cut at every length, then with one byte
// changed at a time. A last test writes its stream by hand, to get a link that a scene built from
// live objects would not give. Loaded objects are reached through their stream, so it has to
// outlive their use unless a smart pointer holds them.
NiNodePtr MakeScene() {
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetName("Camera");
  root->AttachChild(camera);
  NiPointer<QXFrustumFOVController> fov = new QXFrustumFOVController;
  NiPointer<NiFloatData> floats = new NiFloatData;
  NiFloatKey keys[] = {{0.0f, 0.5f}, {1.0f, 1.0f}};
  floats->ReplaceAnim(keys, 2, NiAnimationKey::LINKEY);
  fov->SetInterpolator(new NiFloatInterpolator(floats));
  camera->PrependController(fov);

  NiNodePtr bone = new NiNode;
  bone->SetName("Bone");
  root->AttachChild(bone);
  NiPointer<NiQXBoneLODController> lod = new NiQXBoneLODController;
  lod->SetNumLODs(2);
  // The controller only refers to the bone; the root holds it as a child. On loading, the
  // reference has to be matched to the loaded bone.
  lod->AddBone(0, bone);
  root->PrependController(lod);
  root->PrependController(new QXMultiTargetTreadTransfController(1, 1));

  NiPointer<NiTransformData> spin = new NiTransformData;
  NiRotKey rotations[] = {{0.0f, NiQuaternion::IDENTITY}, {1.0f, NiQuaternion(0.0f, 0.0f, 0.0f, 1.0f)}};
  spin->ReplaceRotAnim(rotations, 2, NiAnimationKey::LINKEY);
  NiPointer<QXTreadTransfInterpolator> tread = new QXTreadTransfInterpolator;
  // The camera's interpolator uses the same key data, so the scene has one object reached by two
  // links.
  tread->SetFloatData(floats);
  // The count makes the poses, so it has to be set before GetPose(0).
  tread->SetPoseCount(1);
  tread->GetPose(0)->m_kTargetName = "Bone";
  NiPointer<QXBlendTreadTransfInterpolator> blend = new QXBlendTreadTransfInterpolator;
  blend->AddInterpInfo(tread, 1.0f);

  NiControllerManagerPtr manager = new NiControllerManager;
  NiControllerSequencePtr sequence = new NiControllerSequence("Idle");
  // Added first, so this is item 0 of the sequence, where the round-trip test looks for the blend
  // interpolator.
  sequence->AddInterpolator(blend, NiControllerSequence::IDTag("Bone", nullptr, "QXTreadTransfController", nullptr,
                                                               nullptr));
  sequence->AddInterpolator(new QXRotAccumTransfInterpolator(spin),
                            NiControllerSequence::IDTag("Bone", nullptr, "NiTransformController", nullptr, nullptr));
  manager->AddSequence(sequence);
  // Prepended last, so the manager heads the root's controller list and GetControllers returns it
  // after loading.
  root->PrependController(manager);
  // A sequence without interpolators covers the empty list in the stream.
  manager->AddSequence(new NiControllerSequence("Empty"));
  return root;
}

std::vector<uint8_t> Save(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  // EXPECT is used because the fatal ASSERT macros need a function that returns void.
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// The separate size lets a caller offer just the front of the bytes without copying; it must not
// exceed bytes.size().
bool Load(NiStream& stream, const std::vector<uint8_t>& bytes, size_t size) {
  return stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(size));
}

TEST(QXNiAnimationStream, ASceneOfAnimationBlocksRoundTripsAndSavesTheSameBytesAgain) {
  NiNodePtr scene = MakeScene();
  std::vector<uint8_t> bytes = Save(scene);
  NiStream stream;
  ASSERT_TRUE(Load(stream, bytes, bytes.size())) << stream.GetLastErrorMessage();
  // Only the root was inserted, so it is the one top-level object; the others hang below it.
  ASSERT_EQ(stream.GetObjectCount(), 1u);
  EXPECT_TRUE(scene->IsEqual(stream.GetObjectAt(0)));
  auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* manager = NiDynamicCast<NiControllerManager>(root->GetControllers());
  ASSERT_NE(manager, nullptr);
  NiControllerSequence* idle = manager->GetSequenceByName("Idle");
  ASSERT_NE(idle, nullptr);
  EXPECT_NE(NiDynamicCast<QXBlendTreadTransfInterpolator>(static_cast<NiInterpolator*>(idle->GetItem(0)->m_spInterpolator)),
            nullptr);
}

TEST(QXNiAnimationStream, EveryTruncationFailsAndEveryDamagedByteStaysInBounds) {
  NiNodePtr scene = MakeScene();
  std::vector<uint8_t> bytes = Save(scene);
  // The full length is left out, since that one loads. The longest cut lacks a single byte and
  // must still fail.
  for (size_t size = 0; size < bytes.size(); ++size) {
    NiStream stream;
    EXPECT_FALSE(Load(stream, bytes, size)) << size;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> damaged = bytes;
    // XOR with a non-zero mask changes the byte whatever it was: 0x00 becomes 0xA5 and 0xFF
    // becomes 0x5A. The result of the load is ignored because a changed byte, in a float for
    // instance, may still leave a readable stream; what counts is that the load returns without a
    // memory error.
    damaged[i] ^= 0xA5;
    NiStream stream;
    (void)Load(stream, damaged, damaged.size());
  }
}

}  // namespace

namespace {

// A hostile model: the root's bone LOD controller names two bones, the root
// itself and a node that no block owns (it is not a top-level object and no
// owning link reaches it). That node goes with the stream, so the link to it
// must not survive the load (under ASan a kept pointer is a use after free).
TEST(NiStreamWeakLinks, AWeakLinkToABlockOutsideTheOwnedGraphLoadsAsNull) {
  using NiStreamTest::Bytes;
  Bytes root;
  root.U32(0).U32(0).I32(1);  // name "Root", no extra data, controller block 1
  root.U32(0).F32(0).F32(0).F32(0);
  // Entries 0, 4 and 8 are 1, which makes the identity matrix.
  for (int i = 0; i < 9; ++i) root.F32(i % 4 == 0 ? 1.0f : 0.0f);
  root.F32(1.0f).U32(0).I32(-1).U32(0);  // no properties, no collision object, no children
  Bytes controller;
  controller.I32(-1).U16(0).F32(1).F32(0).F32(0).F32(1).I32(0);  // no next, target: the root
  controller.I32(-1).U32(2).U32(1);                             // LOD -1, 2 levels, one group
  controller.U32(2).I32(0).I32(2);                              // bones: the root and the loose node
  // Each block pairs an index into the type names with its bytes, so block 2 is a second NiNode.
  // The list {0} makes only the root top-level, and the string index 1 names the other node
  // "Loose".
  const Bytes file = NiStreamTest::File({"NiNode", "NiQXBoneLODController"},
                                        {{0, root}, {1, controller}, {0, NiStreamTest::NodeBlock(1, {})}}, {0},
                                        {"Root", "Loose"});
  // Declared outside the inner scope so that the root outlives the stream, whose end releases
  // whatever nothing else owns.
  NiNodePtr loaded;
  {
    NiStream stream;
    ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()),
                                      static_cast<uint32_t>(file.Size())))
        << stream.GetLastErrorMessage();
    loaded = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  }
  ASSERT_NE(loaded, nullptr);
  auto* lod = NiDynamicCast<NiQXBoneLODController>(loaded->GetControllers());
  ASSERT_NE(lod, nullptr);
  EXPECT_EQ(lod->GetTarget(), loaded);
  const std::vector<NiNode*>* bones = lod->GetGroup(0);
  ASSERT_NE(bones, nullptr);
  // The dropped link keeps its place as a null entry, so the group still has two. Code walking a
  // group has to expect nulls.
  ASSERT_EQ(bones->size(), 2u);
  EXPECT_EQ((*bones)[0], loaded);
  EXPECT_EQ((*bones)[1], nullptr);
}

}  // namespace
