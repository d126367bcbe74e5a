// The navmesh edit module's path test mode (mode 2): the two right clicks
// that set a start and a goal, the eight kinds of test request run through
// the game's pathing, the sight lines of a line-of-sight test, the left click
// that sizes the test actor from an actor, the Navmesh menu's kind and draw
// items, and the program-wide display of the last test path.

#include <cmath>

#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/NavMesh/NavMeshPathTestDialog.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/Pathfinding/PathingDebugDraw.h"
#include "QRNShared/Pathfinding/Pathing/PathingDebugGeometry.h"
#include "QRNShared/Pathfinding/Pathing/PathingDebugGeometryData.h"
#include "QRNShared/Pathfinding/Searches/PathingCoverLocation.h"
#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestCover.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestHide.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestLOS.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshLOSTarget.h"
#include "QXPathfinding/QXPathing.h"
#include "Mondrel/Pathfinding/ReRecast.h"
#include "Mondrel/Pathfinding/RecastPolyMeshOverlay.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"

namespace {

// Indexed by test kind, so the order here must match the case numbers in OnPathTestClick. Kind 4,
// the sight test, is command 40604. Moving an entry makes the menu tick a different item from the
// test that runs.
constexpr uint32_t kKindCommands[VLTRenderWindowNavMeshEditModule::kPathTestKindCount] = {
    40595, 40597, 40641, 40596, 40604, 40614, 40616, 40652};
// The draw items and the flags each stands for.
constexpr uint32_t kDrawCommands[5] = {40584, 40580, 40582, 40581, 40603};
// Parallel to kDrawCommands by index. The values are compared whole, not bit by bit: flags of 17
// tick the second item alone, although 17 also contains the 1 of the first.
constexpr uint32_t kDrawFlags[5] = {1, 17, 33, 49, 3};
constexpr float kAvoidNodeWeight = 1.0f;
// The flee request's flag bit that makes it flee from its start without a goal.
constexpr uint16_t kFleeWithoutGoalBit = 0x02;

// A copy of the last flags given to SetPathDrawFlags, shared by the whole program.
// ShowPathDebugGeometry reads this one and not the module's m_pathDrawFlags.
uint32_t g_programDrawFlags = 1;

// The walkable overlay's Recast settings.
SettingT<INISettingCollection> fAgentHeight(0.0f, "fAgentHeight:NavMeshOverlay");
// These settings are read afresh on each ShowWalkableOverlay call, so a changed value takes effect
// the next time the overlay is built and leaves one already shown as it is.
SettingT<INISettingCollection> fEdgeMaxLen(4096.0f, "fEdgeMaxLen:NavMeshOverlay");
SettingT<INISettingCollection> fEdgeMaxError(1.3f, "fEdgeMaxError:NavMeshOverlay");
SettingT<INISettingCollection> fVoxelHeight(20.0f, "fVoxelHeight:NavMeshOverlay");
SettingT<INISettingCollection> fVoxelWidth(8.0f, "fVoxelWidth:NavMeshOverlay");
SettingT<INISettingCollection> fWalkableSlope(90.0f, "fWalkableSlope:NavMeshOverlay");
SettingT<INISettingCollection> fWalkableStepHeight(128.0f, "fWalkableStepHeight:NavMeshOverlay");
// The explicit uint32_t makes this an unsigned setting, to match the GetUnsigned call that reads
// it.
SettingT<INISettingCollection> uRegionMergeSize(uint32_t(4), "uRegionMergeSize:NavMeshOverlay");
SettingT<INISettingCollection> uiRegionMinSize(uint32_t(4), "uiRegionMinSize:NavMeshOverlay");
constexpr float kOverlayAlpha = 0.5f;

NiPointer<NiNode> g_overlayNode;
// A plain pointer, unlike the node above, so its reference is taken and given back by hand in
// MakeWalkableOverlay and ReleaseWalkableOverlay.
QXEffectShaderMaterial* g_overlayMaterial = nullptr;
uint32_t g_overlayColour = 0x04D10890;

// Null while the navmesh renderer does not exist or has no root. Callers test for that and then
// leave their geometry unattached.
NiNode* NavMeshRoot() {
  QXNavmeshRender* render = QXNavmeshRender::GetSingletonOrNull();
  return render != nullptr ? render->GetRoot() : nullptr;
}

// Unpacks the colour with the lowest byte first and the top byte ignored. The default 0x04D10890
// gives 0x90, 0x08 and 0xD1, that is 144/255, 8/255 and 209/255, or about 0.56, 0.03 and 0.82.
// Opacity comes from kOverlayAlpha instead. Without a material nothing happens, and the stored
// colour is applied when one is made.
void ColourMaterial() {
  if (g_overlayMaterial == nullptr) return;
  g_overlayMaterial->m_afBaseColor[0] = float(g_overlayColour & 0xFFu) / 255.0f;
  g_overlayMaterial->m_afBaseColor[1] = float((g_overlayColour >> 8) & 0xFFu) / 255.0f;
  g_overlayMaterial->m_afBaseColor[2] = float((g_overlayColour >> 16) & 0xFFu) / 255.0f;
  g_overlayMaterial->m_afBaseColor[3] = kOverlayAlpha;
}

// The overlay node off its parent with its children dropped.
void EmptyOverlayNode() {
  if (!g_overlayNode) return;
  // Taking the node off its parent does not destroy it, because g_overlayNode still holds a
  // reference; it can be filled and attached again.
  if (NiNode* parent = g_overlayNode->GetParent()) parent->DetachChild(g_overlayNode);
  // Walks array slots rather than counting live children, since detaching by index empties a slot
  // without moving the later children down.
  for (uint32_t i = 0; i < g_overlayNode->GetArrayCount(); ++i) g_overlayNode->DetachChildAt(i);
}
// The size every path test runs with, shared by the whole program. SetTestActorSize is the one
// place that changes these two, which keeps both above zero.
float g_actorRadius = 35.0f;
float g_actorHeight = 128.0f;
// The data and the geometry built from it belong together: ShowPathDebugGeometry replaces both and
// ClearPathDebugGeometry drops both.
NiPointer<PathingDebugGeometryData> g_debugData;
NiPointer<PathingDebugGeometry> g_debugGeometry;

// What a line-of-sight test looks from: the triangles of the navmeshes
// within its distance of the start whose centres a straight line over the
// navmesh reaches from the start are in sight, the others not.
class PathTestSightTarget : public QXNavmeshLOSTarget {
 public:
  PathTestSightTarget(const QXPathingLocation& from, float distance)
      : QXNavmeshLOSTarget(from.m_position), m_from(from), m_distance(distance) {
    // The navmeshes are gathered once, here. Without a Pathing singleton the list stays empty, so
    // no triangle is marked and no line is drawn.
    if (Pathing* pathing = Pathing::GetSingletonOrNull()) pathing->GetNavmeshesInRadius(from, distance, m_navmeshes);
  }
  ~PathTestSightTarget() override = default;

