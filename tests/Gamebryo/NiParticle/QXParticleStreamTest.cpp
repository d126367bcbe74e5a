// A scene holding every particle block type of the kit, the engine and the
// studio round-trips through the model stream; truncated and damaged copies
// are handled within bounds.

#include <gtest/gtest.h>

#include <vector>

#include "Gamebryo/CoreLibs/NiParticle/QXPSysScaleModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysStripUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXPSysSubTexModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXParentVelocityModifier.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiPSysAgeDeathModifier.h"
#include "Platform/Gamebryo/NiPSysBombModifier.h"
#include "Platform/Gamebryo/NiPSysColliderManager.h"
#include "Platform/Gamebryo/NiPSysGravityModifier.h"
#include "Platform/Gamebryo/NiPSysMeshEmitter.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiPSysPlanarCollider.h"
#include "Platform/Gamebryo/NiPSysSphericalCollider.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/QXLagBoneController.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXPSysArrayEmitter.h"
#include "QXMain/QXPSysMultiTargetEmitterCtlr.h"
#include "QXMain/QXWindModifier.h"
#include "Platform/Gamebryo/NiParticlesData.h"
#include "Platform/NiStreamTestSupport.h"

namespace {

// The tests find objects by position: the master is child 0 of the root and the bone is child 1.
// Attaching them in another order, or adding a child before them, breaks those lookups. The scene
// also links across the tree on purpose: modifiers and colliders point to the bone, the emitter to
// the root, and the controller to the master.
NiNodePtr MakeScene() {
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  NiPointer<QXMasterParticleSystem> master = new QXMasterParticleSystem;
  master->SetName("Master");
  master->SetMaxEmitterObjects(12);
  root->AttachChild(master);

  NiParticleSystemPtr system = new NiParticleSystem;
  system->SetName("Fire");
  system->SetModelData(new NiParticlesData(50, true, true));
  // The system is entered twice, as a scene child of the master and in the master's own list of
  // child systems. The tests check that both entries lead to the same object after loading.
  master->AttachChild(system);
  master->AddChildSystem(system);

  NiPointer<QXPSysArrayEmitter> emitter = new QXPSysArrayEmitter;
  emitter->SetName("Emitter");
  emitter->m_fSpeed = 3.0f;
  emitter->m_fLifeSpan = 2.5f;
  system->AddModifier(emitter);
  NiPointer<QXWindModifier> wind = new QXWindModifier;
  wind->SetName("Wind");
  wind->SetStrength(3.0f);
  system->AddModifier(wind);
  NiPointer<QXParentVelocityModifier> parent = new QXParentVelocityModifier;
  parent->SetName("Parent");
  parent->SetDamping(0.5f);
  system->AddModifier(parent);
  NiPointer<QXPSysScaleModifier> scale = new QXPSysScaleModifier;
  scale->SetName("Scale");
  QXPSysScaleCurvePtr curve = new QXPSysScaleCurve;
  const float samples[] = {0.0f, 2.0f, 1.0f};
  curve->SetValues(3, samples);
  scale->SetCurve(curve);
  system->AddModifier(scale);
  NiPointer<QXPSysSubTexModifier> subTex = new QXPSysSubTexModifier;
  subTex->SetName("SubTex");
  subTex->m_fEndFrame = 7.0f;
  subTex->m_fFrameCount = 8.0f;
  subTex->m_fLoopStartFrameFudge = 0.5f;
  system->AddModifier(subTex);
  NiPointer<QXPSysStripUpdateModifier> strip = new QXPSysStripUpdateModifier;
  strip->SetName("Strip");
  strip->SetUpdateDeltaTime(0.2f);
  // This replaces the order the modifier was built with, so the stream has to carry the value
  // itself.
  strip->SetOrder(8000);
  system->AddModifier(strip);
  NiPointer<NiPSysAgeDeathModifier> death = new NiPSysAgeDeathModifier;
  death->SetName("Death");
  system->AddModifier(death);

  NiPointer<QXPSysMultiTargetEmitterCtlr> controller = new QXPSysMultiTargetEmitterCtlr;
  controller->SetInterpolator(new NiFloatInterpolator(20.0f));
  // The controller finds its emitter by name, so this string must match the name given to the
  // emitter above. After loading and cloning, GetEmitter is expected to return that modifier.
  controller->SetModifierName("Emitter");
  controller->SetMaxFullEmitters(4);
  controller->SetMaster(master);
  system->PrependController(controller);

  NiNodePtr bone = new NiNode;
  bone->SetName("Bone");
  bone->SetTranslate(NiPoint3(0.0f, 2.0f, 0.0f));
  root->AttachChild(bone);
  // The emitter collects its objects from the tree below this node. The root has two children by
  // now, the master and the bone, which is where the object count of 2 in the tests comes from.
  emitter->SetEmitterRoot(root);
  NiPointer<NiPSysGravityModifier> gravity = new NiPSysGravityModifier;
  gravity->SetName("Gravity");
  gravity->SetGravityObj(bone);
  gravity->m_fStrength = 9.5f;
  system->AddModifier(gravity);
  NiPointer<NiPSysBombModifier> bomb = new NiPSysBombModifier;
  bomb->SetName("Bomb");
  bomb->SetBombObj(bone);
  bomb->m_fDeltaV = 4.0f;
  system->AddModifier(bomb);
  NiPointer<NiPSysColliderManager> colliders = new NiPSysColliderManager;
  colliders->SetName("Colliders");
  NiPointer<NiPSysSphericalCollider> ball = new NiPSysSphericalCollider;
  ball->m_fRadius = 3.0f;
  ball->SetColliderObj(bone);
  // AddCollider puts a collider at the front of the list. The ball goes in first and the floor
  // second, so the floor becomes the head and the ball follows it; the tests walk the list in that
  // order.
  colliders->AddCollider(ball);
  NiPointer<NiPSysPlanarCollider> floor = new NiPSysPlanarCollider;
  floor->SetColliderObj(bone);
  // The floor refers to a modifier of the same system, a link that has to be resolved again to the
  // matching modifier after loading or cloning.
  floor->SetSpawnModifier(death);
  floor->m_fBounce = 0.25f;
  colliders->AddCollider(floor);
  system->AddModifier(colliders);
  NiPointer<QXLagBoneController> lag = new QXLagBoneController;
  lag->m_fLinearVelocity = 4.0f;
  lag->m_fRotationalVelocity = 2.0f;
  lag->m_fMaximumDistance = 8.0f;
  // The controller takes the bone's local position when it is linked, so the bone's translation of
  // (0, 2, 0) is what a loaded copy should report.
  bone->PrependController(lag);
  return root;
}

// Writes the object and what it refers to into a byte vector that tests can cut, damage or
// compare.
std::vector<uint8_t> Save(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  // EXPECT is used because the fatal ASSERT macros of the test library only work in functions that
  // return void.
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<uint8_t> bytes(buffer, buffer + size);
  // SaveToBuffer hands over a buffer that the caller has to release with NiFree. The bytes are
  // copied into the vector first, so the release comes after the copy.
  NiFree(buffer);
  return bytes;
}

// The size is separate from the vector, so a test can offer just the first part of the bytes
// without copying them. The caller owns the stream, as the loaded objects are fetched from it
// afterwards.
bool Load(NiStream& stream, const std::vector<uint8_t>& bytes, size_t size) {
  return stream.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(size));
}

