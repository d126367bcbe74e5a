// A reference's 3D life: prepared and loaded when its cell attaches, kept
// in ExtraEditorRef3DData, swapped in place, released with its cell, and
// never built for a deleted reference.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRef3DData.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/FileIO/QueuedReference.h"
#include "QRNShared/WorldTestSupport.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXModelDB.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QXHavok/CollisionElementCount.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxCompressedMeshShape.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorld.h"
#include "tools/Physics/CompressedMeshBuilder.h"

namespace {

class Reference3DTest : public WorldTest::WorldFixture {
 protected:
  QRNObjectCELL* Open(QRN*& world) {
    world = StartWorld();
    world->SetWorldSpace(m_worldSpace, true);
    return Cell(0, 0);
  }
  static void Centre(QRN* world) {
    const float position[2] = {100.0f, 100.0f};
    world->SetExteriorCentre(position, false);
  }
  static const char* NameOf(const NiAVObject* node) { return node != nullptr ? node->GetName().c_str() : ""; }
};

class TestTree : public QRNBoundObject {
 public:
  TestTree() : QRNBoundObject(kFormTypeTREE) {}
};

bool Has3DExtra(const QRNObjectREFR* reference) {
  return reference->GetExtraDataList().Find<ExtraEditorRef3DData>() != nullptr;
}

}  // namespace

TEST_F(Reference3DTest, AReferenceGetsItsModelUnderItsCellNodeWhenTheCellAttachesAndLosesItWithTheCell) {
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* box = MakeStatic("Box", "Box.nif");
  QRNObjectREFR* placed = Place(cell, box);
  QRNObjectREFR* deleted = Place(cell, box);
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  QRNObjectREFR* disabled = Place(cell, box);
  disabled->SetDisabled(true);
  Centre(world);
  WaitForModels();
  // The model's copy, held in the 3D extra, under "EditorStaticNode" at the reference.
  ASSERT_NE(placed->Get3D(), nullptr);
  EXPECT_TRUE(Has3DExtra(placed));
  EXPECT_STREQ(NameOf(placed->Get3D()->GetParent()), "EditorStaticNode");
  EXPECT_EQ(placed->Get3D()->GetParent()->GetParent(), cell->GetCellChildNode(QRNObjectCELL::kDynamicNode));
  EXPECT_FLOAT_EQ(placed->Get3D()->GetTranslate().x, 2048.0f);
  EXPECT_FALSE(placed->Get3D()->GetAppCulled());
  // A deleted reference gets nothing; a disabled one is loaded but hidden.
  EXPECT_EQ(deleted->Get3D(), nullptr);
  EXPECT_FALSE(Has3DExtra(deleted));
  ASSERT_NE(disabled->Get3D(), nullptr);
  EXPECT_TRUE(disabled->Get3D()->GetAppCulled());
  // The test model's root is a plain node: each loaded reference is reported once.
  EXPECT_EQ(m_capture->CountText("is not a Fade Node. This reference can not be picked."), 2);
  // Detached, the cell's tree leaves the scene with the reference's 3D still in it.
  NiPointer<NiAVObject> model(placed->Get3D());
  cell->DetachCell(true);
  EXPECT_EQ(cell->Get3D()->GetParent(), nullptr);
  EXPECT_EQ(placed->Get3D(), model);
  // Unloaded, the reference lets go of its 3D and the extra goes.
  cell->Release3D();
  EXPECT_EQ(placed->Get3D(), nullptr);
  EXPECT_FALSE(Has3DExtra(placed));
  EXPECT_EQ(model->GetParent(), nullptr);
}

