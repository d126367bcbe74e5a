/*
 * Turns the data of one path request and its solution into a tree of coloured debug shapes, hung
 * under the navmesh renderer's root when there is a renderer. Build clears the old tree, picks a
 * dark and a bright colour from the outcome, then runs one step for each kind of shape. Each step
 * puts its own child node under the shared m_root, and makes none when the request or solution it
 * needs is absent. The helpers in the unnamed namespace make the shapes and give them their
 * blending and shader before they join the tree. Clear takes everything down again, also on
 * destruction.
 */
#include "QRNShared/Pathfinding/Pathing/PathingDebugGeometry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/Pathfinding/Pathing/PathingDebugGeometryData.h"
#include "QXCore/QXMathConstants.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXGeometryConstructor.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXPathfinding/QXPathingDebugPath.h"
#include "QXPathfinding/QXPathingGeometryConstructors.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

constexpr float kAlpha = 0.75f;
constexpr float kMarkerSize = 5.0f;
constexpr float kEndDiscRadius = 32.0f;
// Segments of type 0 longer than this are drawn yellow instead of green.
constexpr float kLongSegment = 10000.0f;
constexpr uint32_t kDiscSegments = 36;
// 28 points in steps of 10 degrees span 27 gaps, which is 270 degrees.
constexpr uint32_t kHeadingRimPoints = 28;
constexpr float kQuarterPi = 0.7853982f;
constexpr float kTenDegrees = QXMath::kTwoPi / 36.0f;
constexpr float kArcStep = QXMath::kTwoPi / 24.0f;
// 24 steps of 15 degrees make one full turn, the most an arc can sweep.
constexpr uint32_t kArcMaxSteps = 24;
// Triangles of one cost shape, so that its vertices fit 16-bit indices.
constexpr uint32_t kCostTrianglesPerShape = 21845;

// A point at angle a (from +y toward +x) on a horizontal circle.
NiPoint3 OnCircle(float radius, float angle) { return {radius * std::sin(angle), radius * std::cos(angle), 0.0f}; }

// The inverse of OnCircle: x is passed first, so +y is heading 0 and +x is a quarter turn. Height
// plays no part.
float Heading(const NiPoint3& direction) { return std::atan2(direction.x, direction.y); }

// Every primitive blends over what lies behind it and draws with an effect
// shader that neither lights nor fogs it (flags 31 and 32 cleared).
void Finish(NiGeometry* geometry) {
  // Both properties are put on the geometry before PrepareObject, which comes last so that it sees
  // the final shader.
  auto* alpha = new NiAlphaProperty;
  alpha->SetFlags(PathingDebugGeometry::kAlphaFlags);
  geometry->AttachProperty(alpha);
  auto* shader = new QXEffectShaderProperty;
  shader->SetFlag(31, false);
  shader->SetFlag(32, false);
  geometry->SetShaderProperty(shader);
  QXShaderManager::PrepareObject(geometry, 0, 0);
}

// Finishes every geometry in a subtree.
void FinishTree(NiAVObject* object) {
  // A node's child array can hold empty slots, which arrive here as null.
  if (object == nullptr) return;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    Finish(geometry);
    return;
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) FinishTree(node->GetAt(i));
  }
}

NiTriShape* MakeTriangles(const std::vector<NiPoint3>& points, const std::vector<NiColorA>& colours,
                          const std::vector<uint16_t>& indices) {
  // Expects one colour for each point and three indices for each triangle, with both counts within
  // 16 bits, as the casts below keep no more.
  auto* shape = new NiTriShape(new NiTriShapeData);
  SetDebugTriangleData(*shape, static_cast<uint16_t>(points.size()), points.data(), colours.data(),
                       static_cast<uint16_t>(indices.size() / 3), indices.data());
  return shape;
}

// A line through the points; closed joins the last back to the first.
NiLines* MakeLineStrip(std::vector<NiPoint3> points, const NiColorA& colour, bool closed) {
  // The points are taken by value because closing the line appends to them. An outline of 36
  // points becomes 37 points and 36 segments.
  if (closed && !points.empty()) points.push_back(points.front());
  const std::vector<NiColorA> colours(points.size(), colour);
  // A flag of 1 joins a point to the one after it, so the last point gets 0.
  std::vector<uint8_t> flags(points.size(), 1);
  if (!flags.empty()) flags.back() = 0;
  return new NiLines(static_cast<uint16_t>(points.size()), points.data(), colours.data(), flags.data());
}