// Looks a modifier up by name and checks its type, so a modifier of that name but of another class
// gives null instead of a wrongly typed pointer.
template <class T>
T* Modifier(NiParticleSystem* system, const char* name) {
  return NiDynamicCast<T>(system->GetModifierByName(NiFixedString(name)));
}

// The particle count of a block is a capacity no bytes of the file stand
// for: a 33-byte block asking for 65,535 particles allocates nothing until the
// particles are used, and then behaves as before.
TEST(NiParticlesDataStream, ALoadedCapacityAllocatesOnFirstUse) {
  // The fields must be written in the order the loader reads them, with the same widths. They add
  // up to 4 + 19 + 4 + 6 = 33 bytes, although the capacity field alone asks for 65,535 particles.
  NiStreamTest::Bytes block;
  block.U16(0).U8(0).U8(0);                   // no vertices, no normals
  block.F32(0).F32(0).F32(0).F32(0).U8(0).U16(0);  // bound, no colours, no texture sets
  block.U16(0xFFFF).U8(1).U8(0);              // capacity, sizes, no sub-textures
  block.U8(0).U8(0).U8(0).U8(0).U16(0);       // no radii, colours, axes, speeds; no offsets
  const NiStreamTest::Bytes file = NiStreamTest::File({"NiParticlesData"}, {{0, block}}, {0});
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.Data().data()),
                                    static_cast<uint32_t>(file.Size())))
      << stream.GetLastErrorMessage();
  auto* data = NiDynamicCast<NiParticlesData>(stream.GetObjectAt(0));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetMaxNumParticles(), 0xFFFF);
  // Loading records the capacity and the wanted arrays only; the first AddParticle below creates
  // the storage.
  EXPECT_FALSE(data->HasParticleStorage());
  EXPECT_NE(data->AddParticle(), NiParticlesData::kInvalidParticle);
  EXPECT_TRUE(data->HasParticleStorage());
  EXPECT_NE(data->GetSizes(), nullptr);
  // The block has its sub-texture flag at 0, so this array stays null even once the storage
  // exists.
  EXPECT_EQ(data->GetSubTextureIndices(), nullptr);
  NiPointer<NiParticlesData> made = new NiParticlesData(0xFFFF, true, false);
  // The loaded block already holds a live particle and the new one holds none, so equality depends
  // on the setup, such as capacity and arrays, and not on the particles.
  EXPECT_TRUE(made->IsEqual(data));
}

}  // namespace

