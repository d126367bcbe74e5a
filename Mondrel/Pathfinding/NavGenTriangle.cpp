/*
 * Builds, relinks and destroys the triangles of a working mesh, and answers which triangles lie
 * across an edge. Allocate gives a bare record; Init then links it into the triangle and neighbour
 * lists of its corner vertices, and Unlink undoes that before Free. Those vertex lists are the
 * shared state behind the neighbour queries, so code that changes a corner must update them in the
 * same step. Edge info sits in edges 0 and 1, and TransferEdgeInfo passes it on when a vertex
 * collapses, rotating the receiving triangle if its edge 2 needs it.
 */
#include "Mondrel/Pathfinding/NavGenTriangle.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "QXCore/Memory/MemoryManager.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

int NavGenTriangle::EdgeIndex(uint32_t edgeCode) {
  switch (edgeCode) {
    case NGE_AB: return 0;
    case NGE_BC: return 1;
    case NGE_CA: return 2;
    default: return -1;
  }
}

// The ends come out in winding order, so CA gives C first and then A. Callers preset both pointers
// to null to detect an unknown code.
void NavGenTriangle::GetEdgeVertices(uint32_t edgeCode, NavGenVertex*& first, NavGenVertex*& second) const {
  switch (edgeCode) {
    case NGE_AB: first = vertexA; second = vertexB; break;
    case NGE_BC: first = vertexB; second = vertexC; break;
    case NGE_CA: first = vertexC; second = vertexA; break;
    default: break;
  }
}

NavGenVertex* NavGenTriangle::GetCornerVertex(uint32_t cornerCode) const {
  switch (cornerCode) {
    case NGC_A: return vertexA;
    case NGC_B: return vertexB;
    case NGC_C: return vertexC;
    default: return nullptr;
  }
}

int NavGenTriangle::FindEdgeIndex(const NavGenVertex* a, const NavGenVertex* b) const {
  const NavGenVertex* corners[3] = {vertexA, vertexB, vertexC};
  for (int edge = 0; edge < 3; ++edge) {
    const NavGenVertex* first = corners[edge];
    // The modulo closes the loop: edge 2 joins corners[2] and corners[0], that is C and A.
    const NavGenVertex* second = corners[(edge + 1) % 3];
    if ((first == a && second == b) || (first == b && second == a)) return edge;
  }
  return -1;
}

bool NavGenTriangle::SharesEdge(const NavGenTriangle& other) const {
  const int shared = int(other.HasVertex(vertexA)) + int(other.HasVertex(vertexB)) + int(other.HasVertex(vertexC));
  // Exactly two: a triangle over the same three vertices counts 3 and does not pass as an edge
  // neighbour.
  return shared == 2;
}

float NavGenTriangle::ComputeNormalAndArea() {
  // The cross product follows the winding A, B, C and its length is twice the area, hence the half
  // below. Legs of 1 and 0.4 at a right angle give length 0.4 and area 0.2, which is under 0.25
  // and marks the triangle small. The mark is added to flags; no earlier mark is cleared here.
  normal = (vertexB->position - vertexA->position).Cross(vertexC->position - vertexA->position);
  area = normal.Unitize() * 0.5f;
  if (area < 0.25f) flags |= area == 0.0f ? NGT_DEGENERATE : NGT_SMALL;
  return area;
}

