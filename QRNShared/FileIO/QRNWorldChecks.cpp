// The world manager's collision display switch, the snapshot of its physics
// world, its broken-portal check and the debug drawing of the portal graph.

#include "Platform/Win32/Win32Window.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/misc/GridCellArray.h"
#include "Platform/Havok/hkpRigidBody.h"
#include "Platform/Havok/hkpWorld.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxWorldM.h"
#include "Platform/Gamebryo/NiAccumulator.h"
#include "QRNShared/QRNForms/World/LoadedCellData.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXOcclusionBox.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/ShadowSceneNode.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// An interior without a physics world of its own falls through to the exterior choices. The last
// choice creates a world, so the answer is never null and the methods below use it unchecked.
phxWorld* QRN::GetCurrentPhysicsWorld() {
  if (m_currentInterior != nullptr && m_currentInterior->GetPhysicsWorld() != nullptr) {
    return m_currentInterior->GetPhysicsWorld();
  }
  if (phxWorld* exterior = QRNObjectCELL::GetExteriorPhysicsWorld()) return exterior;
  // Made by the first call that finds no other world and kept, so later calls that get this far
  // return the same world with the bodies already added to it.
  if (m_exteriorPhysicsWorld == nullptr) {
    hkpWorldCinfo info;
    phxWorld::FillWorldCinfo(info);
    m_exteriorPhysicsWorld = new phxWorld(info);
  }
  return m_exteriorPhysicsWorld;
}

bool QRN::SavePhysicsFile(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  // The name and ".hkx" in a path buffer; a longer name is refused, not cut.
  char path[260];
  // snprintf returns the length the whole text needs, even when it had to cut it. A name of 255
  // characters gives 259 and fits with its terminator; one of 256 gives 260 and is refused below.
  const int length = std::snprintf(path, sizeof(path), "%s.hkx", name);
  if (length < 0 || length >= int(sizeof(path))) return false;
  return GetCurrentPhysicsWorld()->SaveSnapshot(path);
}

namespace {

// The fourth component is not tested.
bool IsFinite(const hkVector4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A body the world can take: finite numbers, a box of positive size, a mass not below 0.
bool IsLoadableBody(const hkpSnapshotBody& body) {
  // A mass of exactly 0 passes. NaN and infinity are caught by isfinite.
  bool finite = IsFinite(body.m_position) && IsFinite(body.m_linearVelocity) && IsFinite(body.m_angularVelocity) &&
                std::isfinite(body.m_mass) && std::isfinite(body.m_friction) && body.m_mass >= 0.0f;
  for (float value : body.m_rotation) finite = finite && std::isfinite(value);
  // LoadPhysicsFile makes bodies of kind 1 only, as boxes, so the box fields of other kinds are
  // not looked at. Their remaining numbers must still be finite, or the whole file is refused.
  if (body.m_shapeKind != 1) return finite;
  return finite && IsFinite(body.m_halfExtents) && std::isfinite(body.m_radius) && body.m_halfExtents.x > 0.0f &&
         body.m_halfExtents.y > 0.0f && body.m_halfExtents.z > 0.0f && body.m_radius >= 0.0f;
}

}  // namespace

// Adds the boxes of a snapshot to the current physics world and leaves the objects already there
// in place. True means the file was read and passed its checks, even when it held no box to add.
bool QRN::LoadPhysicsFile(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  char path[260];
  const int length = std::snprintf(path, sizeof(path), "%s.hkx", name);
  if (length < 0 || length >= int(sizeof(path))) return false;
  // Binary mode and the stream buffer iterators below keep every byte as stored; text mode could
  // change line ends, and formatted reading would skip whitespace bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ReportWarning(WarningCategory::Havok, "Could not open the physics file \"%s\".", path);
    return false;
  }
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  hkVector4 gravity;
  std::vector<hkpSnapshotBody> bodies;
  std::string error;
  if (!hkpReadSnapshot(bytes, gravity, bodies, error)) {
    ReportWarning(WarningCategory::Havok, "The physics file \"%s\" was not loaded: %s.", path, error.c_str());
    return false;
  }
  // The whole file is checked before any body goes into the world.
  for (size_t i = 0; i < bodies.size(); ++i) {
    if (!IsLoadableBody(bodies[i])) {
      ReportWarning(WarningCategory::Havok, "The physics file \"%s\" was not loaded: body %u holds a bad value.", path,
                    unsigned(i));
      return false;
    }
  }
  // Asked for only after every check has passed, because the call may create the fallback world; a
  // refused file leaves no such trace.
  phxWorld* world = GetCurrentPhysicsWorld();
  for (const hkpSnapshotBody& body : bodies) {
    if (body.m_shapeKind != 1) continue;
    hkpRigidBodyCinfo info;
    info.m_shape = std::make_shared<hkpBoxShape>(body.m_halfExtents, body.m_radius);
    // The kit's numbers; 0 names no motion, and such a body stays where it is.
    info.m_motionType = body.m_motionType == 0 ? hkpMotionType::MOTION_FIXED : hkpMotionType(body.m_motionType);
    info.m_position = body.m_position;
    // The nine rotation floats are stored column by column: 0 to 2 fill the first column, 3 to 5
    // the second and 6 to 8 the third.
    info.m_rotation.m_col0 = hkVector4{body.m_rotation[0], body.m_rotation[1], body.m_rotation[2], 0.0f};
    info.m_rotation.m_col1 = hkVector4{body.m_rotation[3], body.m_rotation[4], body.m_rotation[5], 0.0f};
    info.m_rotation.m_col2 = hkVector4{body.m_rotation[6], body.m_rotation[7], body.m_rotation[8], 0.0f};
    info.m_mass = body.m_mass;
    info.m_friction = body.m_friction;
    info.m_collisionFilterInfo = body.m_collisionFilterInfo;
    info.m_linearVelocity = body.m_linearVelocity;
    info.m_angularVelocity = body.m_angularVelocity;
    // The smart pointer holds its reference across AddObject and drops it at the end of each pass,
    // so the object lives on only through references held elsewhere.
    NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(info));
    world->AddObject(object);
  }
  return true;
}