TEST_F(Reference3DTest, APrimitiveReferenceShowsItsPrimitiveAndNotTheModelOfItsBase) {
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* box = MakeStatic("Box", "Box.nif");
  QRNObjectREFR* plain = Place(cell, box);
  QRNObjectREFR* sphere = Place(cell, box);
  VLTPrimitive::Colour green;
  green.g = 0.9f;
  green.a = 0.6f;
  sphere->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kSphere, NiPoint3(40, 40, 40), green));
  Centre(world);
  WaitForModels();
  ASSERT_NE(plain->Get3D(), nullptr);
  const VLTPrimitive* primitive = sphere->GetExtraDataList().GetPrimitive();
  ASSERT_NE(primitive->GetNode(), nullptr);
  EXPECT_EQ(sphere->Get3D(), primitive->GetNode());
  EXPECT_STREQ(NameOf(sphere->Get3D()), "Sphere");
  EXPECT_EQ(sphere->Get3D()->GetParent(), cell->GetCellChildNode(QRNObjectCELL::kMarkerNode));
  // A model given to it (as a queued load would) gives way to the primitive.
  sphere->Set3D(nullptr, false);
  NiPointer<NiNode> model = new NiNode;
  sphere->SetLoaded3D(model);
  NiAVObject* loaded = sphere->Load3D();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded, primitive->GetNode());
  EXPECT_NE(loaded, model);
  sphere->Set3D(nullptr, false);
}

TEST_F(Reference3DTest, ATemporaryReferenceWithAPlainRootIsNotReportedAndADeletedOneLoadsNothing) {
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* box = MakeStatic("Box", "Box.nif");
  QRNObjectREFR* temporary = Place(cell, box);
  temporary->SetFlags(temporary->GetFlags() | QRNForm::kFlagTemporary);
  ASSERT_NE(temporary->Load3D(), nullptr);
  EXPECT_EQ(m_capture->CountText("is not a Fade Node"), 0);
  QRNObjectREFR* deleted = Place(cell, box);
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  EXPECT_EQ(deleted->Load3D(), nullptr);
  EXPECT_FALSE(Has3DExtra(deleted));
  temporary->Set3D(nullptr, false);
}

TEST_F(Reference3DTest, ReleasingTheUnloaded3DOfAQueuedReferenceCancelsItsLoad) {
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectREFR* reference = Place(cell, MakeStatic("Box", "Box.nif"));
  cell->Create3D();
  cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
  IOManager* manager = IOManager::GetSingleton();
  ASSERT_TRUE(manager->Pause());
  ModelLoader* loader = ModelLoader::GetSingleton();
  reference->Prepare3D();
  ASSERT_NE(loader->FindQueuedTask(reference), nullptr);
  EXPECT_EQ(reference->Get3DState(), ModelLoader::kQueued);
  // Prepared again while queued: still one task.
  reference->Prepare3D();
  EXPECT_EQ(loader->GetQueuedReferenceCount(), 1u);
  reference->Set3D(nullptr, false);
  EXPECT_EQ(loader->FindQueuedTask(reference), nullptr);
  EXPECT_EQ(cell->GetQueuedRefCount(), 0);
  ASSERT_TRUE(manager->Resume());
  WaitForModels();
  EXPECT_EQ(reference->Get3D(), nullptr);
}

TEST(Reference3D, SettingTheCurrentNodeChangesNothingAndANewNodeTakesItsPlaceTransformAndParent) {
  ReportCapture capture;
  QRNObjectSTAT base;  // outlives the cell's references
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&base);
  NiPointer<NiAVObject> first(reference->Get3D());
  first->SetTranslate(NiPoint3(10.0f, 20.0f, 30.0f));
  first->SetScale(2.0f);
  NiNode* parent = first->GetParent();
  ASSERT_NE(parent, nullptr);
  // The current node again.
  reference->Set3D(first, false);
  EXPECT_EQ(reference->Get3D(), first);
  EXPECT_EQ(first->GetParent(), parent);
  EXPECT_EQ(static_cast<QXFadeNode*>(static_cast<NiAVObject*>(first))->GetOwner(), reference);
  // A new node swaps in place.
  NiPointer<QXFadeNode> second(new QXFadeNode());
  reference->Set3D(second, false);
  EXPECT_EQ(reference->Get3D(), second);
  EXPECT_EQ(first->GetParent(), nullptr);
  EXPECT_EQ(second->GetParent(), parent);
  EXPECT_EQ(second->GetTranslate().z, 30.0f);
  EXPECT_EQ(second->GetScale(), 2.0f);
  EXPECT_EQ(second->GetOwner(), reference);
  // A node that is not a fade node is kept but reported.
  NiPointer<NiNode> plain(new NiNode());
  reference->Set3D(plain, false);
  EXPECT_EQ(reference->Get3D(), plain);
  EXPECT_EQ(capture.Count("ref 3D is not a fade node"), 1);
  // Released: out of the cell, the extra gone.
  reference->Set3D(nullptr, false);
  EXPECT_EQ(reference->Get3D(), nullptr);
  EXPECT_EQ(plain->GetParent(), nullptr);
  EXPECT_FALSE(Has3DExtra(reference));
}