void Attach(NiNode* parent, NiAVObject* child, const NiPoint3& at) {
  // Shapes built around their own origin are moved into place here; those already in world
  // coordinates pass a zero offset. The nodes made by MakeChild have no offset of their own, so
  // both kinds line up.
  child->SetTranslate(at);
  FinishTree(child);
  parent->AttachChild(child);
}

void AddMarker(NiNode* parent, const NiPoint3& at, const NiColorA& colour) {
  Attach(parent, CreateOctahedronGeometry(kMarkerSize, colour, false), at);
}

void AddSegment(NiNode* parent, const NiPoint3& start, const NiPoint3& end, const NiColorA& colour) {
  Attach(parent, CreateLineGeometry(start, colour, end, colour, false), NiPoint3());
}

// A filled fan from the centre over a closed outline, and the outline.
void AddOutline(NiNode* parent, const std::vector<NiPoint3>& outline, const NiColorA& fill, const NiColorA& rim,
                const NiPoint3& at) {
  // Point 0 is the centre, so outline point i has index i + 1.
  std::vector<NiPoint3> points(1, NiPoint3());
  points.insert(points.end(), outline.begin(), outline.end());
  const std::vector<NiColorA> colours(points.size(), fill);
  std::vector<uint16_t> indices;
  const uint32_t count = static_cast<uint32_t>(outline.size());
  for (uint32_t i = 0; i < count; ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<uint16_t>(1 + i));
    // The modulo closes the fan: with 36 outline points the last triangle is 0, 36, 1.
    indices.push_back(static_cast<uint16_t>(1 + (i + 1) % count));
  }
  Attach(parent, MakeTriangles(points, colours, indices), at);
  Attach(parent, MakeLineStrip(outline, rim, true), at);
}

void AddDisc(NiNode* parent, float radius, const NiColorA& fill, const NiColorA& rim, const NiPoint3& at) {
  std::vector<NiPoint3> outline;
  // The first point is not repeated at the end, since AddOutline closes both the fan and the rim.
  for (uint32_t i = 0; i < kDiscSegments; ++i) outline.push_back(OnCircle(radius, QXMath::kTwoPi / kDiscSegments * i));
  AddOutline(parent, outline, fill, rim, at);
}

// The rim spans 270 degrees from the heading plus 45; its open quarter ends
// in a tip at the radius toward the heading.
void AddHeadingDisc(NiNode* parent, float radius, float heading, const NiColorA& fill, const NiColorA& rim,
                    const NiPoint3& at) {
  std::vector<NiPoint3> outline;
  // For heading 0 the rim runs from 45 round to 315 degrees. The tip added after it at 0 is joined
  // to both ends by straight edges, which cut inside the circle and make the tip stand out as a
  // corner.
  for (uint32_t i = 0; i < kHeadingRimPoints; ++i) outline.push_back(OnCircle(radius, heading + kQuarterPi + kTenDegrees * i));
  outline.push_back(OnCircle(radius, heading));
  AddOutline(parent, outline, fill, rim, at);
}

void AddSphere(NiNode* parent, const NiPoint3& centre, float radius, uint16_t slices, uint16_t stacks,
               const NiColorA& colour) {
  Attach(parent, CreateSphereGeometry(radius, slices, stacks, colour), centre);
}

