#include "QXHavok/CellMopp.h"

#include <cmath>

#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/IAssertionHandler.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxVisualDebugger.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr const char* kTooManyGeometriesWarning =
    "CELLMOPP: Geometry count passed in create data is greater than allocated tasklets, welding data will be "
    "generated upon instantiation.  To fix increase the number of CellMopp tasklets.";

}  // namespace

hkRotation CellMopp::GetFieldRotation() {
  // The quaternion (sin 45, 0, 0, cos 45) as columns: y goes to z, z to -y.
  const float s = std::sqrt(0.5f);
  const float x = s, w = s;
  hkRotation rotation;
  rotation.m_col0 = {1.0f, 0.0f, 0.0f, 0.0f};
  rotation.m_col1 = {0.0f, 1.0f - 2.0f * x * x, 2.0f * x * w, 0.0f};
  rotation.m_col2 = {0.0f, -2.0f * x * w, 1.0f - 2.0f * x * x, 0.0f};
  return rotation;
}

CellMopp::HeightFieldWeldingTasklet::~HeightFieldWeldingTasklet() { Clear(); }

void CellMopp::HeightFieldWeldingTasklet::SetField(phxTriSampledHeightFieldBvTreeShape* shape,
                                                   const phxTriSampledHeightFieldBvTreeShapeCinfo& record,
                                                   const float* vertices, uint32_t vertexCount) {
  m_shape = shape;
  m_record = record;
  m_vertices.assign(vertices, vertices + size_t(vertexCount) * 3u);
  m_record.m_vertexData = m_vertices.data();
  m_record.m_vertexCount = vertexCount;
  m_record.m_weldNow = 1;
}

void CellMopp::HeightFieldWeldingTasklet::Clear() {
  m_shape = nullptr;
  m_vertices.clear();
  m_vertices.shrink_to_fit();
}

void CellMopp::HeightFieldWeldingTasklet::Run() {
  if (m_shape == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "NULL heightfield shape passed to tasklet! Was SetShape not called?");
    return;
  }
  // The heights are this tasklet's own copy: the land may change meanwhile.
  phxTriSampledHeightFieldBvTreeShape::ComputeHeightRange(m_record);
  m_shape->CreateHavokObject(&m_record);
  Clear();
}

CellMopp::CellMopp() {
  for (uint32_t i = 0; i < kWeldingTaskletCount; ++i) m_tasklets[i].SetData(&m_weldingTasklets[i]);
  ++ms_liveCount;
}

CellMopp::~CellMopp() {
  --ms_liveCount;
  // The group waits for its tasklets before the shapes they weld go.
  if (m_taskletGroup != nullptr) QXTaskletManager::GetSingleton()->DestroyTaskletGroup(&m_taskletGroup, true);
  RemoveFromWorld();
  m_bodies.clear();
  m_shapes.clear();
  for (HeightFieldWeldingTasklet& tasklet : m_weldingTasklets) tasklet.Clear();
}

phxWorld* CellMopp::GetWorld() const { return m_world; }

void CellMopp::WaitForWelding() {
  if (m_taskletGroup != nullptr && !m_taskletGroup->IsIdle()) m_taskletGroup->Wait(true);
  if (m_bodies.size() == m_shapes.size()) return;
  // The fields built on the tasklets get their bodies; a field the kit did
  // not make gets none.
  std::vector<NiPointer<phxTriSampledHeightFieldBvTreeShape>> made;
  for (size_t i = m_bodies.size(); i < m_shapes.size(); ++i) {
    std::shared_ptr<hkpTriSampledHeightFieldBvTreeShape> kitShape = m_shapes[i]->GetShape();
    if (kitShape == nullptr) continue;
    made.push_back(m_shapes[i]);
  }
  m_shapes.resize(m_bodies.size());
  for (const NiPointer<phxTriSampledHeightFieldBvTreeShape>& shape : made) {
    hkpRigidBodyCinfo body = m_bodyInfo;
    body.m_shape = shape->GetShape();
    m_bodies.push_back(new phxRigidBody(body));
    m_shapes.push_back(shape);
  }
}

uint32_t CellMopp::GetRigidBodyCount() const {
  const_cast<CellMopp*>(this)->WaitForWelding();
  return static_cast<uint32_t>(m_bodies.size());
}

phxRigidBody* CellMopp::GetRigidBody(uint32_t index) const {
  const_cast<CellMopp*>(this)->WaitForWelding();
  return index < m_bodies.size() ? m_bodies[index] : nullptr;
}