  // A line from the start to the centre of every triangle within the
  // distance: green when a straight line reaches it, red when not.
  void DrawLines(NiNode* node) const {
    const QXTSmartPointer<QXNavmeshLOSTable> table = CreateTable();
    if (!table || node == nullptr) return;
    const NiColorA seen(0.0f, 1.0f, 0.0f, 1.0f);
    const NiColorA hidden(1.0f, 0.0f, 0.0f, 1.0f);
    for (const QXTSmartPointer<QXNavmesh>& navmesh : m_navmeshes) {
      if (!navmesh) continue;
      for (uint32_t t = 0; t < navmesh->GetTriangleCount(); ++t) {
        const NiPoint3 centre = navmesh->GetTriangleCenter(t);
        // Skips far triangles outright. FillTable marks them 0 just like blocked ones, so without
        // this test they would be drawn as red lines.
        if ((centre - m_from.m_position).Length() > m_distance) continue;
        // Relies on FillTable's convention that a negative value means in sight.
        const bool inSight = table->GetValue(navmesh->GetNavmeshID(), t) < 0;
        node->AttachChild(PathingDebugGeometry::MakeSegment(m_from.m_position, centre, inSight ? seen : hidden));
      }
    }
  }

 protected:
  // Writes a value for every triangle of the gathered navmeshes, those beyond the distance
  // included: -1 for in sight, 0 for not. DrawLines reads the same sign, so the two must change
  // together.
  void FillTable(QXNavmeshLOSTable& table) const override {
    for (const QXTSmartPointer<QXNavmesh>& navmesh : m_navmeshes) {
      if (!navmesh) continue;
      // The navmesh is added to the table before any of its triangles are set, as the values are
      // stored under its ID.
      table.AddNavmesh(navmesh.Get());
      const uint32_t id = navmesh->GetNavmeshID();
      for (uint32_t t = 0; t < navmesh->GetTriangleCount(); ++t) {
        const NiPoint3 centre = navmesh->GetTriangleCenter(t);
        const bool near = (centre - m_from.m_position).Length() <= m_distance;
        // The distance is tested first, so the costlier line check is not run for triangles that
        // are out of range anyway.
        const bool seen = near && QXPathing::CheckStraightLine(m_from, centre, nullptr, nullptr);
        table.SetValue(id, t, seen ? int8_t(-1) : int8_t(0));
      }
    }
  }