void NavGenTriangle::Init(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c, NavGenTriangle* parent,
                          uint16_t newFlags) {
  flags = newFlags;
  edgeInfoMask = 0;
  edgeInfo = 0;
  preferred = 0;
  locked = 0;
  extraIds.Clear(false);
  vertexA = a;
  vertexB = b;
  vertexC = c;
  NavGenMesh& mesh = NavGenMesh::Get();
  id = mesh.triangleCounter++;
  if (a == b || b == c || c == a) flags |= NGT_DEGENERATE;
  flipPartner = nullptr;
  ComputeNormalAndArea();
  if (parent != nullptr) {
    // A child must face the same way as its parent. Swapping A and C reverses the winding, so the
    // normal is computed again before anything uses it.
    if (parent->normal.Dot(normal) < 0.0f) {
      vertexA = c;
      vertexC = a;
      ComputeNormalAndArea();
    }
    // The origin is the first ancestor's id, handed down unchanged: if triangle 5 has no origin,
    // its child stores 5, and so does the child's child.
    originId = parent->originId == kNoOrigin ? parent->id : parent->originId;
    flags |= parent->flags & NGT_KEEP;
    if (parent->preferred != 0) {
      edgeInfoMask |= kPreferredInherited;
      preferred = parent->preferred;
    }
    if (extraIds.SetSize(parent->extraIds.GetSize())) {
      for (uint32_t i = 0; i < extraIds.GetSize(); ++i) extraIds[i] = parent->extraIds[i];
    }
  } else {
    originId = kNoOrigin;
  }
  minAngle = QXNavmeshMath::SmallestAngle(vertexA->position, vertexB->position, vertexC->position);
  NavGenVertex* corners[3] = {vertexA, vertexB, vertexC};
  for (NavGenVertex* corner : corners) {
    // A degenerate triangle names a vertex twice; its list holds it once.
    if (!corner->triangles.Contains(this)) corner->triangles.PushFront(this);
    // Corners link to each other in both directions over the nine passes; AddNeighbour ignores a
    // vertex paired with itself and links that already exist.
    for (NavGenVertex* other : corners) corner->AddNeighbour(other);
  }
  if (parent != nullptr && (parent->flags & NGT_DEGENERATE) != 0) flags |= NGT_DEGENERATE;
}

// The caller must pass a current corner as oldVertex, since a vertex that is neither A nor B is
// taken to be C. On a false return the new links are already in place and minAngle keeps its
// former value.
bool NavGenTriangle::ReplaceVertex(NavGenVertex* oldVertex, NavGenVertex* newVertex) {
  if (vertexA == oldVertex) {
    vertexA = newVertex;
  } else if (vertexB == oldVertex) {
    vertexB = newVertex;
  } else {
    vertexC = newVertex;
  }
  // The triangle lists have to be right before the neighbour links are tested, because
  // RemoveNeighbourIfUnshared decides by scanning them. A triangle that names oldVertex twice
  // still holds it and stays in its list.
  if (!HasVertex(oldVertex)) oldVertex->triangles.Remove(this);
  if (!newVertex->triangles.Contains(this)) newVertex->triangles.PushFront(this);
  NavGenVertex* corners[3] = {vertexA, vertexB, vertexC};
  for (NavGenVertex* corner : corners) {
    if (corner == oldVertex) continue;
    oldVertex->RemoveNeighbourIfUnshared(corner);
    corner->RemoveNeighbourIfUnshared(oldVertex);
  }
  for (NavGenVertex* corner : corners) {
    for (NavGenVertex* other : corners) corner->AddNeighbour(other);
  }
  if (ComputeNormalAndArea() <= 0.0f) return false;
  minAngle = QXNavmeshMath::SmallestAngle(vertexA->position, vertexB->position, vertexC->position);
  return true;
}

void NavGenTriangle::Unlink() {
  NavGenVertex* corners[3] = {vertexA, vertexB, vertexC};
  // All corners drop the triangle before the loop below runs. If it were still listed,
  // SharesTriangleWith would find it and keep neighbour links that nothing else supports.
  for (NavGenVertex* corner : corners) {
    while (corner->triangles.Remove(this)) {
    }
  }
  for (NavGenVertex* corner : corners) {
    for (NavGenVertex* other : corners) {
      if (other != corner) corner->RemoveNeighbourIfUnshared(other);
    }
  }
  NavGenMesh::Get().UnlistTriangle(this);
  extraIds.Clear(true);
}

void NavGenTriangle::ForEachNeighbour(uint32_t edgeCode,
                                      bool (*visit)(NavGenTriangle*, NavGenVertex*, NavGenVertex*, void*),
                                      void* context) const {
  NavGenVertex* a = nullptr;
  NavGenVertex* b = nullptr;
  GetEdgeVertices(edgeCode, a, b);
  // An unknown edge code leaves both ends null, so nothing is visited.
  if (a == nullptr || b == nullptr) return;
  // A triangle across the edge holds both ends, so the list of one end is enough to find it. The
  // visitor stops the walk by returning false.
  for (NavGenTriangle* candidate : a->triangles) {
    if (candidate == this || !candidate->HasVertex(b) || (candidate->flags & NGT_CUTTER) != 0) continue;
    if (!visit(candidate, a, b, context)) return;
  }
}