TEST(Reference3D, ATreeKeepsIts3DWhenANewNodeIsOfferedAndAReleasedFadeNodeForgetsItsOwner) {
  TestTree tree;  // outlives the cell's references
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&tree);
  NiPointer<QXFadeNode> kept(static_cast<QXFadeNode*>(reference->Get3D()));
  reference->Set3D(new QXFadeNode(), false);
  EXPECT_EQ(reference->Get3D(), kept);
  EXPECT_EQ(kept->GetOwner(), reference);
  reference->Set3D(nullptr, false);
  EXPECT_EQ(reference->Get3D(), nullptr);
  EXPECT_EQ(kept->GetOwner(), nullptr);
}

// Two references at scale 1.5 of one static: the first registers the scaled
// model once as "<path>.1.50" and the second clones that copy; every
// reference built is listed by its base, and leaves the list with its 3D.
TEST_F(Reference3DTest, ReferencesOfOneScaleShareOneScaledCopyAndJoinTheirBasesList) {
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* box = MakeStatic("Box", "Box.nif");
  QRNObjectREFR* first = Place(cell, box);
  QRNObjectREFR* second = Place(cell, box);
  for (QRNObjectREFR* reference : {first, second}) reference->SetScale(1.5f);
  const uint32_t made = QRNBoundObject::GetScaledCopiesMade();
  const uint32_t reused = QRNBoundObject::GetScaledCopiesReused();
  ASSERT_NE(first->Load3D(), nullptr);
  EXPECT_EQ(QRNBoundObject::GetScaledCopiesMade(), made + 1);
  EXPECT_EQ(QRNBoundObject::GetScaledCopiesReused(), reused);
  NiPointer<NiNode> copy;
  ASSERT_TRUE(QXModelDB::GetLoadedModel("Box.nif.1.50", copy));
  EXPECT_FLOAT_EQ(copy->GetScale(), 1.5f);
  ASSERT_NE(second->Load3D(), nullptr);
  EXPECT_EQ(QRNBoundObject::GetScaledCopiesMade(), made + 1);
  EXPECT_EQ(QRNBoundObject::GetScaledCopiesReused(), reused + 1);
  // Shown at the reference's scale, named after the base.
  EXPECT_FLOAT_EQ(second->Get3D()->GetScale(), 1.5f);
  EXPECT_STREQ(NameOf(second->Get3D()), "CLONE Box");
  EXPECT_EQ(box->GetReferenceCount(), 2u);
  ASSERT_NE(box->GetFirstReferenceNode(), nullptr);
  EXPECT_EQ(box->GetFirstReferenceNode()->m_reference, first);
  first->Set3D(nullptr, false);
  EXPECT_EQ(box->GetReferenceCount(), 1u);
  EXPECT_EQ(box->GetFirstReferenceNode()->m_reference, second);
}