 private:
  QXPathingLocation m_from;
  float m_distance;
  QXTArray<QXTSmartPointer<QXNavmesh>> m_navmeshes;
};

void SetStartAndGoal(QXPathingRequest& request, const QXPathingLocation& start, const QXPathingLocation& goal) {
  request.m_start.m_location = start;
  request.m_goal.m_location = goal;
}

}  // namespace

uint32_t VLTRenderWindowNavMeshEditModule::GetPathTestKindCommand(uint32_t kind) {
  return kind < kPathTestKindCount ? kKindCommands[kind] : 0;
}

// An out-of-range kind is ignored and the current one kept. The kind is stored before the menu is
// looked up, so it takes effect even when there is no main menu to tick.
void VLTRenderWindowNavMeshEditModule::SetPathTestKind(uint32_t kind) {
  if (kind >= kPathTestKindCount) return;
  m_pathTestKind = kind;
  HMENU menu = MainWindow::GetMainMenu();
  if (menu == nullptr) return;
  // Unticks all the kinds first, so that exactly one is ticked afterwards whatever was ticked
  // before.
  for (uint32_t command : kKindCommands) CheckMenuItem(menu, command, MF_BYCOMMAND | MF_UNCHECKED);
  CheckMenuItem(menu, kKindCommands[kind], MF_BYCOMMAND | MF_CHECKED);
}

// Changes the flags for later tests and the menu ticks. It does not touch display data that
// already exists, which keeps the mode copied into it when it was made. Flags that match no table
// entry leave all five items unticked.
void VLTRenderWindowNavMeshEditModule::SetPathDrawFlags(uint32_t flags) {
  m_pathDrawFlags = flags;
  g_programDrawFlags = flags;
  HMENU menu = MainWindow::GetMainMenu();
  if (menu == nullptr) return;
  for (uint32_t i = 0; i < 5; ++i) {
    CheckMenuItem(menu, kDrawCommands[i], MF_BYCOMMAND | (kDrawFlags[i] == flags ? MF_CHECKED : MF_UNCHECKED));
  }
}

uint32_t VLTRenderWindowNavMeshEditModule::GetProgramPathDrawFlags() { return g_programDrawFlags; }

float VLTRenderWindowNavMeshEditModule::GetTestActorRadius() { return g_actorRadius; }
float VLTRenderWindowNavMeshEditModule::GetTestActorHeight() { return g_actorHeight; }
// Each value is taken on its own, and zero or less keeps the old one: from 35 and 128, a call with
// 0 and 150 gives 35 and 150.
void VLTRenderWindowNavMeshEditModule::SetTestActorSize(float radius, float height) {
  if (radius > 0.0f) g_actorRadius = radius;
  if (height > 0.0f) g_actorHeight = height;
}