// Toggles the collision display. A current interior is refreshed alone; otherwise each active cell
// of the grid gets the same world and the same answer.
void QRN::RefreshCollisionGeometry() {
  phxWorld* world = GetCurrentPhysicsWorld();
  // One answer for every cell: the flag flips with the first of them.
  const bool show = !world->IsDebugDisplayOn();
  SetCollisionGeometryShown(show);
  if (m_currentInterior != nullptr) {
    m_currentInterior->RefreshCollisionGeometry(world, show);
    return;
  }
  bool any = false;
  // Without a grid the dimension is 0, so the loops do not run and the null m_grid is never used.
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL* cell = m_grid->GetCell(i, j);
      if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
        cell->RefreshCollisionGeometry(world, show);
        any = true;
      }
    }
  }
  // Without a loaded cell the display flag still follows the switch.
  if (!any) world->SetDebugDisplay(nullptr, show);
}

void QRN::SetWaterCurrentGeometryVisible(bool visible) {
  if (m_currentInterior != nullptr) {
    m_currentInterior->ShowWaterCurrents(visible);
    return;
  }
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  // Walks the grid from its last cell to its first. Counting i down to 1 and using i - 1 keeps the
  // unsigned index from wrapping: with dimension 5, i = 25 gives cell (4, 4) and i = 1 gives (0,
  // 0). Dimension 0 makes no pass, so nothing is divided by it.
  for (uint32_t i = dimension * dimension; i > 0; --i) {
    QRNObjectCELL* cell = m_grid->GetCell((i - 1) / dimension, (i - 1) % dimension);
    if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) cell->ShowWaterCurrents(visible);
  }
}

// Asks for the scope, then adds up the counts that the cells' own checks return.
uint32_t QRN::DetectBrokenPortals() {
  const int answer = ShowMessageBox("Yes = all cells. No = loaded area only.", "Detect broken portals", MB_YESNO);
  uint32_t broken = 0;
  if (answer == IDYES) {
    // Every cell the data handler has: the interiors, then each worldspace's cells.
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    const uint32_t count = handler != nullptr ? handler->GetTotalCellCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
      if (QRNObjectCELL* cell = handler->GetCellByIndex(index)) broken += cell->DetectBrokenPortals();
    }
    return broken;
  }
  // Any answer other than Yes or No checks nothing. The 0 returned then looks the same as a check
  // that found no broken portal.
  if (answer != IDNO) return 0;
  if (m_currentInterior != nullptr) return m_currentInterior->DetectBrokenPortals();
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      // Unlike the display switches above, this takes every cell present in the grid, whatever its
      // load state.
      if (QRNObjectCELL* cell = m_grid->GetCell(i, j)) broken += cell->DetectBrokenPortals();
    }
  }
  return broken;
}

// ---- Debug drawing of the portal graph ----

