// Picks through a physics world, side by side with the least work for the
// same rays: 10,000 rays down into a cell of 500 boxes and 20 packed strips
// meshes through the world's pick record, against Bullet's own closest-hit
// ray test on a bare world holding the same shapes.

#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "QXHavok/hkPackedNiTriStripsData.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxPackedNiTriStripsShape.h"
#include "QXHavok/phxWorld.h"

namespace {

// Times 10,000 downward rays per iteration against the same scene built twice, once through the
// physics wrappers and once in plain Bullet. Box centres, mesh data and rays come from shared
// helpers, so a change to a helper alters both sides alike. Each benchmark builds its scene before
// the timed loop, counts hits inside it and takes the bodies out of the world afterwards. Neither
// world is stepped, so the bodies stay where they were placed.
constexpr int kBoxes = 500;
constexpr int kMeshes = 20;
constexpr int kRays = 10000;
// Eight quads a side make 9 x 9 = 81 vertices and 128 triangles per mesh.
constexpr int kMeshSide = 8;  // quads per side of each mesh

// Box i's centre (physics units): a 25 x 20 lattice four metres apart.
hkVector4 PickBenchBoxCentre(int i) { return {float(i % 25) * 4.0f - 50.0f, float(i / 25) * 4.0f - 40.0f, 1.0f, 0.0f}; }

// Mesh m's packed data: a flat grid of kMeshSide x kMeshSide quads of one metre at z = 0.
NiPointer<hkPackedNiTriStripsData> PickBenchMesh(int m) {
  NiPointer<hkPackedNiTriStripsData> data = new hkPackedNiTriStripsData();
  // Mesh origins form a 5 x 4 lattice 20 metres apart: mesh 7 is column 2, row 1, so it starts at
  // (-10, -20) and covers 8 metres each way from there.
  const float x0 = float(m % 5) * 20.0f - 50.0f, y0 = float(m / 5) * 20.0f - 40.0f;
  // Both loops include the end value because a row of 8 quads needs 9 vertices. x runs fastest, so
  // vertex (x, y) has index y * 9 + x, which the triangles below rely on.
  for (int y = 0; y <= kMeshSide; ++y) {
    for (int x = 0; x <= kMeshSide; ++x) {
      data->m_vertices.insert(data->m_vertices.end(), {x0 + float(x), y0 + float(y), 0.0f});
    }
  }
  for (int y = 0; y < kMeshSide; ++y) {
    for (int x = 0; x < kMeshSide; ++x) {
      // The four corners of the quad: for x = 2, y = 1 they are a = 11, b = 12, c = 20 and d = 21.
      // The highest index is 80, well within 16 bits.
      const uint16_t a = uint16_t(y * (kMeshSide + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + kMeshSide + 1),
                     d = uint16_t(c + 1);
      hkPackedNiTriStripsData::Triangle first, second;
      // The two triangles share the diagonal from a to d and are both wound counter-clockwise seen
      // from above.
      first.m_vertices[0] = a, first.m_vertices[1] = b, first.m_vertices[2] = d;
      second.m_vertices[0] = a, second.m_vertices[1] = d, second.m_vertices[2] = c;
      data->m_triangles.push_back(first);
      data->m_triangles.push_back(second);
    }
  }
  // One subpart spans the whole mesh; its second value is the vertex count, 81.
  data->m_subparts.push_back({1, uint32_t((kMeshSide + 1) * (kMeshSide + 1)), 0});
  return data;
}

// Ray r: straight down from 10 metres over a point of the cell.
void PickBenchRay(int r, btVector3& from, btVector3& to) {
  // Ray 30 gives x = 110 * 0.1 - 50 = -39 and y = 790 * 0.1 - 40 = 39. The remainders keep x in
  // -50 to 49.9 and y in -40 to 39.9. The pair repeats every 4,000 rays, so each line is tested
  // two or three times per iteration.
  const float x = float((r * 37) % 1000) * 0.1f - 50.0f, y = float((r * 53) % 800) * 0.1f - 40.0f;
  from = btVector3(x, y, 10.0f);
  to = btVector3(x, y, -10.0f);
}

void BM_PhysicsWorldPickObject(benchmark::State& state) {
  phxWorld::InitPhysics();
  // A static setting that outlives this world, hence the call at the end that turns it off again.
  phxWorld::SetUnlimitedPicking(true);
  hkpWorldCinfo info;
  info.m_gravity = {0.0f, 0.0f, 0.0f, 0.0f};
  phxWorldPtr world = new phxWorld(info);
  std::vector<NiPointer<phxCollisionObject>> objects;
  // One shape serves all 500 bodies. With centres at z = 1 the boxes span z = 0.5 to 1.5, above
  // the meshes at z = 0.
  NiPointer<phxBoxShape> box = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  for (int i = 0; i < kBoxes; ++i) {
    hkpRigidBodyCinfo body;
    body.m_shape = box->GetShape();
    body.m_position = PickBenchBoxCentre(i);
    objects.push_back(new phxCollisionObject(new phxRigidBody(body)));
  }
  // Keeps a reference to each mesh wrapper, since the bodies are given only the inner shape.
  std::vector<NiPointer<phxPackedNiTriStripsShape>> meshes;
  for (int m = 0; m < kMeshes; ++m) {
    NiPointer<phxPackedNiTriStripsShape> mesh = new phxPackedNiTriStripsShape();
    mesh->SetData(PickBenchMesh(m));
    bool created = false;
    mesh->CreateHavokObject(mesh->GetCinfo(created));
    // No position is set because the mesh vertices already carry their place in the cell.
    hkpRigidBodyCinfo body;
    body.m_shape = mesh->GetKitShape();
    objects.push_back(new phxCollisionObject(new phxRigidBody(body)));
    meshes.push_back(mesh);
  }
  for (phxCollisionObject* object : objects) world->AddObject(object);
  int hits = 0;
  for (auto _ : state) {
    for (int r = 0; r < kRays; ++r) {
      btVector3 from, to;
      PickBenchRay(r, from, to);
      // Made anew for each ray, so nothing carries over from the previous pick.
      phxPickData pick;
      pick.m_from = {float(from.x()), float(from.y()), float(from.z()), 0.0f};
      pick.m_to = {float(to.x()), float(to.y()), float(to.z()), 0.0f};
      hits += world->PickObject(pick) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  for (phxCollisionObject* object : objects) world->RemoveObject(object);
  phxWorld::SetUnlimitedPicking(false);
}

void BM_BareBulletRayTest(benchmark::State& state) {
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher(&configuration);
  btAxisSweep3 broadPhase(btVector3(-500, -500, -500), btVector3(500, 500, 500));
  btSequentialImpulseConstraintSolver solver;
  // The world keeps pointers to the four objects above; being declared after them, it is destroyed
  // before them.
  btDiscreteDynamicsWorld world(&dispatcher, &broadPhase, &solver, &configuration);
  btBoxShape boxShape(btVector3(0.5f, 0.5f, 0.5f));
  boxShape.setMargin(0.0f);
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  for (int i = 0; i < kBoxes; ++i) {
    const hkVector4 c = PickBenchBoxCentre(i);
    // Mass 0 makes the body static in Bullet.
    btRigidBody::btRigidBodyConstructionInfo body(0.0f, nullptr, &boxShape);
    body.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(c.x, c.y, c.z));
    bodies.push_back(std::make_unique<btRigidBody>(body));
  }
  std::vector<std::unique_ptr<btTriangleMesh>> meshData;
  std::vector<std::unique_ptr<btBvhTriangleMeshShape>> meshShapes;
  for (int m = 0; m < kMeshes; ++m) {
    NiPointer<hkPackedNiTriStripsData> data = PickBenchMesh(m);
    auto mesh = std::make_unique<btTriangleMesh>(true, false);
    const std::vector<float>& v = data->m_vertices;
    for (const hkPackedNiTriStripsData::Triangle& t : data->m_triangles) {
      const uint16_t* i = t.m_vertices;
      // Vertex n occupies floats 3n to 3n + 2, so index 11 reads floats 33, 34 and 35. The final
      // false skips the search for equal vertices, so each triangle stores its own three.
      mesh->addTriangle(btVector3(v[i[0] * 3], v[i[0] * 3 + 1], v[i[0] * 3 + 2]),
                        btVector3(v[i[1] * 3], v[i[1] * 3 + 1], v[i[1] * 3 + 2]),
                        btVector3(v[i[2] * 3], v[i[2] * 3 + 1], v[i[2] * 3 + 2]), false);
    }
    // The shape keeps a pointer to the mesh. Moving the unique_ptr on the next line leaves the
    // mesh at the same address, so that pointer stays valid.
    meshShapes.push_back(std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true, true));
    meshData.push_back(std::move(mesh));
    btRigidBody::btRigidBodyConstructionInfo body(0.0f, nullptr, meshShapes.back().get());
    bodies.push_back(std::make_unique<btRigidBody>(body));
  }
  for (auto& body : bodies) world.addRigidBody(body.get());
  int hits = 0;
  for (auto _ : state) {
    for (int r = 0; r < kRays; ++r) {
      btVector3 from, to;
      PickBenchRay(r, from, to);
      // The callback narrows its closest fraction with each nearer hit, so reusing one would cut
      // later rays short.
      btCollisionWorld::ClosestRayResultCallback result(from, to);
      world.rayTest(from, to, result);
      hits += result.hasHit() ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  // The bodies are destroyed before the world, whose destructor still visits the objects it holds,
  // so they must leave it first.
  for (auto& body : bodies) world.removeRigidBody(body.get());
}

// The time is for all 10,000 rays of an iteration: 1 ms means 100 ns per ray.
BENCHMARK(BM_PhysicsWorldPickObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBulletRayTest)->Unit(benchmark::kMillisecond);

}  // namespace