TEST(QXParticleStream, EveryParticleBlockTypeIsRegistered) {
  for (const char* name : {"NiParticleSystem", "NiParticlesData", "NiPSysAgeDeathModifier", "NiPSysEmitterCtlr",
                           "QXWindModifier", "QXParentVelocityModifier", "QXPSysArrayEmitter",
                           "QXPSysMultiTargetEmitterCtlr", "QXMasterParticleSystem", "QXPSysSubTexModifier",
                           "QXPSysScaleModifier", "QXLagBoneController", "QXPSysStripUpdateModifier",
                           "QXStripPSysData", "QXStripParticleSystem", "QXPSysHavokUpdateModifier", "NiMeshPSysData",
                           "NiPSysMeshUpdateModifier", "QXPSysRecycleBoundModifier", "QXPSysInheritVelocityModifier",
                           "NiPSysGravityModifier", "NiPSysBombModifier",
                           "NiPSysColliderManager", "NiPSysPlanarCollider", "NiPSysSphericalCollider",
                           "NiPSysMeshEmitter"}) {
    NiObjectPtr object = NiStream::CreateObjectByType(name);
    ASSERT_NE(object, nullptr) << name;
    // Comparing the type name shows that each name creates its own class, not a base class or a
    // neighbour registered under the wrong name.
    EXPECT_STREQ(object->GetRTTI()->GetName(), name);
  }
}