// A tube of 20 sides from start to end closed by a sphere at each end.
void AddCapsule(NiNode* parent, const NiPoint3& start, const NiPoint3& end, float radius, const NiColorA& colour) {
  // The spheres come before the length test, so a capsule whose ends coincide is still drawn.
  AddSphere(parent, start, radius, 20, 10, colour);
  AddSphere(parent, end, radius, 20, 10, colour);
  NiPoint3 axis = end - start;
  const float length = axis.Length();
  // Written as a negated comparison so that a NaN length also stops here, before the division.
  if (!(length > 0.0f)) return;
  axis = axis * (1.0f / length);
  // A horizontal direction square to the axis. For a nearly vertical axis that vector shrinks
  // toward zero and could not be scaled to length 1 reliably, so +x is used instead.
  NiPoint3 side = std::fabs(axis.z) < 0.999f ? NiPoint3(axis.y, -axis.x, 0.0f) : NiPoint3(1.0f, 0.0f, 0.0f);
  side = side * (1.0f / side.Length());
  const NiPoint3 up = axis.Cross(side);
  std::vector<NiPoint3> points;
  std::vector<uint16_t> indices;
  constexpr uint16_t kSides = 20;
  for (uint16_t i = 0; i < kSides; ++i) {
    const float a = QXMath::kTwoPi / kSides * i;
    const NiPoint3 offset = (side * std::cos(a) + up * std::sin(a)) * radius;
    // Side i stores its start ring point at index 2i and its end ring point at 2i + 1; the quad
    // below relies on this order.
    points.push_back(start + offset);
    points.push_back(end + offset);
    const uint16_t next = static_cast<uint16_t>((i + 1) % kSides);
    // Two triangles for each side. On the last side, i = 19 and next = 0, so they are 38, 0, 39
    // and 39, 0, 1, which closes the tube.
    const uint16_t quad[6] = {static_cast<uint16_t>(2 * i), static_cast<uint16_t>(2 * next),
                              static_cast<uint16_t>(2 * i + 1), static_cast<uint16_t>(2 * i + 1),
                              static_cast<uint16_t>(2 * next), static_cast<uint16_t>(2 * next + 1)};
    indices.insert(indices.end(), quad, quad + 6);
  }
  Attach(parent, MakeTriangles(points, std::vector<NiColorA>(points.size(), colour), indices), NiPoint3());
}

// A line around centre in 15-degree steps from the start direction to the
// end one; nothing when 24 steps do not reach it.
void AddArc(NiNode* parent, const PathingDebugGeometryData::Arc& arc, const NiColorA& colour) {
  const float start = Heading(arc.startDirection);
  const float end = Heading(arc.endDirection);
  // Headings grow clockwise seen from above, so a clockwise sweep is end minus start, and the
  // other direction swaps them.
  float sweep = arc.clockwise ? end - start : start - end;
  if (!std::isfinite(sweep)) return;
  // Brings the sweep into one turn, zero or more. Clockwise from 350 to 20 degrees gives -330, and
  // adding 360 makes it 30. Equal directions give 0, not a full circle.
  sweep = std::fmod(sweep, QXMath::kTwoPi);
  if (sweep < 0.0f) sweep += QXMath::kTwoPi;
  const float sign = arc.clockwise ? 1.0f : -1.0f;
  std::vector<NiPoint3> points;
  float travelled = 0.0f;
  uint32_t steps = 0;
  // A sweep of 40 degrees adds points at 0 and 15 and stops with 10 left; the lines after the loop
  // add 30 and the end at 40.
  for (; steps < kArcMaxSteps && sweep - travelled > kArcStep; ++steps) {
    points.push_back(arc.centre + OnCircle(arc.radius, start + sign * travelled));
    travelled += kArcStep;
  }
  if (sweep - travelled > kArcStep) return;
  points.push_back(arc.centre + OnCircle(arc.radius, start + sign * travelled));
  // Placed from the end heading itself, so rounding gathered over the steps does not shift the end
  // of the arc. The last piece may be shorter than 15 degrees.
  points.push_back(arc.centre + OnCircle(arc.radius, end));
  Attach(parent, MakeLineStrip(points, colour, false), NiPoint3());
}

NiColorA ColourByType(uint32_t type, float length) {
  // The length matters for type 0 only. Type 1 is red and other types are black.
  if (type == 0) return length <= kLongSegment ? NiColorA(0.0f, 1.0f, 0.0f, 1.0f) : NiColorA(1.0f, 1.0f, 0.0f, 1.0f);
  if (type == 1) return {1.0f, 0.0f, 0.0f, 1.0f};
  return {0.0f, 0.0f, 0.0f, 1.0f};
}

// True when m_runEnd is a valid index into the path nodes. The sign is tested before the cast, as
// a negative value would turn into a huge unsigned one. Callers index with m_runEnd only after
// this.
bool HasGoalPoint(const QXPathingSolution& solution) {
  return solution.m_pathNodes.GetSize() != 0 && solution.m_runEnd >= 0 &&
         static_cast<uint32_t>(solution.m_runEnd) < solution.m_pathNodes.GetSize();
}

}  // namespace