TEST_F(Reference3DTest, ALoadedCellQueuesTheModelOfAReferenceItTakesAndACellNotLoadedTakesTheReferencesAway3D) {
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* box = MakeStatic("Box", "Box.nif");
  Centre(world);
  WaitForModels();
  ASSERT_TRUE(QRNObjectCELL::IsLoaded(cell, true));
  // Placed once the cell is loaded: its model is loaded for it and hung in the cell.
  QRNObjectREFR* placed = Place(cell, box);
  WaitForModels();
  ASSERT_NE(placed->Get3D(), nullptr);
  EXPECT_STREQ(NameOf(placed->Get3D()->GetParent()), "EditorStaticNode");
  // A deleted reference is not queued.
  auto* deleted = new QRNObjectREFR();
  deleted->SetBaseObject(box);
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  cell->AddReference(deleted);
  WaitForModels();
  EXPECT_EQ(deleted->Get3D(), nullptr);
  EXPECT_EQ(deleted->Get3DState(), ModelLoader::kNotQueued);
  // Moved into a cell that is not loaded, the reference lets its 3D go.
  NiPointer<NiAVObject> model(placed->Get3D());
  QRNObjectCELL* far = Cell(30, 30);
  ASSERT_FALSE(QRNObjectCELL::IsLoaded(far, false));
  far->AddReference(placed);
  EXPECT_EQ(placed->GetParentCell(), far);
  EXPECT_EQ(placed->Get3D(), nullptr);
  EXPECT_EQ(model->GetParent(), nullptr);
}

// The built-in "MultiBoundMarker" has no model: its references show the box
// of their own multibound data in a fade node that names them, and join the
// marker's list once however often the 3D is built.
TEST_F(Reference3DTest, AMultiboundMarkerReferenceShowsTheBoxOfItsOwnMultiboundData) {
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* marker = MakeStatic("MultiBoundMarker", "");
  struct BuiltInScope {
    QRNForm* previous = QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker);
    ~BuiltInScope() { QRNBuiltInForms::Set(BuiltInForm::MultiBoundMarker, previous); }
  } scope;
  QRNBuiltInForms::Set(BuiltInForm::MultiBoundMarker, marker);
  QRNObjectREFR* reference = Place(cell, marker);
  auto data = std::make_unique<MultiBoundMarkerData>();
  data->SetHalfExtents({50.0f, 60.0f, 70.0f});
  reference->GetExtraDataList().SetMultiBoundData(std::move(data));
  QRNObjectREFR* plain = Place(cell, marker);
  for (QRNObjectREFR* placed : {reference, plain, reference}) {
    placed->Set3D(nullptr, false);
    ASSERT_NE(placed->Load3D(), nullptr);
  }
  for (const auto& [placed, half] : {std::pair{reference, NiPoint3(50.0f, 60.0f, 70.0f)},
                                     std::pair{plain, NiPoint3(100.0f, 100.0f, 100.0f)}}) {
    auto* fade = NiDynamicCast<QXFadeNode>(placed->Get3D());
    ASSERT_NE(fade, nullptr);
    EXPECT_STREQ(NameOf(fade), "MultiBoundMarker");
    EXPECT_EQ(fade->GetOwner(), placed);
    ASSERT_EQ(fade->GetChildCount(), 1u);
    auto* box = NiDynamicCast<NiTriShape>(fade->GetAt(0));
    ASSERT_NE(box, nullptr);
    NiPoint3 maximum(-1e9f, -1e9f, -1e9f);
    const NiPoint3* vertices = box->GetModelData()->GetVertices();
    for (uint16_t i = 0; i < box->GetVertexCount(); ++i) {
      maximum = {std::max(maximum.x, vertices[i].x), std::max(maximum.y, vertices[i].y),
                 std::max(maximum.z, vertices[i].z)};
    }
    EXPECT_EQ(maximum, half);
  }
  EXPECT_EQ(marker->GetReferenceCount(), 2u);
  EXPECT_EQ(m_capture->CountText("is not a Fade Node"), 0);
  // Without a reference: an empty marker node, counted.
  NiPointer<NiAVObject> empty = marker->Create3D(nullptr);
  ASSERT_NE(NiDynamicCast<QXFadeNode>(static_cast<NiAVObject*>(empty)), nullptr);
  EXPECT_EQ(NiDynamicCast<QXFadeNode>(static_cast<NiAVObject*>(empty))->GetChildCount(), 0u);
  EXPECT_EQ(marker->GetReferenceCount(), 3u);
}