TEST(QXParticleStream, AParticleSceneRoundTripsWithEveryValue) {
  NiNodePtr scene = MakeScene();
  std::vector<uint8_t> bytes = Save(scene);
  NiStream stream;
  ASSERT_TRUE(Load(stream, bytes, bytes.size())) << stream.GetLastErrorMessage();
  auto* root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(root, nullptr);
  auto* master = NiDynamicCast<QXMasterParticleSystem>(root->GetAt(0));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->GetMaxEmitterObjects(), 12);
  ASSERT_EQ(master->GetChildSystemCount(), 1u);
  NiParticleSystem* system = master->GetChildSystemAt(0);
  // Compares pointers: the entry in the master's list must be the very object attached below it,
  // not a second copy.
  ASSERT_EQ(system, master->GetAt(0));
  NiParticleSystem* original = NiDynamicCast<QXMasterParticleSystem>(scene->GetAt(0))->GetChildSystemAt(0);
  // The counts must match before the loop, which pairs the modifiers by index and so also checks
  // that their order survived.
  ASSERT_EQ(system->GetModifierCount(), original->GetModifierCount());
  for (uint32_t i = 0; i < system->GetModifierCount(); ++i) {
    NiPSysModifier* modifier = system->GetModifierAt(i);
    // Scale modifiers are equal only when they share the curve object.
    bool sharesCurve = !NiIsKindOf(&QXPSysScaleModifier::ms_RTTI, modifier);
    // Loading creates a new curve object, so the scale modifier is expected to differ from its
    // original even though the samples agree. The samples are compared on their own further down.
    EXPECT_EQ(modifier->IsEqual(original->GetModifierAt(i)), sharesCurve) << modifier->GetName().c_str();
  }
  ASSERT_NE(system->GetParticleData(), nullptr);
  EXPECT_EQ(system->GetParticleData()->GetMaxNumParticles(), 50);
  EXPECT_NE(system->GetParticleData()->GetSubTextureIndices(), nullptr);

  EXPECT_EQ(Modifier<QXWindModifier>(system, "Wind")->GetStrength(), 3.0f);
  EXPECT_EQ(Modifier<QXParentVelocityModifier>(system, "Parent")->GetDamping(), 0.5f);
  QXPSysScaleCurve* curve = Modifier<QXPSysScaleModifier>(system, "Scale")->GetCurve();
  ASSERT_NE(curve, nullptr);
  ASSERT_EQ(curve->GetCount(), 3u);
  EXPECT_EQ(curve->GetValues()[1], 2.0f);
  EXPECT_EQ(Modifier<QXPSysSubTexModifier>(system, "SubTex")->m_fLoopStartFrameFudge, 0.5f);
  auto* gravity = Modifier<NiPSysGravityModifier>(system, "Gravity");
  ASSERT_NE(gravity, nullptr);
  // Child 1 of the loaded root is the loaded bone, so the link must lead into the new scene.
  EXPECT_EQ(gravity->GetGravityObj(), root->GetAt(1));
  auto* colliders = Modifier<NiPSysColliderManager>(system, "Colliders");
  ASSERT_NE(colliders, nullptr);
  // The head of the list is the floor, added last; the ball is reached through GetNext.
  auto* floor = NiDynamicCast<NiPSysPlanarCollider>(colliders->GetColliders());
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->m_fBounce, 0.25f);
  EXPECT_EQ(floor->GetColliderObj(), root->GetAt(1));
  EXPECT_EQ(floor->GetSpawnModifier(), system->GetModifierByName(NiFixedString("Death")));
  auto* ball = NiDynamicCast<NiPSysSphericalCollider>(floor->GetNext());
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->m_fRadius, 3.0f);
  EXPECT_EQ(Modifier<NiPSysBombModifier>(system, "Bomb")->GetBombObj(), root->GetAt(1));
  auto* strip = Modifier<QXPSysStripUpdateModifier>(system, "Strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetUpdateDeltaTime(), 0.2f);
  EXPECT_EQ(strip->GetOrder(), 8000u);
  auto* emitter = Modifier<QXPSysArrayEmitter>(system, "Emitter");
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(emitter->m_fLifeSpan, 2.5f);
  EXPECT_EQ(emitter->GetSystemPointer(), system);
  EXPECT_EQ(emitter->GetEmitterRoot(), root);
  EXPECT_EQ(emitter->GetObjectCount(), 2u);  // rebuilt after loading: the bone and the master

  auto* controller = NiDynamicCast<QXPSysMultiTargetEmitterCtlr>(system->GetControllers());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetMaster(), master);
  EXPECT_EQ(controller->GetMaxFullEmitters(), 4);
  EXPECT_EQ(controller->GetEmitter(), emitter);
  EXPECT_TRUE(QXMasterParticleSystem::ValidateMaster(master));

  auto* bone = NiDynamicCast<NiNode>(root->GetAt(1));
  ASSERT_NE(bone, nullptr);
  auto* lag = NiDynamicCast<QXLagBoneController>(bone->GetControllers());
  ASSERT_NE(lag, nullptr);
  EXPECT_EQ(lag->m_fMaximumDistance, 8.0f);
  EXPECT_EQ(lag->GetLocalPosition(), NiPoint3(0.0f, 2.0f, 0.0f));  // captured at link time

  // Saving the loaded scene again gives the same bytes.
  EXPECT_EQ(Save(root), bytes);
}

