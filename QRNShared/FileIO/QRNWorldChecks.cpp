// The world manager's collision display switch, the snapshot of its physics
// world, its broken-portal check and the debug drawing of the portal graph.

#include "Platform/Win32/Win32Window.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/misc/GridCellArray.h"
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
#include <cstdio>

phxWorld* QRN::GetCurrentPhysicsWorld() {
  if (m_currentInterior != nullptr && m_currentInterior->GetPhysicsWorld() != nullptr) {
    return m_currentInterior->GetPhysicsWorld();
  }
  if (phxWorld* exterior = QRNObjectCELL::GetExteriorPhysicsWorld()) return exterior;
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
  const int length = std::snprintf(path, sizeof(path), "%s.hkx", name);
  if (length < 0 || length >= int(sizeof(path))) return false;
  return GetCurrentPhysicsWorld()->SaveSnapshot(path);
}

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
  for (uint32_t i = dimension * dimension; i > 0; --i) {
    QRNObjectCELL* cell = m_grid->GetCell((i - 1) / dimension, (i - 1) % dimension);
    if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) cell->ShowWaterCurrents(visible);
  }
}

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
  if (answer != IDNO) return 0;
  if (m_currentInterior != nullptr) return m_currentInterior->DetectBrokenPortals();
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      if (QRNObjectCELL* cell = m_grid->GetCell(i, j)) broken += cell->DetectBrokenPortals();
    }
  }
  return broken;
}

// ---- Debug drawing of the portal graph ----

namespace {

// "<kind> : <address>", the entry name of one drawn object.
struct DebugEntryName {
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
  scene.DrawMultiBound(bound, DebugEntryName(kind, named).m_text, rgba);
}

void DrawDebugOcclusionShape(ShadowSceneNode& scene, const NiCamera* camera, QXOcclusionShape* shape,
                             const char* kind = nullptr) {
  if (shape == nullptr) return;
  if (kind == nullptr) kind = NiDynamicCast<QXOcclusionBox>(shape) != nullptr ? "Occlusion Box" : "Occlusion Plane";
  scene.DrawOcclusionShape(camera, shape, DebugEntryName(kind, shape).m_text);
}

// The cell's multibounds that are no rooms.
void DrawCellDebugMultiBounds(ShadowSceneNode& scene, const QRNObjectCELL* cell) {
  const LoadedCellData::MultiBoundRefMap* nodes = cell != nullptr ? cell->GetMultiboundRefMap() : nullptr;
  if (nodes == nullptr) return;
  for (const auto& entry : *nodes) {
    QXMultiBoundNode* node = entry.second;
    if (node != nullptr && NiDynamicCast<QXMultiBoundRoom>(node) == nullptr) {
      DrawDebugMultiBound(scene, node->GetMultiBound(), "MultiBound", node);
    }
  }
}

}  // namespace

void QRN::AddDebugGeometry(NiAccumulator* accumulator) {
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  QXPortalGraph* graph = scene != nullptr ? scene->GetPortalGraph() : nullptr;
  if (graph == nullptr) return;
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
      DrawDebugMultiBound(*scene, room->GetJoinedRoom(j), "RoomJoined", room->GetJoinedRoom(j));
    }
    if ((flags & 0x4) == 0) continue;
    for (uint32_t j = 0; j < room->GetPortalCount(); ++j) {
      DrawDebugOcclusionShape(*scene, camera, room->GetPortal(j), "Portal");
    }
    for (uint32_t j = 0; j < room->GetOccluderCount(); ++j) {
      DrawDebugOcclusionShape(*scene, camera, room->GetOccluder(j));
    }
  }
}