// Does nothing for a missing reference, one that is not an actor, or a base without a bound. The
// result goes to the dialog, not to the shared size, which RunPathTest updates from the dialog
// when a test runs.
void VLTRenderWindowNavMeshEditModule::UsePickedActor(const QRNObjectREFR* reference) {
  if (reference == nullptr || reference->GetFormType() != kFormTypeACHR) return;
  const QRNBoundObject* base = reference->GetBoundBaseObject();
  if (base == nullptr || base->GetBound(0) == QRNBoundObject::kBoundUnset) return;
  // Measured as the dialog measures a test actor: half the width, the height, at the actor's scale.
  const float scale = reference->GetScale();
  // Bounds 0 and 3 are the low and high ends of the width, 2 and 5 those of the height. A width
  // from -20 to 20 at scale 1.5 is 60, so the dialog gets a radius of 30. A height from 0 to 120
  // becomes 180.
  const float width = (float(base->GetBound(3)) - float(base->GetBound(0))) * scale;
  const float height = (float(base->GetBound(5)) - float(base->GetBound(2))) * scale;
  if (width <= 0.0f && height <= 0.0f) return;
  NavMeshPathTestDialog::ShowActorSize(width / 2.0f, height);
}

uint32_t VLTRenderWindowNavMeshEditModule::GetAvoidNodeCount() const {
  return m_avoidNodes ? m_avoidNodes->m_entries.GetSize() : 0;
}

// Gives the inner edge of the close point search, whose outer edge is the full distance. A
// distance of 1000 searches from 800 to 1000, unless the limit is below 800; then the inner edge
// stops at the limit and the band grows wider.
float VLTRenderWindowNavMeshEditModule::GetClosePointSearchRadius(float distance) {
  const float radius = 0.8f * distance;
  return radius > kClosePointRadiusLimit ? kClosePointRadiusLimit : radius;
}

PathingDebugGeometryData* VLTRenderWindowNavMeshEditModule::GetPathDebugData() { return g_debugData; }
PathingDebugGeometry* VLTRenderWindowNavMeshEditModule::GetPathDebugGeometry() { return g_debugGeometry; }

void VLTRenderWindowNavMeshEditModule::ClearPathDebugGeometry() {
  // Cleared before the reference is dropped, because letting go of the pointer frees the object
  // only if nobody else holds it.
  if (g_debugGeometry) g_debugGeometry->Clear();
  g_debugGeometry = nullptr;
  g_debugData = nullptr;
}

namespace {

// The program-wide pathing debug switch, on for as long as this lives and
// back to what it was after.
class PathingDebugSwitchOn {
 public:
  // m_was is read through m_draw, so m_draw has to stay declared first: members are initialised in
  // the order of their declaration.
  PathingDebugSwitchOn() : m_draw(PathingDebugDraw::GetSingleton()), m_was(m_draw->IsDebugViewOn()) {
    m_draw->SetDebugViewOn(true);
  }
  ~PathingDebugSwitchOn() { m_draw->SetDebugViewOn(m_was); }
  // A copy would put the switch back a second time when it died, so copying is ruled out.
  PathingDebugSwitchOn(const PathingDebugSwitchOn&) = delete;
  PathingDebugSwitchOn& operator=(const PathingDebugSwitchOn&) = delete;

 private:
  PathingDebugDraw* m_draw;
  bool m_was;
};

}  // namespace