bool CellMopp::Create(const CreateData& data) {
  // 1
  WaitForWelding();
  if (!m_bodies.empty()) return false;
  if (data.m_geometries == nullptr) return true;
  // 2: one body record for all.
  m_bodyInfo = hkpRigidBodyCinfo();
  m_bodyInfo.m_collisionFilterInfo = data.m_collisionFilterInfo;
  m_bodyInfo.m_friction = data.m_friction;
  m_bodyInfo.m_mass = 0.0f;
  m_bodyInfo.m_motionType = hkpMotionType::MOTION_FIXED;
  // 3: at most one field a tasklet; more weld as the kit makes them.
  bool parallel = data.m_geometryCount < kWeldingTaskletCount + 1;
  if (!parallel) ReportWarning(WarningCategory::Havok, kTooManyGeometriesWarning);
  // 4: the group, opened for this batch.
  QXTaskletManager* manager = QXTaskletManager::GetSingleton();
  if (parallel) {
    if (m_taskletGroup == nullptr) manager->CreateTaskletGroup(&m_taskletGroup);
    if (m_taskletGroup != nullptr) manager->BeginTaskletGroup(m_taskletGroup);
  }
  // 5: a field a geometry (its body follows).
  const float scale = PhysicsGlue::kMetresPerGameUnit;
  for (uint32_t i = 0; i < data.m_geometryCount; ++i) {
    NiGeometry* geometry = data.m_geometries[i];
    if (geometry == nullptr) continue;
    const NiGeometryData* model = geometry->GetModelData();
    const NiPoint3* vertices = model != nullptr ? model->GetVertices() : nullptr;
    // 5.1
    phxTriSampledHeightFieldBvTreeShapeCinfo record;
    record.m_scale[0] = data.m_scaleX * scale;
    record.m_scale[1] = data.m_scaleY * scale;
    record.m_scale[2] = data.m_scaleZ * scale;
    record.m_scale[3] = 0.0f;
    record.m_xRes = int32_t(data.m_resolution);
    record.m_zRes = int32_t(data.m_resolution);
    record.m_minHeight = 0.0f;
    record.m_maxHeight = -1.0f;
    record.m_projection = 0;
    record.m_weldNow = 1;
    record.m_heightOffset = data.m_baseHeight - kHeightOffsetBelowBase;
    record.m_vertexData = vertices != nullptr ? &vertices->x : nullptr;
    record.m_vertexCount = vertices != nullptr ? geometry->GetVertexCount() : 0;
    // 5.2: a geometry whose vertices do not cover the grid makes no field.
    const uint64_t samples = uint64_t(data.m_resolution) * uint64_t(data.m_resolution);
    if (record.m_vertexData == nullptr || data.m_resolution < 2 || samples > record.m_vertexCount) continue;
    NiPointer<phxTriSampledHeightFieldBvTreeShape> shape = new phxTriSampledHeightFieldBvTreeShape();
    // 5.3: the field is built and welded on its tasklet from a copy of the
    // heights (or here when no tasklet takes it); its body follows once the
    // tasklets have ended (WaitForWelding).
    const uint32_t slot = uint32_t(m_shapes.size());
    m_shapes.push_back(shape);
    bool queued = false;
    if (parallel && slot < kWeldingTaskletCount && m_taskletGroup != nullptr) {
      m_weldingTasklets[slot].SetField(shape, record, record.m_vertexData, uint32_t(samples));
      queued = manager->AddTasklet(m_taskletGroup, &m_tasklets[slot], false);
      if (!queued) m_weldingTasklets[slot].Clear();
    }
    if (!queued) {
      phxTriSampledHeightFieldBvTreeShape::ComputeHeightRange(record);
      shape->CreateHavokObject(&record);
    }
  }
  // 6: the workers may start.
  if (parallel && m_taskletGroup != nullptr) manager->EndTaskletGroup(m_taskletGroup);
  if (m_world != nullptr) PlaceAndAddBodies();
  return true;
}

void CellMopp::PlaceAndAddBodies() {
  // The welding tasklets write the shapes: no body enters a world before they end.
  WaitForWelding();
  const hkRotation rotation = GetFieldRotation();
  // A field's origin is its north-west corner: the quadrant (column c, row r)
  // of the 2 x 2 grid from the south-west. Only bodies that exist are placed.
  for (uint32_t i = 0; i < m_bodies.size() && i < 4; ++i) {
    const uint32_t row = i >> 1, column = i & 1u;
    const NiPoint3 corner(m_position.x - m_quadrantSize[0] + float(column) * m_quadrantSize[0],
                          m_position.y + float(row) * m_quadrantSize[1], m_position.z);
    hkTransform transform;
    transform.m_rotation = rotation;
    transform.m_translation = m_world->ToWorldPosition(corner);
    m_bodies[i]->GetBody()->setTransform(transform);
  }
  m_world->LockForWrite();
  for (const phxRigidBodyPtr& body : m_bodies) {
    if (body->GetBody() == nullptr) {
      ReportAssertionFailure(__FILE__, __LINE__, "phxRigidBody wrapper found without hkpRigidBody object!");
      continue;
    }
    if (body->GetBody()->getWorld() != nullptr) continue;
    m_world->GetWorld()->addEntity(body->GetBody());
    // The land shows in the debugger's own colour.
    phxVisualDebugger::QueueGeometryColour(body->GetBody(), kDebuggerColour);
  }
  m_world->UnlockWrite();
}

bool CellMopp::AddToWorld(phxWorld* world, const NiPoint3& position, const float* quadrantSize) {
  if (world == nullptr) return false;
  if (m_world != nullptr && m_world != world) RemoveFromWorld();
  m_world = world;
  m_position = position;
  if (quadrantSize != nullptr) {
    m_quadrantSize[0] = quadrantSize[0];
    m_quadrantSize[1] = quadrantSize[1];
  }
  if (m_shapes.empty()) return false;
  // Bodies already in the world are only moved.
  PlaceAndAddBodies();
  return false;
}

void CellMopp::RemoveBodies() {
  if (m_world == nullptr) return;
  m_world->LockForWrite();
  for (const phxRigidBodyPtr& body : m_bodies)
    if (body->GetBody() != nullptr) m_world->GetWorld()->removeEntity(body->GetBody());
  m_world->UnlockWrite();
}

void CellMopp::RemoveFromWorld() {
  RemoveBodies();
  m_world = nullptr;
}

void CellMopp::Clear() {
  WaitForWelding();
  RemoveBodies();
  m_bodies.clear();
  m_shapes.clear();
}