uint32_t NavGenTriangle::CountNeighbours(uint32_t edgeCode) const {
  uint32_t count = 0;
  ForEachNeighbour(
      edgeCode,
      [](NavGenTriangle*, NavGenVertex*, NavGenVertex*, void* context) {
        ++*static_cast<uint32_t*>(context);
        return true;
      },
      &count);
  return count;
}

uint32_t NavGenTriangle::GetNeighbours(uint32_t edgeCode, QXTArray<NavGenTriangle*>& out) const {
  ForEachNeighbour(
      edgeCode,
      [](NavGenTriangle* neighbour, NavGenVertex*, NavGenVertex*, void* context) {
        static_cast<QXTArray<NavGenTriangle*>*>(context)->Add(neighbour);
        return true;
      },
      &out);
  // Neighbours are appended to what out already held, and the returned size counts those earlier
  // entries too.
  return out.GetSize();
}

uint32_t NavGenTriangle::GetNeighboursWithEdges(uint32_t edgeCode, QXTArray<NavGenTriangle*>& out,
                                                QXTArray<uint32_t>& edgeCodes) const {
  struct Outputs {
    QXTArray<NavGenTriangle*>* triangles;
    QXTArray<uint32_t>* codes;
  } outputs{&out, &edgeCodes};
  ForEachNeighbour(
      edgeCode,
      [](NavGenTriangle* neighbour, NavGenVertex* a, NavGenVertex* b, void* context) {
        Outputs* outputs = static_cast<Outputs*>(context);
        uint32_t code;
        // Both a and b are corners of the neighbour, so finding the slot of a and testing one
        // other slot settles the edge. With a in A and b not in B, b must be in C, which gives CA.
        if (neighbour->vertexA == a) {
          code = neighbour->vertexB == b ? NGE_AB : NGE_CA;
        } else if (neighbour->vertexB == a) {
          code = neighbour->vertexA == b ? NGE_AB : NGE_BC;
        } else {
          code = neighbour->vertexA == b ? NGE_CA : NGE_BC;
        }
        outputs->triangles->Add(neighbour);
        outputs->codes->Add(code);
        return true;
      },
      &outputs);
  return out.GetSize();
}

bool NavGenTriangle::CollectNeighbourEdges(QXTArray<NavGenTriangle*>& out, bool all,
                                           QXTArray<NavGenVertexPair>* pairs) const {
  const uint32_t codes[3] = {NGE_AB, NGE_BC, NGE_CA};
  for (uint32_t code : codes) {
    // A fresh array for each edge, because GetNeighbours appends and the size tests below must see
    // this edge alone.
    QXTArray<NavGenTriangle*> across;
    GetNeighbours(code, across);
    if (all) {
      for (NavGenTriangle* neighbour : across) out.Add(neighbour);
      continue;
    }
    if (across.GetSize() == 1) {
      out.Add(across[0]);
    } else if (across.GetSize() > 1 && pairs != nullptr) {
      NavGenVertexPair pair;
      GetEdgeVertices(code, pair.first, pair.second);
      // Pairs compare equal in either order, so an edge met earlier from another triangle is
      // recognised when the caller passes the same pairs array again. Neighbours added to out
      // before the false return stay there.
      if (pairs->Contains(pair)) return false;
      pairs->Add(pair);
    }
  }
  return true;
}

NavGenTriangle* NavGenTriangle::FindDuplicate() const {
  // A duplicate must hold vertex A as well, so A's list covers all candidates. The winding of the
  // other triangle does not matter.
  for (NavGenTriangle* other : vertexA->triangles) {
    if (other != this && other->HasVertex(vertexB) && other->HasVertex(vertexC)) return other;
  }
  return nullptr;
}

NavGenTriangle* NavGenTriangle::CreateFanTriangle(NavGenVertex* vertex, uint32_t edgeCode) {
  NavGenVertex* first = nullptr;
  NavGenVertex* second = nullptr;
  GetEdgeVertices(edgeCode, first, second);
  if (first == nullptr || second == nullptr) return nullptr;
  return NavGenMesh::Get().FindOrCreateTriangle(first, second, vertex, this, NGT_SPLIT);
}