// Works as a small state machine. The first click sets the start, Ctrl clicks then collect extra
// points, and the next plain click sets the goal and runs the test. The result is true just when a
// sight test has run and its lines were made; every other path returns false.
bool VLTRenderWindowNavMeshEditModule::OnPathTestClick(const NiPoint3& point, QRNObjectCELL* cell, bool ctrl) {
  if (!m_pathStartSet) {
    // A new start empties the last solution, but the geometry drawn for it stays until another
    // test replaces it or ClearPathDebugGeometry is called.
    if (m_pathSolution) m_pathSolution->Clear();
    m_pathStart = Pathing::MakeLocation(point, cell);
    m_pathStartSet = true;
    return false;
  }
  if (ctrl) {
    // A sight test collects bare points; the other kinds collect avoid nodes. Both lists outlast
    // the click and wait for the test that uses them.
    if (m_pathTestKind == 4) {
      m_lineOfSightTargets.Add(point);
    } else {
      if (!m_avoidNodes) m_avoidNodes = new QXNavmeshHideAreas();
      QXNavmeshHideAreas::Entry entry;
      entry.a = point;
      // Both ends are the same point, which makes the entry a sphere around the click. The radius
      // is read from the dialog now, so changing it later affects later nodes alone.
      entry.b = point;
      entry.radius = NavMeshPathTestDialog::GetAvoidRadius();
      entry.weight = kAvoidNodeWeight;
      entry.kind = QXNavmeshHideAreas::kSphere;
      m_avoidNodes->m_entries.Add(entry);
    }
    return false;
  }
  m_pathGoal = Pathing::MakeLocation(point, cell);
  // The test's request is built and run with the pathing debug switch on.
  const PathingDebugSwitchOn debugSwitch;
  Pathing* pathing = Pathing::GetSingletonOrNull();
  QXTArray<PathingCoverLocation> covers;
  // Cover is looked for with a request of its own, with the clicked point as the threat. Without a
  // Pathing singleton the list stays empty and case 1 runs no test.
  if (m_pathTestKind == 1 && pathing != nullptr) {
    QXTSmartPointer<PathingRequestCover> gather(new PathingRequestCover());
    gather->m_start.m_location = m_pathStart;
    gather->m_threatPosition = point;
    pathing->FindCoverLocations(*gather.Get(), covers);
  }
  switch (m_pathTestKind) {
    case 0: {
      QXTSmartPointer<PathingRequest> request(new PathingRequest());
      SetStartAndGoal(*request.Get(), m_pathStart, m_pathGoal);
      request->m_hideAreas = m_avoidNodes;
      RunPathTest(request.Get(), m_pathSolution);
      // The avoid nodes serve one test. They are let go after RunPathTest, which has by then
      // copied them for display. The other kinds do not use them, so nodes placed under those wait
      // for the next test of kind 0.
      m_avoidNodes.Release();
      break;
    }
    case 1:
      if (!covers.IsEmpty()) {
        QXTSmartPointer<PathingRequestCover> request(new PathingRequestCover());
        // The path leads to the first cover location found, not to the click, which is the threat
        // position here.
        SetStartAndGoal(*request.Get(), m_pathStart, covers[0]);
        request->m_threatPosition = point;
        RunPathTest(request.Get(), m_pathSolution);
      }
      break;
    case 2:
    case 3: {
      QXTSmartPointer<PathingRequestFlee> request(new PathingRequestFlee());
      request->m_start.m_location = m_pathStart;
      request->m_fleeDistance = kFleeDistance;
      if (m_pathTestKind == 2) {
        request->m_goal.m_location = m_pathGoal;
      } else {
        // Kind 3 ignores the clicked place. Its goal is an empty location marked as having no
        // fixed place, and the request's own flag is set as well.
        request->m_goal.m_location = QXPathingLocation();
        request->m_goal.m_location.m_flags |= QXPathingLocation::kNoFixedPlace;
        request->m_pathFlags |= kFleeWithoutGoalBit;
      }
      RunPathTest(request.Get(), m_pathSolution);
      break;
    }
    case 4: {
      QXPathingLocation start = m_pathStart;
      // Resolved on a copy, so m_pathStart is left as it was. If no triangle is found, nothing
      // runs, and both the start and the collected targets are kept for another try.
      if (!start.ResolveTriangleDefault()) break;
      QXTSmartPointer<PathingRequestLOS> request(new PathingRequestLOS());
      SetStartAndGoal(*request.Get(), m_pathStart, m_pathGoal);
      QXTSmartPointer<PathTestSightTarget> sight(new PathTestSightTarget(m_pathStart, kLineOfSightDistance));
      request->m_target = sight.Get();
      request->m_centre = m_pathStart.m_position;
      request->m_maxDistance = kLineOfSightDistance;
      for (const NiPoint3& target : m_lineOfSightTargets) request->m_avoidPoints.Add(target);
      m_lineOfSightTargets.Clear(false);
      RunPathTest(request.Get(), m_pathSolution);
      // This case returns before the common reset at the end of the function, so it has to reset
      // the start itself.
      m_pathStartSet = false;
      // The sight lines replace the last test's under the navmesh render root.
      if (m_pathDebugNode) {
        // The old node is detached before the pointer is overwritten; otherwise its parent would
        // keep it alive and go on drawing the old lines.
        if (NiNode* parent = m_pathDebugNode->GetParent()) parent->DetachChild(m_pathDebugNode);
      }
      m_pathDebugNode = new NiNode;
      sight->DrawLines(m_pathDebugNode);
      if (NiNode* root = NavMeshRoot()) {
        root->AttachChild(m_pathDebugNode);
        // Brings the world transforms and bounds of the newly attached lines up to date, which
        // Gamebryo does not do on attaching.
        m_pathDebugNode->Update(0.0f);
      }
      m_hoveredObject = nullptr;
      ClearSelection(false);
      return true;
    }
    case 5: {
      QXTSmartPointer<PathingRequestHide> request(new PathingRequestHide());
      SetStartAndGoal(*request.Get(), m_pathStart, m_pathGoal);
      request->m_hideFrom = m_pathGoal;
      RunPathTest(request.Get(), m_pathSolution);
      break;
    }
    case 6: {
      const float distance = (m_pathGoal.m_position - m_pathStart.m_position).Length();
      QXTSmartPointer<PathingRequestClosePoint> search(new PathingRequestClosePoint());
      search->m_start.m_location = m_pathStart;
      search->m_minDistance = GetClosePointSearchRadius(distance);
      search->m_maxDistance = distance;
      NiPoint3 found = m_pathGoal.m_position;
      // When a point is found it replaces the clicked goal, and an ordinary path request is run to
      // it. When none is found no path is built.
      if (Pathing::FindClosePoint(*search.Get(), found)) {
        m_pathGoal = Pathing::MakeLocation(found, cell);
        QXTSmartPointer<PathingRequest> request(new PathingRequest());
        SetStartAndGoal(*request.Get(), m_pathStart, m_pathGoal);
        RunPathTest(request.Get(), m_pathSolution);
      }
      break;
    }
    default:
      break;
  }
  // A sight test gets here only when its start could not be resolved. Keeping the start set means
  // the next plain click is taken as a goal again.
  if (m_pathTestKind != 4) m_pathStartSet = false;
  m_hoveredObject = nullptr;
  ClearSelection(false);
  return false;
}

