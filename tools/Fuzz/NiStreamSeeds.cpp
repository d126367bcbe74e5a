// Writes the seed models of the model-stream fuzzer: a few small .nif files
// made with the engine's stream (nodes, a shape with its data, extra data of
// each kind, the engine's block types, a file written in reference mode, and
// models with collision: a body on each kind of shape, hulls, lists, placing
// shapes, compressed meshes under a tree). Usage: fuzz_nif_seeds <folder>.

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiBinaryExtraData.h"
#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiIntegersExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXStream.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSphereShape.h"
#include "QXHavok/phxWorld.h"
#include "tools/SampleData/SamplePhysics.h"

#include <cstdio>
#include <string>

namespace {

// A node carrying collision on a body of the shape (the shape's record filled by its constructor).
NiNodePtr BodyModel(phxShape* shape) {
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(shape);
  bool created = false;
  body->CreateHavokObject(body->GetCinfo(created));
  NiNodePtr node = new NiNode;
  NiPointer<phxCollisionObject> collision = new phxCollisionObject();
  collision->SetPhysicsObject(body);
  node->SetCollisionObject(collision);
  return node;
}

NiNodePtr CollisionModel(phxCollisionObject* collision) {
  NiNodePtr node = new NiNode;
  node->SetCollisionObject(collision);
  return node;
}

bool Write(const std::string& folder, const char* name, NiObject* root, QXStream::ReferenceTable* table = nullptr) {
  QXStream stream;
  stream.SetReferenceTable(table);
  stream.InsertObject(root);
  const std::string path = folder + "/" + name;
  if (!stream.SaveToFile(path.c_str())) {
    std::fprintf(stderr, "fuzz_nif_seeds: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_nif_seeds <folder>\n");
    return 2;
  }
  QXStream::RegisterBlockTypes();
  phxWorld::InitPhysics();
  const std::string folder = argv[1];

  // Nodes only.
  NiNodePtr tree = new NiNode;
  tree->SetName("Root");
  NiNodePtr child = new NiNode;
  child->SetName("Bip01");
  tree->AttachChild(child);
  NiNodePtr switchNode = new NiSwitchNode;
  child->AttachChild(switchNode);

  // A shape with its data and extra data of each kind.
  NiNodePtr model = new NiNode;
  model->SetName("Model");
  NiPoint3 vertices[3] = {NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)};
  uint16_t triangles[3] = {0, 1, 2};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(3, vertices, nullptr, nullptr, nullptr, 0);
  data->SetTriangles(1, triangles);
  NiPointer<NiTriShape> shape = new NiTriShape;
  shape->SetName("Shape");
  shape->SetModelData(data);
  model->AttachChild(shape);
  NiStringExtraData* text = new NiStringExtraData("Prn");
  text->SetValue("Weapon");
  model->AddExtraData(text);
  NiIntegerExtraData* integer = new NiIntegerExtraData("Flags");
  integer->SetValue(7);
  model->AddExtraData(integer);
  const int32_t values[2] = {1, -2};
  NiIntegersExtraData* integers = new NiIntegersExtraData("List");
  integers->SetArray(values, 2);
  model->AddExtraData(integers);
  NiBinaryExtraData* binary = new NiBinaryExtraData("Blob");
  binary->SetValue("abcd", 4);
  model->AddExtraData(binary);
  NiPointer<QXBound> bound = new QXBound;
  bound->SetCenter(NiPoint3(1, 2, 3));
  bound->SetExtents(NiPoint3(4, 5, 6));
  model->AddExtraData(bound);

  QXBoneMap::UpdateBoneMap(model);

  // Reference mode: Bip01 is written as a reference, its children listed by name.
  auto* table = new QXStream::ReferenceTable;
  table->Insert(child->GetName().c_str(), child);

  bool ok = Write(folder, "seed-nodes.nif", tree);
  ok = Write(folder, "seed-shape.nif", model) && ok;
  ok = Write(folder, "seed-references.nif", tree, table) && ok;
  // Collision: simple shapes, the sample data's hull, list of placed cylinders and tree over a compressed mesh.
  ok = Write(folder, "seed-box.nif", BodyModel(new phxBoxShape({0.5f, 0.25f, 1.0f, 0.0f}, 0.05f))) && ok;
  ok = Write(folder, "seed-sphere.nif", BodyModel(new phxSphereShape(0.5f, false))) && ok;
  ok = Write(folder, "seed-hull.nif", CollisionModel(SampleData::SampleCrateCollision())) && ok;
  ok = Write(folder, "seed-list.nif", CollisionModel(SampleData::SampleCylindersCollision())) && ok;
  ok = Write(folder, "seed-mesh.nif", CollisionModel(SampleData::SampleRockCollision())) && ok;
  return ok ? 0 : 1;
}