uint32_t NavGenTriangle::GetEdgeInfoValue(int edge) const {
  if (edge < 0 || edge > 1) return 0;
  uint16_t value = 0;
  bool left = false;
  bool right = false;
  QXNavmeshTriangle::GetEdgeInfo(edgeInfo, uint16_t(edge), value, left, right);
  return value;
}

void NavGenTriangle::SetEdgeInfoField(int edge, uint32_t value, bool left, bool right) {
  if (edge < 0 || edge > 1) return;
  QXNavmeshTriangle::SetEdgeInfoFlags(&edgeInfo, uint16_t(edge), uint16_t(value), left, right);
}

namespace {

struct EdgeField {
  uint16_t value = 0;
  bool left = false;
  bool right = false;
};

EdgeField ReadField(uint32_t word, int edge) {
  EdgeField field;
  if (edge >= 0 && edge < 2) QXNavmeshTriangle::GetEdgeInfo(word, uint16_t(edge), field.value, field.left, field.right);
  return field;
}

// Mask bits 1 to 3 (edges 0 to 2) renumbered: newEdge i takes old edge from[i].
uint8_t RenumberMask(uint8_t mask, const int from[3]) {
  uint8_t result = mask & NavGenTriangle::kPreferredInherited;
  for (int edge = 0; edge < 3; ++edge) {
    // Bit 0 is the inherited mark, so edge e sits at bit e + 1. With from = {1, 2, 0}, a mask of 4
    // (old edge 1) becomes 2 (new edge 0).
    if ((mask & (1u << (from[edge] + 1))) != 0) result |= uint8_t(1u << (edge + 1));
  }
  return result;
}

// Rotates when edge is 2 and gives the edge's new index, -1 when it cannot.
int MakeInfoEdge(NavGenTriangle& triangle, int edge) {
  // An index of -1 from a failed edge search passes through as it is, so callers need a single
  // test for a negative result.
  if (edge != 2) return edge;
  const int rotation = triangle.RotateForEdgeInfo();
  if (rotation == 0) return -1;
  return rotation == 1 ? 1 : 0;
}

void WriteInfoEdge(NavGenTriangle& triangle, int edge, const EdgeField& field) {
  triangle.SetEdgeInfoField(edge, field.value, field.left, field.right);
  triangle.edgeInfoMask |= uint8_t(1u << (edge + 1));
}

}  // namespace

int NavGenTriangle::RotateForEdgeInfo() {
  // Both fields are read before any write, since the rotation stores one of them in the other's
  // place. The corners turn cyclically, which keeps the winding and therefore the normal, area and
  // vertex lists valid.
  const EdgeField edge0 = ReadField(edgeInfo, 0);
  const EdgeField edge1 = ReadField(edgeInfo, 1);
  if (edge0.value != 0 && edge1.value != 0) return 0;
  NavGenVertex* a = vertexA;
  NavGenVertex* b = vertexB;
  NavGenVertex* c = vertexC;
  int result;
  int from[3];
  if (edge0.value == 0) {
    // (B, C, A): old edge 1 becomes edge 0, old edge 2 edge 1, old edge 0 edge 2.
    vertexA = b;
    vertexB = c;
    vertexC = a;
    SetEdgeInfoField(0, edge1.value, edge1.left, edge1.right);
    SetEdgeInfoField(1, 0, false, false);
    from[0] = 1;
    from[1] = 2;
    from[2] = 0;
    result = 1;
  } else {
    // (C, A, B): old edge 2 becomes edge 0, old edge 0 edge 1, old edge 1 edge 2.
    vertexA = c;
    vertexB = a;
    vertexC = b;
    SetEdgeInfoField(1, edge0.value, edge0.left, edge0.right);
    SetEdgeInfoField(0, 0, false, false);
    from[0] = 2;
    from[1] = 0;
    from[2] = 1;
    result = -1;
  }
  edgeInfoMask = RenumberMask(edgeInfoMask, from);
  // flipEdge names an edge by its position, so it must follow the rotation. With from = {1, 2, 0},
  // BC (old edge 1) becomes AB (new edge 0). The old index is read once up front, so the new code
  // is not mapped a second time.
  if (flipPartner != nullptr) {
    const int oldEdge = EdgeIndex(flipEdge);
    for (int edge = 0; edge < 3 && oldEdge >= 0; ++edge) {
      if (from[edge] == oldEdge) flipEdge = EdgeCode(edge);
    }
  }
  return result;
}