// The slot is passed by reference because a missing solution is created in it; an existing one is
// emptied and used again, so other holders of it see the new result.
void VLTRenderWindowNavMeshEditModule::RunPathTest(QXPathingRequest* request,
                                                   QXTSmartPointer<QXPathingSolution>& slot) {
  if (request == nullptr) return;
  if (slot) {
    slot->Clear();
  } else {
    slot = new QXPathingSolution();
  }
  float radius = g_actorRadius;
  float height = g_actorHeight;
  NavMeshPathTestDialog::ReadActorSize(radius, height);
  SetTestActorSize(radius, height);
  // Taken from the shared size and not from the locals, so a zero or negative entry in the dialog
  // falls back to the last good value.
  request->m_actorRadius = g_actorRadius;
  request->m_actorSize = g_actorHeight;
  // This wraps the raw pointer in a temporary counted reference. Callers must hold a reference of
  // their own, as OnPathTestClick does, or the request could be freed before the next line uses
  // it.
  QXPathing::BuildPath(QXTSmartPointer<QXPathingRequest>(request), slot);
  ShowPathDebugGeometry(request, slot.Get());
}

// Takes a snapshot of a finished test for drawing. A null solution is accepted and counts as
// failed, and a null request just gives no avoid nodes.
void VLTRenderWindowNavMeshEditModule::ShowPathDebugGeometry(QXPathingRequest* request, QXPathingSolution* solution) {
  NiPointer<PathingDebugGeometryData> data(new PathingDebugGeometryData());
  data->m_request = request;
  data->m_solution = solution;
  data->m_failed = solution == nullptr || !solution->IsValid() ? 1 : 0;
  data->m_displayMode = g_programDrawFlags;
  if (request != nullptr && request->m_hideAreas) {
    // The nodes are copied one by one, so the display does not depend on the list after the caller
    // lets go of it. The weight is not carried over.
    for (const QXNavmeshHideAreas::Entry& entry : request->m_hideAreas->m_entries) {
      PathingDebugGeometryData::AvoidNode node;
      node.start = entry.a;
      node.end = entry.b;
      node.radius = entry.radius;
      node.type = entry.kind;
      data->m_avoidNodes.Add(node);
    }
  }
  // The old geometry is cleared while its data is still held; the data is replaced on the next
  // line.
  if (g_debugGeometry) g_debugGeometry->Clear();
  g_debugData = data;
  g_debugGeometry = new PathingDebugGeometry();
  g_debugGeometry->Build(*g_debugData);
}