// The renderer's root holds its own reference to the tree, so without this the shapes would stay
// in the scene after the object is gone.
PathingDebugGeometry::~PathingDebugGeometry() { Clear(); }

// Unlike AddSegment, this returns the finished line without a parent, for the caller to attach.
NiAVObject* PathingDebugGeometry::MakeSegment(const NiPoint3& start, const NiPoint3& end, const NiColorA& colour) {
  NiLines* line = CreateLineGeometry(start, colour, end, colour, false);
  FinishTree(line);
  return line;
}

// The slot and the root each hold a reference to the new node. m_root must already exist, so this
// is only for steps that Build runs.
NiNode* PathingDebugGeometry::MakeChild(NiPointer<NiNode>& slot, const char* name) {
  slot = new NiNode;
  if (name != nullptr) slot->SetName(name);
  m_root->AttachChild(slot);
  return slot;
}

bool PathingDebugGeometry::Build(const PathingDebugGeometryData& data) {
  // Building again replaces the previous tree; without this the old one would stay attached to the
  // renderer.
  Clear();
  m_root = new NiNode;
  m_root->SetName(kRootName);
  // Failure is tested first, so a failed request is red even when its solution is also marked
  // incomplete. An incomplete solution is yellow and the rest are green. The dark colour is the
  // bright one at half strength.
  if (data.m_failed != 0) {
    m_dark = NiColorA(0.5f, 0.0f, 0.0f, kAlpha);
    m_bright = NiColorA(1.0f, 0.0f, 0.0f, kAlpha);
  } else if (data.m_solution != nullptr && data.m_solution->m_incomplete) {
    m_dark = NiColorA(0.5f, 0.5f, 0.0f, kAlpha);
    m_bright = NiColorA(1.0f, 1.0f, 0.0f, kAlpha);
  } else {
    m_dark = NiColorA(0.0f, 0.5f, 0.0f, kAlpha);
    m_bright = NiColorA(0.0f, 1.0f, 0.0f, kAlpha);
  }
  BuildRequest(data);
  BuildLoadedPath(data);
  BuildGoal(data);
  BuildAvoidNodes(data);
  // Compares the whole value, not a bit: mode 1 skips both steps, while other modes enter them and
  // have their own bits tested there.
  if (data.m_displayMode != 1) {
    BuildTriangleCosts(data);
    BuildSolutionRecords(data);
  }
  // Carries the offsets set on the shapes down into world transforms before the tree is handed
  // over.
  m_root->Update(0.0f);
  // Without a renderer the tree is held by m_root alone, and the build still counts as done.
  if (QXNavmeshRender* render = QXNavmeshRender::GetSingletonOrNull()) render->GetRoot()->AttachChild(m_root);
  return true;
}

void PathingDebugGeometry::BuildRequest(const PathingDebugGeometryData& data) {
  const QXPathingRequest* request = data.m_request.Get();
  if (request == nullptr) return;
  const QXPathingSolution* solution = data.m_solution.Get();
  const QXPathingLocation& goal = request->m_goal.m_location;
  NiPoint3 end;
  // The goal's own position is used only while its cell is attached; otherwise the line ends at
  // the solution's run end node. With neither, the return comes before MakeChild, so no empty node
  // is left behind.
  if (goal.m_cell != nullptr && goal.m_cell->IsAttached()) {
    end = goal.m_position;
  } else if (solution != nullptr && HasGoalPoint(*solution)) {
    end = solution->m_pathNodes[static_cast<uint32_t>(solution->m_runEnd)].m_location.m_position;
  } else {
    return;
  }
  NiNode* node = MakeChild(m_request, nullptr);
  const NiPoint3& start = request->m_start.m_location.m_position;
  AddMarker(node, start, m_dark);
  AddSegment(node, start, end, m_dark);
  AddMarker(node, end, m_dark);
}