TEST(QXParticleStream, AStoredMaxFullEmittersOfZeroLoadsAsOne) {
  NiNodePtr scene = MakeScene();
  auto* master = NiDynamicCast<QXMasterParticleSystem>(scene->GetAt(0));
  auto* controller = NiDynamicCast<QXPSysMultiTargetEmitterCtlr>(master->GetChildSystemAt(0)->GetControllers());
  // MakeScene sets 4, so the value is replaced with 0 before saving. A limit of 0 would allow no
  // full emitter at all; after loading it is 1.
  controller->SetMaxFullEmitters(0);
  std::vector<uint8_t> bytes = Save(scene);
  NiStream stream;
  ASSERT_TRUE(Load(stream, bytes, bytes.size())) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<QXMasterParticleSystem>(NiDynamicCast<NiNode>(stream.GetObjectAt(0))->GetAt(0));
  ASSERT_NE(loaded, nullptr);
  auto* loadedController = NiDynamicCast<QXPSysMultiTargetEmitterCtlr>(loaded->GetChildSystemAt(0)->GetControllers());
  ASSERT_NE(loadedController, nullptr);
  EXPECT_EQ(loadedController->GetMaxFullEmitters(), 1);
}

TEST(QXParticleStream, EveryTruncationFailsAndEveryDamagedByteStaysInBounds) {
  std::vector<uint8_t> bytes = Save(MakeScene());
  // Tries the sizes 0, 3, 6 and so on, stopping short of the full length. Each is an incomplete
  // file and must be refused.
  for (size_t size = 0; size < bytes.size(); size += 3) {
    NiStream stream;
    EXPECT_FALSE(Load(stream, bytes, size)) << size;
  }
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::vector<uint8_t> damaged = bytes;
    // The mask is nonzero, so the byte is sure to change. Some damage, such as a changed float,
    // still leaves a file that loads, so the result is ignored; the test is that loading returns
    // without a crash. A new copy and a new stream per byte keep the cases independent.
    damaged[i] ^= 0xA5;
    NiStream stream;
    (void)Load(stream, damaged, damaged.size());
  }
}