namespace {

// "<kind> : <address>", the entry name of one drawn object.
struct DebugEntryName {
  // The address is in hexadecimal, padded with spaces to at least 8 characters: kind "Room" at
  // 0x1a2b3c gives "Room :   1a2b3c". A text longer than 63 characters is cut.
  DebugEntryName(const char* kind, const void* object) {
    std::snprintf(m_text, sizeof(m_text), "%s : %8" PRIxPTR, kind, reinterpret_cast<uintptr_t>(object));
  }
  char m_text[64];
};

// A multibound in the colour of its last culling state.
// named: the object whose address names the entry.
void DrawDebugMultiBound(ShadowSceneNode& scene, QXMultiBound* bound, const char* kind, const void* named) {
  QXMultiBoundShape* shape = bound != nullptr ? bound->GetShape() : nullptr;
  if (shape == nullptr) return;
  NiColorA colour;
  QXShaderUtil::GetBoundDebugColor(colour, nullptr, shape);
  const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
  // The temporary name lives until the end of this statement, so its text is valid during the call
  // only.
  scene.DrawMultiBound(bound, DebugEntryName(kind, named).m_text, rgba);
}

void DrawDebugOcclusionShape(ShadowSceneNode& scene, const NiCamera* camera, QXOcclusionShape* shape,
                             const char* kind = nullptr) {
  if (shape == nullptr) return;
  // Without a given kind the shape's class decides: a box is named as one, and any other shape
  // counts as a plane. Portals pass their own kind to avoid this.
  if (kind == nullptr) kind = NiDynamicCast<QXOcclusionBox>(shape) != nullptr ? "Occlusion Box" : "Occlusion Plane";
  scene.DrawOcclusionShape(camera, shape, DebugEntryName(kind, shape).m_text);
}

// The cell's multibounds that are no rooms.
void DrawCellDebugMultiBounds(ShadowSceneNode& scene, const QRNObjectCELL* cell) {
  // A null cell is accepted, so callers can pass grid slots unchecked.
  const LoadedCellData::MultiBoundRefMap* nodes = cell != nullptr ? cell->GetMultiboundRefMap() : nullptr;
  if (nodes == nullptr) return;
  for (const auto& entry : *nodes) {
    QXMultiBoundNode* node = entry.second;
    // Rooms are left out because AddDebugGeometry draws those of the portal graph itself, and they
    // would otherwise appear under two names.
    if (node != nullptr && NiDynamicCast<QXMultiBoundRoom>(node) == nullptr) {
      DrawDebugMultiBound(scene, node->GetMultiBound(), "MultiBound", node);
    }
  }
}

}  // namespace

// Does nothing without a portal graph. Room bounds and their joined bounds are drawn whatever the
// flags; bit 0x2 adds the other multibounds of the cells, and bit 0x4 adds occluders and portals.
void QRN::AddDebugGeometry(NiAccumulator* accumulator) {
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  QXPortalGraph* graph = scene != nullptr ? scene->GetPortalGraph() : nullptr;
  if (graph == nullptr) return;
  // Stays null without an accumulator and is handed on that way to the occlusion drawing.
  const NiCamera* camera = accumulator != nullptr ? accumulator->GetCamera() : nullptr;
  const uint32_t flags = scene->GetDebugFlags();
  if ((flags & 0x2) != 0) {
    if (m_currentInterior != nullptr) {
      DrawCellDebugMultiBounds(*scene, m_currentInterior);
    } else {
      const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
      for (uint32_t i = 0; i < dimension; ++i) {
        for (uint32_t j = 0; j < dimension; ++j) DrawCellDebugMultiBounds(*scene, m_grid->GetCell(i, j));
      }
    }
  }
  if ((flags & 0x4) != 0) {
    for (uint32_t i = 0; i < graph->GetOccluderCount(); ++i) {
      DrawDebugOcclusionShape(*scene, camera, graph->GetOccluder(i));
    }
  }
  for (uint32_t i = 0; i < graph->GetRoomCount(); ++i) {
    QXMultiBoundRoom* room = graph->GetRoom(i);
    if (room == nullptr) continue;
    DrawDebugMultiBound(*scene, room->GetMultiBound(), "Room", room);
    for (uint32_t j = 0; j < room->GetJoinedRoomCount(); ++j) {
      // The joined entry is itself a multibound, so its own address names it, whereas the entry
      // above carries the address of the room.
      DrawDebugMultiBound(*scene, room->GetJoinedRoom(j), "RoomJoined", room->GetJoinedRoom(j));
    }
    // Skips only this room's portals and occluders; the loop goes on, so the bounds of the
    // following rooms are still drawn.
    if ((flags & 0x4) == 0) continue;
    for (uint32_t j = 0; j < room->GetPortalCount(); ++j) {
      DrawDebugOcclusionShape(*scene, camera, room->GetPortal(j), "Portal");
    }
    for (uint32_t j = 0; j < room->GetOccluderCount(); ++j) {
      DrawDebugOcclusionShape(*scene, camera, room->GetOccluder(j));
    }
  }
}