void PathingDebugGeometry::BuildLoadedPath(const PathingDebugGeometryData& data) {
  const QXPathingRequest* request = data.m_request.Get();
  const QXPathingSolution* solution = data.m_solution.Get();
  // A ribbon needs at least two nodes to have any length.
  if (request == nullptr || solution == nullptr || solution->GetPathNodeCount() < 2) return;
  QXPathingDebugPath path;
  // Locations and tangents are added in step, so index i means the same path node in both arrays.
  for (uint32_t i = 0; i < solution->GetPathNodeCount(); ++i) {
    path.nodes.Add(solution->m_pathNodes[i].m_location);
    path.tangents.Add(solution->m_pathNodes[i].m_tangent);
  }
  path.colour = m_bright;
  // The ribbon takes its width from the request's actor radius, so it changes with the actor the
  // path was made for.
  path.width = request->m_actorRadius;
  NiNode* node = MakeChild(m_loadedPath, kLoadedPathName);
  {
    // The inner scope ends the builder before FinishTree walks the shapes under the node.
    QXGeometryConstructor builder(node);
    QXPathRibbonConstructor ribbon(path, 10);
    builder.AddShape(ribbon, path.nodes[0].m_position, m_bright, NiMatrix3::IDENTITY);
    builder.FinishGeometry(false);
  }
  FinishTree(node);
}

void PathingDebugGeometry::BuildGoal(const PathingDebugGeometryData& data) {
  const QXPathingRequest* request = data.m_request.Get();
  const QXPathingSolution* solution = data.m_solution.Get();
  if (request == nullptr || solution == nullptr || !HasGoalPoint(*solution)) return;
  const QXPathingGoal& goal = request->m_goal;
  // Tells whether the run ends at the last path node. With 5 nodes, a run end of 4 draws the
  // goal's own disc at the goal position, while a run end of 2 draws a plain disc of radius 32 at
  // node 2.
  if (static_cast<uint32_t>(solution->m_runEnd) + 1 == solution->m_pathNodes.GetSize()) {
    NiNode* node = MakeChild(m_goal, kGoalName);
    const NiPoint3& at = goal.m_location.m_position;
    // The heading mode shares a byte with other data in the location, hence the mask. Any mode bit
    // set gives the disc a tip toward the target heading.
    if ((goal.m_location.m_ownerByte & QXPathingGoal::kHeadingModeMask) != 0) {
      AddHeadingDisc(node, goal.GetRadius(), goal.GetTargetHeading(at), m_bright, m_dark, at);
    } else {
      AddDisc(node, goal.GetRadius(), m_bright, m_dark, at);
    }
    return;
  }
  NiNode* node = MakeChild(m_goal, kGoalName);
  AddDisc(node, kEndDiscRadius, m_bright, m_dark,
          solution->m_pathNodes[static_cast<uint32_t>(solution->m_runEnd)].m_location.m_position);
}

void PathingDebugGeometry::BuildAvoidNodes(const PathingDebugGeometryData& data) {
  if (data.m_request == nullptr || data.m_avoidNodes.GetSize() == 0) return;
  NiNode* node = MakeChild(m_avoidNodes, kAvoidNodesName);
  for (uint32_t i = 0; i < data.m_avoidNodes.GetSize(); ++i) {
    const PathingDebugGeometryData::AvoidNode& avoid = data.m_avoidNodes[i];
    // Type 1 has two ends and becomes a capsule; other types use only start and radius, and their
    // sphere is fainter, at alpha 0.25.
    if (avoid.type == 1) {
      AddCapsule(node, avoid.start, avoid.end, avoid.radius, NiColorA(1.0f, 1.0f, 0.25f, 0.75f));
    } else {
      AddSphere(node, avoid.start, avoid.radius, 10, 10, NiColorA(1.0f, 1.0f, 0.0f, 0.25f));
    }
  }
}