// The cloning process links originals to their copies, so a pointer to an object inside the scene
// is redirected to the copy. A link left on the original would make two scenes drive each other,
// so each one is compared with an object reached from the clone's root.
TEST(QXParticleStream, AClonedSceneRefersToItsOwnSystemAndMaster) {
  NiNodePtr scene = MakeScene();
  NiCloningProcess process;
  NiNodePtr clone = static_cast<NiNode*>(scene->Clone(process));
  ASSERT_NE(clone, nullptr);
  auto* master = NiDynamicCast<QXMasterParticleSystem>(clone->GetAt(0));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->GetMaxEmitterObjects(), 12);
  auto* system = NiDynamicCast<NiParticleSystem>(master->GetAt(0));
  ASSERT_NE(system, nullptr);
  auto* wind = Modifier<QXWindModifier>(system, "Wind");
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->GetSystemPointer(), system);
  EXPECT_EQ(wind->GetStrength(), 3.0f);
  auto* controller = NiDynamicCast<QXPSysMultiTargetEmitterCtlr>(system->GetControllers());
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->GetMaster(), master);
  EXPECT_EQ(controller->GetMaxFullEmitters(), 4);
  auto* emitter = Modifier<QXPSysArrayEmitter>(system, "Emitter");
  ASSERT_NE(emitter, nullptr);
  EXPECT_EQ(controller->GetEmitter(), emitter);
  EXPECT_EQ(emitter->GetEmitterRoot(), clone);
  EXPECT_EQ(emitter->GetObjectCount(), 2u);
  // The emitter's list begins with the bone, although the bone is the second child of the root.
  EXPECT_EQ(emitter->GetObjectAt(0), clone->GetAt(1));
  auto* gravity = Modifier<NiPSysGravityModifier>(system, "Gravity");
  ASSERT_NE(gravity, nullptr);
  EXPECT_EQ(gravity->GetGravityObj(), clone->GetAt(1));
  EXPECT_EQ(gravity->m_fStrength, 9.5f);
  EXPECT_EQ(Modifier<NiPSysBombModifier>(system, "Bomb")->GetBombObj(), clone->GetAt(1));
  auto* colliders = Modifier<NiPSysColliderManager>(system, "Colliders");
  ASSERT_NE(colliders, nullptr);
  NiPSysCollider* floor = colliders->GetColliders();
  ASSERT_NE(floor, nullptr);
  EXPECT_EQ(floor->GetColliderObj(), clone->GetAt(1));
  // The modifier is looked up in the cloned system, so a link still leading to the original's
  // modifier fails here.
  EXPECT_EQ(floor->GetSpawnModifier(), system->GetModifierByName(NiFixedString("Death")));
  ASSERT_NE(floor->GetNext(), nullptr);
  EXPECT_EQ(floor->GetNext()->GetColliderObj(), clone->GetAt(1));
  // Each system keeps its own particles.
  NiParticleSystem* source = NiDynamicCast<QXMasterParticleSystem>(scene->GetAt(0))->GetChildSystemAt(0);
  ASSERT_NE(system->GetParticleData(), nullptr);
  // With shared data, emitting or ageing particles in one system would change the other. The
  // capacity is still carried over.
  EXPECT_NE(system->GetParticleData(), source->GetParticleData());
  EXPECT_EQ(system->GetParticleData()->GetMaxNumParticles(), 50);
}

namespace {
// A one-triangle mesh at (x, 0, 0) with its corners 1 unit around it.
NiPointer<NiTriShape> EmitterMesh(const char* name, float x) {
  // The triangle's centre is the mean of its corners, (1/3, 1/3, 0). Moved by x, it lies at (x +
  // 1/3, 1/3, 0) in world space, the start position the test expects for particles.
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  const NiPoint3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  data->SetData(3, corners, nullptr, nullptr, nullptr, 0);
  const uint16_t triangle[3] = {0, 1, 2};
  data->SetTriangles(1, triangle);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName(name);
  shape->SetTranslate(NiPoint3(x, 0.0f, 0.0f));
  return shape;
}
}  // namespace