// ---- The walkable overlay ----

void VLTRenderWindowNavMeshEditModule::MakeWalkableOverlay() {
  // May be called repeatedly: what already exists is kept. It has to come before
  // ShowWalkableOverlay, which builds nothing without the node.
  if (!g_overlayNode) g_overlayNode = new NiNode;
  if (g_overlayMaterial == nullptr) {
    g_overlayMaterial = new QXEffectShaderMaterial;
    // The overlay's own reference: the overlay geometry's properties count theirs.
    QXShaderMaterialCache::AddReference(g_overlayMaterial);
    ColourMaterial();
  }
}

void VLTRenderWindowNavMeshEditModule::ReleaseWalkableOverlay() {
  EmptyOverlayNode();
  g_overlayNode = nullptr;
  // With the cache counting, the last reference frees the material (geometry
  // still drawn keeps it alive); without it no property ever frees it.
  if (QXShaderMaterialCache::IsActive()) {
    QXShaderMaterialCache::Release(g_overlayMaterial);
  } else {
    delete g_overlayMaterial;
  }
  g_overlayMaterial = nullptr;
}

NiNode* VLTRenderWindowNavMeshEditModule::GetWalkableOverlayNode() { return g_overlayNode; }

// May be called before the overlay is made, since the colour is remembered and applied to the
// material on creation. It also outlasts ReleaseWalkableOverlay.
void VLTRenderWindowNavMeshEditModule::SetOverlayColour(uint32_t colour) {
  g_overlayColour = colour;
  ColourMaterial();
}

uint32_t VLTRenderWindowNavMeshEditModule::GetOverlayMaterialColour() { return g_overlayColour; }

bool VLTRenderWindowNavMeshEditModule::ShowWalkableOverlay(QRNObjectCELL* cell, float radius) {
  if (cell == nullptr) return false;
  RecastConfig parameters;
  parameters.cellHeight = fVoxelHeight.GetFloat();
  parameters.cellSize = fVoxelWidth.GetFloat();
  parameters.agentHeight = fAgentHeight.GetFloat();
  parameters.agentMaxSlope = fWalkableSlope.GetFloat();
  parameters.agentMaxClimb = fWalkableStepHeight.GetFloat();
  parameters.agentRadius = radius;
  parameters.regionMinSize = uiRegionMinSize.GetUnsigned();
  parameters.regionMergeSize = uRegionMergeSize.GetUnsigned();
  parameters.edgeMaxLength = fEdgeMaxLen.GetFloat();
  parameters.edgeMaxError = fEdgeMaxError.GetFloat();
  ReRecast job(parameters, cell, radius);
  bool shown = false;
  // The node is tested first, so no Recast build is started without it. The old overlay is emptied
  // only after a successful build, so a failed one leaves it on screen.
  if (g_overlayNode && VLTRecastModule::RecastJob::Build(job)) {
    EmptyOverlayNode();
    if (NiTriShape* shape = RecastPolyMeshOverlay::CreateGeometry(job.GetPolyMeshView(), g_overlayMaterial)) {
      QXShaderManager::PrepareObject(shape, 0, 0);
      g_overlayNode->AttachChild(shape);
    }
    // EmptyOverlayNode has taken the node off its parent, so it must be attached again on each
    // successful build. Without a render root it stays unattached, though the result is still
    // true.
    if (NiNode* root = NavMeshRoot()) root->AttachChild(g_overlayNode);
    g_overlayNode->Update(0.0f);
    shown = true;
  }
  // Runs after success and failure alike, and after CreateGeometry has read the job's mesh view.
  job.FreeBuffers();
  return shown;
}

// Hides the overlay but keeps the node and material, so ShowWalkableOverlay can be called again
// without MakeWalkableOverlay.
void VLTRenderWindowNavMeshEditModule::RemoveWalkableOverlay() { EmptyOverlayNode(); }