// An object shown by a marker model: the marker's clone at the given scale,
// named with the object's editor ID, its bounds taken from the model.
TEST_F(Reference3DTest, AMarkerModelGivesAScaledCloneNamedAfterTheObject) {
  StartWorld();
  NiPointer<NiNode> model = new NiNode();
  model->SetName("MarkerRoot");
  model->AttachChild(CreateBoxGeometry(20.0f, 40.0f, 60.0f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), false, false));
  QXEntryHandle handle;
  ASSERT_EQ(QXModelDB::AddModel("Meshes\\Markers\\Chime.nif", model, handle, 0), 0u);
  QRNBoundObject sound(kFormTypeSOUN);
  sound.SetEditorID("ChimeSound");
  NiPointer<NiNode> node = sound.CreateMarker3D("SoundMarker", "Markers\\Chime.nif", 2.0f);
  ASSERT_NE(node, nullptr);
  EXPECT_NE(node, model);
  EXPECT_STREQ(NameOf(node), "ChimeSound");
  EXPECT_FLOAT_EQ(node->GetScale(), 2.0f);
  EXPECT_FLOAT_EQ(model->GetScale(), 1.0f);
  ASSERT_EQ(node->GetArrayCount(), 1u);
  EXPECT_EQ(sound.GetBound(0), -10);
  EXPECT_EQ(sound.GetBound(4), 20);
  EXPECT_EQ(sound.GetBound(5), 30);
  EXPECT_EQ(sound.CreateMarker3D("SoundMarker", "", 1.0f), nullptr);
  // A missing model shows the model database's error marker (the demand asks for it).
  NiPointer<NiNode> missing = sound.CreateMarker3D("SoundMarker", "Markers\\Gone.nif", 1.0f);
  ASSERT_NE(missing, nullptr);
  EXPECT_STREQ(NameOf(missing), "ChimeSound");
}

// An object's form flag 0x10 passes to each reference whose 3D it builds.
TEST_F(Reference3DTest, AReferenceTakesItsObjectsFormFlag10WithIts3D) {
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* flagged = MakeStatic("Flagged", "Box.nif");
  flagged->SetFlags(flagged->GetFlags() | 0x10);
  QRNObjectSTAT* plain = MakeStatic("Plain", "Box.nif");
  QRNObjectREFR* first = Place(cell, flagged);
  QRNObjectREFR* second = Place(cell, plain);
  EXPECT_EQ(first->GetFlags() & 0x10, 0u);
  ASSERT_NE(first->Load3D(), nullptr);
  ASSERT_NE(second->Load3D(), nullptr);
  EXPECT_NE(first->GetFlags() & 0x10, 0u);
  EXPECT_EQ(second->GetFlags() & 0x10, 0u);
}