// A mesh emitter keeps its meshes in order through the model stream and a
// clone (the clone's meshes are the cloned meshes), and starts its particles
// on the meshes in world space.
TEST(QXParticleStream, AMeshEmitterKeepsItsMeshesInOrderThroughStreamAndClone) {
  NiNodePtr root = new NiNode;
  NiPointer<NiTriShape> east = EmitterMesh("East", 100.0f);
  NiPointer<NiTriShape> west = EmitterMesh("West", -100.0f);
  root->AttachChild(east);
  root->AttachChild(west);
  NiParticleSystemPtr system = new NiParticleSystem;
  system->SetModelData(new NiParticlesData(8, true, false));
  root->AttachChild(system);
  NiPSysMeshEmitterPtr emitter = new NiPSysMeshEmitter;
  emitter->SetName("Mesh");
  // The meshes are added west first, the reverse of their order as children. An order taken from
  // the scene tree instead of the emitter's own list would therefore show up as swapped meshes.
  emitter->AddGeometryEmitter(west);
  emitter->AddGeometryEmitter(east);
  emitter->m_eEmissionType = NiPSysMeshEmitter::kEmitFromFaceCenter;
  emitter->m_eInitVelocityType = NiPSysMeshEmitter::kVelocityFromDirection;
  // The axis has length 5 and the speed is 2. The expected z velocity of 2 shows that only the
  // direction of the axis counts, not its length.
  emitter->m_kEmitAxis = NiPoint3(0.0f, 0.0f, 5.0f);
  emitter->m_fSpeed = 2.0f;
  system->AddModifier(emitter);

  const std::vector<uint8_t> bytes = Save(root);
  NiStream stream;
  ASSERT_TRUE(Load(stream, bytes, bytes.size())) << stream.GetLastErrorMessage();
  auto* loadedRoot = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(loadedRoot, nullptr);
  auto* loadedSystem = NiDynamicCast<NiParticleSystem>(loadedRoot->GetAt(2));
  ASSERT_NE(loadedSystem, nullptr);
  auto* loaded = Modifier<NiPSysMeshEmitter>(loadedSystem, "Mesh");
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetGeometryEmitterCount(), 2u);
  EXPECT_EQ(loaded->GetGeometryEmitter(0), loadedRoot->GetAt(1));  // West first
  EXPECT_EQ(loaded->GetGeometryEmitter(1), loadedRoot->GetAt(0));
  EXPECT_EQ(loaded->m_eEmissionType, uint32_t(NiPSysMeshEmitter::kEmitFromFaceCenter));
  // The loaded emitter holds other mesh objects than the original, so this equality does not
  // require the same mesh pointers.
  EXPECT_TRUE(loaded->IsEqual(emitter));
  EXPECT_EQ(Save(loadedRoot), bytes);

  NiCloningProcess process;
  NiNodePtr copy = static_cast<NiNode*>(root->Clone(process));
  auto* copiedSystem = NiDynamicCast<NiParticleSystem>(copy->GetAt(2));
  auto* copied = Modifier<NiPSysMeshEmitter>(copiedSystem, "Mesh");
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->GetGeometryEmitterCount(), 2u);
  // The same reversed order must hold in the clone, and the entries must be the clone's own
  // children.
  EXPECT_EQ(copied->GetGeometryEmitter(0), copy->GetAt(1));
  EXPECT_EQ(copied->GetGeometryEmitter(1), copy->GetAt(0));

  // Every particle starts at a triangle's centre, 1/3 unit inside its mesh, moving along the axis.
  root->Update(0.0f);
  // Four particles fit into the capacity of 8, so the returned count equals the request.
  ASSERT_EQ(emitter->EmitParticles(0.0f, 4, nullptr), 4);
  NiParticlesData* data = system->GetParticleData();
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) {
    const NiPoint3& start = data->GetPositions()[i];
    // The test does not fix which mesh a particle starts on, so the formula accepts both. East
    // gives 100 + 1/3 = 100.333; west gives -100 + 1/3 = -99.667, whose absolute value is 100 -
    // 1/3.
    EXPECT_NEAR(std::abs(start.x), 100.0f + (start.x > 0 ? 1.0f : -1.0f) / 3.0f, 1e-3f) << i;
    EXPECT_NEAR(start.y, 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(data->GetParticleInfo()[i].m_kVelocity.z, 2.0f, 1e-5f);
  }
}