void NavGenTriangle::TransferEdgeInfo(NavGenVertex* removed, NavGenVertex* target) {
  if ((edgeInfo & kEdgeInfoBits) == 0 || removed == nullptr || target == nullptr) return;
  // Fields and corners are copied first: the triangle q found below can be this one, and rotating
  // it would renumber the edges while they are still needed.
  const EdgeField fields[3] = {ReadField(edgeInfo, 0), ReadField(edgeInfo, 1), EdgeField{}};
  const bool holds[3] = {fields[0].value != 0, fields[1].value != 0, false};
  if (!holds[0] && !holds[1]) return;
  const int infoEdge = holds[1] ? 1 : 0;
  NavGenVertex* corners[3] = {vertexA, vertexB, vertexC};

  if (!removed->boundaryNeighbours.IsEmpty()) {
    // On the boundary the vertex must have exactly two boundary neighbours; otherwise it is
    // unclear which edge continues the outline, and no info moves.
    if (removed->boundaryNeighbours.GetCount() != 2) return;
    NavGenVertex* other = nullptr;
    for (NavGenVertex* neighbour : removed->boundaryNeighbours) {
      if (neighbour != target) other = neighbour;
    }
    NavGenTriangle* q = nullptr;
    for (NavGenTriangle* candidate : removed->triangles) {
      if (candidate->HasVertex(other)) {
        q = candidate;
        break;
      }
    }
    const int k = FindEdgeIndex(removed, target);
    if (q != nullptr && k >= 0 && k != 2 && holds[k]) {
      // The boundary edge (removed, target) goes; (removed, other) takes its info.
      const int j = MakeInfoEdge(*q, q->FindEdgeIndex(removed, other));
      if (j >= 0) {
        const EdgeField own = ReadField(q->edgeInfo, j);
        WriteInfoEdge(*q, j, {fields[k].value, fields[k].left || own.left, fields[k].right || own.right});
      }
    }
    const int infoCount = int(holds[0]) + int(holds[1]);
    if (infoCount == 1 && k >= 0 && holds[k]) return;
    int info = (k + 1) % 3;
    if (k < 0 || !holds[info]) info = k < 0 ? infoEdge : (k + 2) % 3;
    if (!holds[info]) return;
    // Edge indices add up to 3, so subtracting two of them leaves the third. If C collapses onto
    // A, k is 2; with info on edge 0 (AB), third is 1 (BC). BC then comes to lie on AB, so the
    // triangle across BC takes over the info.
    const int third = k < 0 ? -1 : 3 - k - info;
    if (third < 0 || third > 2) return;
    NavGenVertex* first = corners[third];
    NavGenVertex* second = corners[(third + 1) % 3];
    NavGenTriangle* holder = q != nullptr && q != this && q->HasVertex(first) && q->HasVertex(second) ? q : nullptr;
    if (holder == nullptr) {
      for (NavGenTriangle* candidate : removed->triangles) {
        if (candidate != this && candidate->HasVertex(first) && candidate->HasVertex(second)) {
          holder = candidate;
          break;
        }
      }
    }
    if (holder == nullptr) return;
    const int edge = MakeInfoEdge(*holder, holder->FindEdgeIndex(first, second));
    if (edge >= 0) WriteInfoEdge(*holder, edge, fields[info]);
    return;
  }

  // An interior vertex: the info edge's far vertex finds the triangle that takes its place.
  NavGenVertex* first = corners[infoEdge];
  NavGenVertex* second = corners[(infoEdge + 1) % 3];
  // The far vertex is the end of the info edge that is neither removed nor target. It is null when
  // the info edge is the collapsing edge itself, which leaves no edge to receive the info.
  NavGenVertex* far = first != removed && first != target ? first : (second != removed && second != target ? second : nullptr);
  if (far == nullptr) return;
  for (NavGenTriangle* candidate : removed->triangles) {
    if (candidate == this || !candidate->HasVertex(far)) continue;
    const int edge = MakeInfoEdge(*candidate, candidate->FindEdgeIndex(removed, far));
    if (edge >= 0) WriteInfoEdge(*candidate, edge, fields[infoEdge]);
    // The first matching triangle ends the search, even if both of its info edges are in use and
    // it could not take the field.
    return;
  }
}