// A rock model whose fixed body is a compressed mesh under a MOPP tree: a
// reference at scale 2 gets the scaled copy's collision, twice as large,
// while a reference at scale 1 keeps the model's; the model test counts
// the rock's triangles.
TEST_F(Reference3DTest, AReferenceAtScale2CollidesTwiceAsLargeAsTheRockModelItShows) {
  phxWorld::InitPhysics();
  CompressedMeshInput input;
  for (int i = 0; i < 4; ++i) input.m_vertices.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, 1.0f, 0.0f});
  input.m_triangles = {{{0, 1, 3}, 0, false}, {{0, 3, 2}, 0, false}};
  input.m_meshMaterials = {{1, 7}};
  NiPointer<phxCompressedMeshShapeData> data = CompressedMeshBuilder::Build(input);
  NiPointer<phxCompressedMeshShape> mesh = new phxCompressedMeshShape();
  bool created = false;
  auto* meshInfo = static_cast<phxCompressedMeshShapeCinfo*>(mesh->GetCinfo(created));
  meshInfo->m_data = data;
  mesh->CreateHavokObject(meshInfo);
  NiPointer<phxMoppBvTreeShape> tree = new phxMoppBvTreeShape();
  tree->SetChild(mesh);
  tree->CreateHavokObject(tree->GetCinfo(created));
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(tree);
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  record->m_mass = 0.0f, record->m_motionType = 5, record->m_qualityType = 0, record->m_filterInfo = 1;
  body->CreateHavokObject(record);
  NiNodePtr root = new NiNode();
  root->SetName("Rock");
  root->SetCollisionObject(new phxCollisionObject(body));
  WriteModelRoot("meshes/Rock.nif", root);
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* rock = MakeStatic("Rock", "Rock.nif");
  QRNObjectREFR* plain = Place(cell, rock);
  QRNObjectREFR* doubled = Place(cell, rock);
  doubled->SetScale(2.0f);
  struct Case {
    QRNObjectREFR* reference;
    float scale;
  };
  for (const Case& test : {Case{plain, 1.0f}, Case{doubled, 2.0f}}) {
    SCOPED_TRACE(test.scale);
    ASSERT_NE(test.reference->Load3D(), nullptr);
    auto* collision = NiDynamicCast<phxCollisionObject>(test.reference->Get3D()->GetCollisionObject());
    ASSERT_NE(collision, nullptr);
    ASSERT_NE(collision->GetRigidBody(), nullptr);
    auto* loadedTree = NiDynamicCast<phxMoppBvTreeShape>(collision->GetRigidBody()->GetShapeWrapper());
    ASSERT_NE(loadedTree, nullptr);
    auto* loadedMesh = NiDynamicCast<phxCompressedMeshShape>(loadedTree->GetChild());
    ASSERT_NE(loadedMesh, nullptr);
    ASSERT_NE(loadedMesh->GetShape(), nullptr);
    EXPECT_FLOAT_EQ(loadedMesh->GetShape()->getScale().x, test.scale);
    EXPECT_NEAR(loadedMesh->GetShape()->m_bounds.m_max.z, test.scale, 1e-3);
    EXPECT_EQ(loadedMesh->GetChildMaterial(0), 7u);
    CollisionElementCounts counts;
    CountCollisionElements(test.reference->Get3D(), &counts);
    EXPECT_EQ(counts.m_triangles, 2u);
  }
}

namespace {

NiGeometry* FirstGeometryOf(NiAVObject* object) {
  if (object == nullptr) return nullptr;
  if (NiGeometry* geometry = object->IsGeometry()) return geometry;
  NiNode* node = object->IsNode();
  for (uint32_t i = 0; node != nullptr && i < node->GetArrayCount(); ++i) {
    if (NiGeometry* geometry = FirstGeometryOf(node->GetAt(i))) return geometry;
  }
  return nullptr;
}

}  // namespace

// A full copy of a reference's 3D is named "COPY" and owns its geometry
// data, where a clone shares the model's.
TEST_F(Reference3DTest, AFullCopyOfTheModelOwnsItsGeometryDataWhereACloneSharesIt) {
  NiNodePtr plate = new NiNode();
  plate->AttachChild(WorldTest::MakeTriangleShape());
  WriteModelRoot("meshes/Plate.nif", plate);
  QRN* world = nullptr;
  QRNObjectCELL* cell = Open(world);
  QRNObjectSTAT* box = MakeStatic("Box", "Plate.nif");
  QRNObjectREFR* reference = Place(cell, box);
  NiPointer<NiNode> model = box->Load3D(reference);
  ASSERT_NE(model, nullptr);
  NiGeometry* shared = FirstGeometryOf(model);
  ASSERT_NE(shared, nullptr);
  NiPointer<NiAVObject> clone = box->Clone3D(reference, false);
  NiPointer<NiAVObject> copy = box->Clone3D(reference, true);
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(NameOf(clone), "CLONE Box");
  EXPECT_STREQ(NameOf(copy), "COPY Box");
  ASSERT_NE(FirstGeometryOf(clone), nullptr);
  ASSERT_NE(FirstGeometryOf(copy), nullptr);
  EXPECT_EQ(FirstGeometryOf(clone)->GetModelData(), shared->GetModelData());
  EXPECT_NE(FirstGeometryOf(copy)->GetModelData(), shared->GetModelData());
  EXPECT_NE(FirstGeometryOf(copy)->GetModelData(), nullptr);
  EXPECT_EQ(box->GetReferenceCount(), 1u);  // listed once however often it is built
  box->RemoveReference(reference);
}