void PathingDebugGeometry::BuildTriangleCosts(const PathingDebugGeometryData& data) {
  const uint32_t mode = data.m_displayMode;
  if ((mode & (PathingDebugGeometryData::kShowCostSoFar | PathingDebugGeometryData::kShowHeuristic)) == 0 ||
      data.m_solution == nullptr) {
    return;
  }
  // When both bits are set, the cost so far wins over the heuristic.
  const bool costSoFar = (mode & PathingDebugGeometryData::kShowCostSoFar) != 0;
  auto value = [&](const PathingDebugGeometryData::TriangleCost& record) {
    return costSoFar ? record.costSoFar : record.heuristic;
  };
  // Starts inverted so that the first record sets both ends. The range covers every record, even
  // those skipped when drawing. With no records it stays inverted, but then nothing is drawn from
  // it.
  float minimum = FLT_MAX;
  float maximum = -FLT_MAX;
  for (uint32_t i = 0; i < data.m_triangleCosts.GetSize(); ++i) {
    minimum = std::min(minimum, value(data.m_triangleCosts[i]));
    maximum = std::max(maximum, value(data.m_triangleCosts[i]));
  }
  NiNode* node = MakeChild(m_triangleCosts, nullptr);
  std::vector<NiPoint3> points;
  std::vector<NiColorA> colours;
  std::vector<uint16_t> indices;
  // Turns the gathered triangles into one shape and empties the arrays, so the next shape's
  // indices start again at 0.
  auto flush = [&]() {
    if (points.empty()) return;
    Attach(node, MakeTriangles(points, colours, indices), NiPoint3());
    points.clear();
    colours.clear();
    indices.clear();
  };
  for (uint32_t i = 0; i < data.m_triangleCosts.GetSize(); ++i) {
    const PathingDebugGeometryData::TriangleCost& record = data.m_triangleCosts[i];
    const QXNavmesh* navmesh = record.navmesh.Get();
    // Skips a record whose navmesh is null or has no triangle of that number, before the triangle
    // is read.
    if (navmesh == nullptr || record.triangle >= navmesh->GetTriangleCount()) continue;
    const QXNavmeshTriangle* triangle = navmesh->GetTriangle(record.triangle);
    const NiPoint3* corners[3] = {navmesh->GetVertex(triangle->vertices[0]), navmesh->GetVertex(triangle->vertices[1]),
                                  navmesh->GetVertex(triangle->vertices[2])};
    if (corners[0] == nullptr || corners[1] == nullptr || corners[2] == nullptr) continue;
    // One value over every record leaves no scale: drawn at full brightness.
    const float t = maximum > minimum ? (value(record) - minimum) / (maximum - minimum) : 1.0f;
    // Each triangle gets three vertices of its own. Colour is stored by vertex, so sharing corners
    // with a neighbour would blend the two costs.
    for (const NiPoint3* corner : corners) {
      indices.push_back(static_cast<uint16_t>(points.size()));
      points.push_back(*corner);
      // With a range of 100 to 300, a value of 150 gives t = 0.25, a dark green. The lowest value
      // is black and the highest full green.
      colours.push_back(NiColorA(0.0f, t, 0.0f, kAlpha));
    }
    // 21845 triangles use 65535 vertices, so the highest index is 65534 and the vertex count
    // itself still fits 16 bits.
    if (indices.size() / 3 == kCostTrianglesPerShape) flush();
  }
  // Draws the last, partly filled shape; it does nothing when the loop ended just after a flush.
  flush();
}

void PathingDebugGeometry::BuildSolutionRecords(const PathingDebugGeometryData& data) {
  if ((data.m_displayMode & PathingDebugGeometryData::kShowSolutionRecords) == 0 || data.m_solution == nullptr) return;
  NiNode* node = MakeChild(m_solutionRecords, nullptr);
  for (uint32_t i = 0; i < data.m_spheres.GetSize(); ++i) {
    AddSphere(node, data.m_spheres[i].centre, data.m_spheres[i].radius, 10, 10, NiColorA(0.0f, 0.0f, 1.0f, 0.75f));
  }
  for (uint32_t i = 0; i < data.m_segments.GetSize(); ++i) {
    const PathingDebugGeometryData::Segment& segment = data.m_segments[i];
    AddSegment(node, segment.start, segment.end, ColourByType(segment.type, segment.length));
  }
  // Arcs pass a length of 0, which keeps those of type 0 green.
  for (uint32_t i = 0; i < data.m_arcs.GetSize(); ++i) AddArc(node, data.m_arcs[i], ColourByType(data.m_arcs[i].type, 0.0f));
}

void PathingDebugGeometry::Clear() {
  // The root comes last, so the children leave it while it still exists, and then it leaves the
  // renderer.
  NiPointer<NiNode>* slots[] = {&m_request, &m_loadedPath, &m_goal, &m_avoidNodes, &m_triangleCosts,
                                &m_solutionRecords, &m_root};
  for (NiPointer<NiNode>* slot : slots) {
    NiNode* node = *slot;
    // The slot still holds its reference during the detach, so the node outlives the call, and is
    // let go only afterwards. A slot is null when its step made no node, and the root has no
    // parent when there was no renderer.
    if (node != nullptr && node->GetParent() != nullptr) node->GetParent()->DetachChild(node);
    *slot = nullptr;
  }
}