void NavGenTriangle::ClearFlipReferences(QXTArray<NavGenTriangle*>& out) const {
  out.Clear(false);
  const uint32_t codes[3] = {NGE_AB, NGE_BC, NGE_CA};
  for (uint32_t code : codes) {
    QXTArray<NavGenTriangle*> across;
    GetNeighbours(code, across);
    for (NavGenTriangle* neighbour : across) {
      if (neighbour->flipPartner != this) continue;
      // Clearing the pointer also keeps a neighbour that shares two edges from being listed twice,
      // because the second meeting fails the test above.
      neighbour->flipPartner = nullptr;
      out.Add(neighbour);
    }
  }
}

NavGenTriangle* NavGenTriangle::CreatePiece(NavGenVertex* a, NavGenVertex* b, NavGenVertex* c,
                                            QXTArray<NavGenTriangle*>& out) {
  NavGenTriangle* piece = NavGenMesh::Get().FindOrCreateTriangle(a, b, c, this, NGT_SPLIT);
  // A triangle that is returned goes into out without a check for an earlier entry.
  if (piece != nullptr) out.Add(piece);
  return piece;
}

// The normal is taken by value because Unitize changes it. The clamp keeps a height such as
// 1.0000001 inside the range where the arc cosine is defined.
float NavGenTriangle::Slope(NiPoint3 normal) {
  normal.Unitize();
  return std::acos(std::clamp(normal.z, -1.0f, 1.0f));
}

namespace {

// The unit heights beyond which the arc cosine surely falls on one side of
// a slope limit. It falls as the height rises: a height more than 1e-5 above
// cos(limit) is surely below the limit, one more than 1e-5 under it surely at
// or above it (the roundings of either side are far smaller).
struct SlopeBand {
  float limit = 0.0f;
  float surelyBelow = 2.0f;
  float surelyAbove = -2.0f;
  void SetLimit(float newLimit) {
    // The band is kept between calls and worked out again only when the limit changes. The
    // starting limit of 0 already matches the starting bounds.
    if (newLimit == limit) return;
    const double cosine = std::cos(double(newLimit));
    // The cosine falls steadily only between 0 and pi. For other limits the bounds become 2 and
    // -2, which no unit height reaches, so the decision goes to Slope.
    const bool inRange = newLimit > 0.0f && double(newLimit) < 3.14159;
    surelyBelow = inRange ? float(cosine + 1e-5) : 2.0f;
    surelyAbove = inRange ? float(cosine - 1e-5) : -2.0f;
    limit = newLimit;
  }
};
SlopeBand g_slopeBand;

}  // namespace

bool NavGenTriangle::IsSlopeAtLeast(const NiPoint3& normal, float limit) {
  g_slopeBand.SetLimit(limit);
  // A near-zero normal has no usable direction to divide by, so it goes straight to Slope. For a
  // limit with cosine 0.5, a height of 0.6 returns false and 0.4 returns true without the arc
  // cosine.
  const float length = normal.Length();
  if (length > 1e-06f) {
    const float height = normal.z / length;
    if (height > g_slopeBand.surelyBelow) return false;
    if (height < g_slopeBand.surelyAbove) return true;
  }
  return Slope(normal) >= limit;
}

int NavGenTriangle::SlopeSide(float unitHeight, float limit) {
  g_slopeBand.SetLimit(limit);
  if (unitHeight > g_slopeBand.surelyBelow) return -1;
  if (unitHeight < g_slopeBand.surelyAbove) return 1;
  return 0;
}

void NavGenTriangle::Remove(NavGenTriangle* triangle) {
  if (triangle == nullptr) return;
  // Unlinking comes first, since the corner vertices and the mesh's list still point at the
  // record. It reads all three corners, so the triangle must have been through Init.
  triangle->Unlink();
  Free(triangle);
}

NavGenTriangle* NavGenTriangle::Allocate() {
  void* memory = MemoryManager::GetSingleton().Allocate(sizeof(NavGenTriangle), 0, false);
  return memory != nullptr ? new (memory) NavGenTriangle() : nullptr;
}

void NavGenTriangle::Free(NavGenTriangle* triangle) {
  if (triangle == nullptr) return;
  // The record was built by placement new in manager memory, so the destructor is called by hand
  // before the memory goes back.
  triangle->~NavGenTriangle();
  MemoryManager::GetSingleton().Deallocate(triangle, false);
}
