// Local edits of the working mesh: splitting one triangle at new vertices,
// detaching a group of triangles, and the edge and walk queries the passes share.

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "QXCore/IAssertionHandler.h"

namespace {

// The corner and its two neighbours in winding order: 10 (A, B, C), 6 (B, C, A), 12 (C, A, B).
void RotateToCorner(const NavGenTriangle& triangle, uint32_t cornerCode, NavGenVertex*& k, NavGenVertex*& n,
                    NavGenVertex*& p) {
  switch (cornerCode) {
    case NGC_B: k = triangle.vertexB, n = triangle.vertexC, p = triangle.vertexA; break;
    case NGC_C: k = triangle.vertexC, n = triangle.vertexA, p = triangle.vertexB; break;
    default: k = triangle.vertexA, n = triangle.vertexB, p = triangle.vertexC; break;
  }
}

// n . ((a - o) x (b - o)).
float Turn(const NiPoint3& normal, const NiPoint3& o, const NiPoint3& a, const NiPoint3& b) {
  return normal.Dot((a - o).Cross(b - o));
}

// The distances are in the order AB, BC, CA. Ties go to the later edge: {1, 1, 5} gives BC, and
// {5, 1, 1} gives CA.
uint32_t NearestEdge(const float d[3]) {
  if (d[0] < d[1] && d[0] < d[2]) return NGE_AB;
  return d[1] < d[2] ? NGE_BC : NGE_CA;
}

}  // namespace

// Splits the triangle from a corner to a vertex on the opposite edge. True means that the triangle
// is gone, possibly without any piece in out; false means that it is still there and was added to
// out.
bool NavMeshGenerator::SplitAtEdgeVertex(NavGenTriangle* triangle, uint32_t cornerCode, uint32_t /*edgeCode*/,
                                         NavGenVertex* vertex, QXTArray<NavGenTriangle*>& out, bool check) {
  // The vertex is one of the corners, so the edge has shrunk to nothing and there is no area left
  // to divide.
  if (triangle->HasVertex(vertex)) {
    NavGenTriangle::Remove(triangle);
    return true;
  }
  NavGenVertex* k;
  NavGenVertex* n;
  NavGenVertex* p;
  RotateToCorner(*triangle, cornerCode, k, n, p);
  const NiPoint3& v = vertex->position;
  // A negative turn means that one of the halves would face the wrong way. With k (0, 0), n (4,
  // 0), p (0, 4) and the vertex at (-0.1, 4.1), the first turn is -0.4. The triangle then stays as
  // it is, and a piece between its edge and the vertex fills the gap.
  if (check && (Turn(triangle->normal, k->position, v, p->position) < 0.0f ||
                Turn(triangle->normal, k->position, n->position, v) < 0.0f)) {
    triangle->CreatePiece(vertex, p, n, out);
    out.Add(triangle);
    n->ReplaceBoundaryEdge(p, vertex);
    return false;
  }
  triangle->CreatePiece(k, n, vertex, out);
  triangle->CreatePiece(p, k, vertex, out);
  // If the edge was open, its boundary link now has to run through the new vertex. This is needed
  // in both outcomes.
  n->ReplaceBoundaryEdge(p, vertex);
  NavGenTriangle::Remove(triangle);
  return true;
}

// Divides the triangle into four pieces around the inner vertex, two of them on the divided edge.
// The triangle is removed last, because the pieces are made from it.
bool NavMeshGenerator::SplitAtEdgeAndInteriorVertex(NavGenTriangle* triangle, uint32_t edgeCode, NavGenVertex* onEdge,
                                                    NavGenVertex* inside, QXTArray<NavGenTriangle*>& out) {
  if (triangle->HasVertex(inside)) {
    ReportAssertionFailure(__FILE__, __LINE__,
                           "Navmesh Generation: Trying to tessellate a triangle with one of its own verts.");
    out.Add(triangle);
    return false;
  }
  // The edge point has become a corner, so the triangle is dropped without pieces and counts as
  // replaced.
  if (triangle->HasVertex(onEdge)) {
    NavGenTriangle::Remove(triangle);
    return true;
  }
  NavGenVertex* e1 = nullptr;
  NavGenVertex* e2 = nullptr;
  triangle->GetEdgeVertices(edgeCode, e1, e2);
  NavGenVertex* f = triangle->GetCornerVertex(NavGenTriangle::OppositeCorner(edgeCode));
  if (e1 == nullptr || f == nullptr) return false;
  triangle->CreatePiece(e1, onEdge, inside, out);
  triangle->CreatePiece(onEdge, e2, inside, out);
  triangle->CreatePiece(inside, e2, f, out);
  triangle->CreatePiece(e1, inside, f, out);
  e1->ReplaceBoundaryEdge(e2, onEdge);
  NavGenTriangle::Remove(triangle);
  return true;
}

// Returns false in both cases and changes no triangle. When the vertex is not a corner, out stays
// empty, and CutAlongSegment then adds the whole triangle itself.
bool NavMeshGenerator::RejectOwnVertexSplit(NavGenTriangle* triangle, uint32_t /*cornerCode*/, NavGenVertex* vertex,
                                            QXTArray<NavGenTriangle*>& out) {
  if (triangle->HasVertex(vertex)) {
    ReportAssertionFailure(__FILE__, __LINE__,
                           "Navmesh Generation: Trying to tesselate a triangle with one of its own verts.");
    out.Add(triangle);
  }
  return false;
}

// Makes the line between two inner vertices an edge, with up to five pieces around it. The outer
// edges stay whole, so neither neighbours nor boundary links need a change.
bool NavMeshGenerator::SplitAtTwoInteriorVertices(NavGenTriangle* triangle, const float first[3],
                                                  const float second[3], NavGenVertex* vertex1, NavGenVertex* vertex2,
                                                  QXTArray<NavGenTriangle*>& out) {
  const uint32_t edge1 = NearestEdge(first);
  uint32_t edge2 = NearestEdge(second);
  // The pieces need two different edges to be built on. With first {1, 5, 3} and second {1, 4, 6}
  // both points are nearest to AB; the first is closer to CA than to BC, so the second takes BC
  // and the shared corner k is B.
  if (edge1 == edge2) {
    // The second point moves to the other edge the first point is farther from.
    if (edge1 == NGE_AB) {
      edge2 = first[2] < first[1] ? NGE_BC : NGE_CA;
    } else if (edge1 == NGE_BC) {
      edge2 = first[2] < first[0] ? NGE_AB : NGE_CA;
    } else {
      edge2 = first[1] < first[0] ? NGE_AB : NGE_BC;
    }
  }
  const uint32_t edges = edge1 | edge2;
  NavGenVertex* k;
  uint32_t xEdge;
  uint32_t yEdge;
  uint32_t thirdEdge;
  if (edges == (NGE_AB | NGE_BC)) {
    k = triangle->vertexB, xEdge = NGE_BC, yEdge = NGE_AB, thirdEdge = NGE_CA;
  } else if (edges == (NGE_AB | NGE_CA)) {
    k = triangle->vertexA, xEdge = NGE_AB, yEdge = NGE_CA, thirdEdge = NGE_BC;
  } else {
    k = triangle->vertexC, xEdge = NGE_CA, yEdge = NGE_BC, thirdEdge = NGE_AB;
  }
  const NiPoint3& normal = triangle->normal;
  // The order of the points about k decides which one belongs to the edge leaving k and which to
  // the edge entering it. Exchanging them would turn the pieces over.
  const bool inOrder = Turn(normal, k->position, vertex1->position, vertex2->position) > 0.0f;
  NavGenVertex* x = inOrder ? vertex1 : vertex2;
  NavGenVertex* y = inOrder ? vertex2 : vertex1;
  NavGenTriangle* piece = triangle->CreateFanTriangle(x, xEdge);
  if (piece != nullptr) out.Add(piece);
  piece = triangle->CreateFanTriangle(y, yEdge);
  if (piece != nullptr) out.Add(piece);
  triangle->CreatePiece(x, y, k, out);
  NavGenVertex* e = nullptr;
  NavGenVertex* f = nullptr;
  triangle->GetEdgeVertices(thirdEdge, e, f);
  // The four-sided rest x, e, f, y can be divided in two ways. If e lies to the left of the line
  // from x to y, the piece (x, e, y) would face the wrong way, so the division runs from x to f
  // instead.
  if (Turn(normal, x->position, y->position, e->position) > 0.0f) {
    triangle->CreatePiece(x, e, f, out);
    triangle->CreatePiece(x, f, y, out);
  } else {
    triangle->CreatePiece(x, e, y, out);
    triangle->CreatePiece(y, e, f, out);
  }
  NavGenTriangle::Remove(triangle);
  return true;
}

// A set of one triangle is rebuilt on new corners, and the new triangle is returned. A larger set
// is changed in place and gives null, so null does not by itself mean failure.
NavGenTriangle* NavMeshGenerator::DetachTriangles(const NavGenDetachSet& set) {
  NavGenMesh& mesh = NavGenMesh::Get();
  auto duplicate = [&mesh](NavGenVertex* vertex) {
    return mesh.FindOrCreateVertex(vertex->position, mesh.nextVertexId, false);
  };
  if (set.triangles.GetSize() == 1) {
    NavGenTriangle* old = set.triangles[0];
    NavGenVertex* a = duplicate(old->vertexA);
    NavGenVertex* b = duplicate(old->vertexB);
    NavGenVertex* c = duplicate(old->vertexC);
    if (a == nullptr || b == nullptr || c == nullptr) return nullptr;
    // The values are copied before Remove because the old triangle must not be read after it.
    const uint32_t originId = old->originId;
    const uint16_t flags = old->flags;
    const uint8_t edgeInfoMask = old->edgeInfoMask;
    const uint32_t edgeInfo = old->edgeInfo;
    const uint8_t preferred = old->preferred;
    const uint8_t locked = old->locked;
    NavGenTriangle::Remove(old);
    NavGenTriangle* rebuilt = mesh.FindOrCreateTriangle(a, b, c, nullptr, 0);
    if (rebuilt == nullptr) return nullptr;
    rebuilt->originId = originId;
    rebuilt->flags = flags;
    rebuilt->edgeInfoMask = edgeInfoMask;
    rebuilt->edgeInfo = edgeInfo;
    rebuilt->preferred = preferred;
    rebuilt->locked = locked;
    return rebuilt;
  }
  QXTArray<NavGenVertex*> named;
  for (const NavGenVertexPair& pair : set.pairs) {
    named.AddUnique(pair.first);
    named.AddUnique(pair.second);
  }
  for (NavGenVertex* s : named) {
    if (s == nullptr) continue;
    NavGenVertex* copy = duplicate(s);
    if (copy == nullptr) continue;
    // Only triangles of the set move to the copy; others keep the old vertex, which is what
    // separates the two groups. The triangle lists of both vertices must follow the corners, since
    // later lookups rely on them.
    for (NavGenTriangle* triangle : set.triangles) {
      if (!triangle->HasVertex(s)) continue;
      s->triangles.Remove(triangle);
      copy->triangles.PushFront(triangle);
      if (triangle->vertexA == s) triangle->vertexA = copy;
      if (triangle->vertexB == s) triangle->vertexB = copy;
      if (triangle->vertexC == s) triangle->vertexC = copy;
      // The corners are read after the exchange. A corner that is replaced in a later round is
      // linked to this copy then, so two copies in one triangle end up joined to each other.
      NavGenVertex* corners[3] = {triangle->vertexA, triangle->vertexB, triangle->vertexC};
      for (NavGenVertex* other : corners) {
        if (other == copy) continue;
        // A link stays while another triangle still joins the two.
        s->RemoveNeighbourIfUnshared(other);
        other->RemoveNeighbourIfUnshared(s);
        copy->AddNeighbour(other);
        other->AddNeighbour(copy);
      }
    }
  }
  return nullptr;
}

// Visits triangles depth first. Those in out keep NGT_VISITED when this returns, so the flag has
// to be cleared before another collection can reach them.
void NavMeshGenerator::CollectConnectedTriangles(NavGenTriangle* start, QXTArray<NavGenTriangle*>& out, bool all,
                                                 QXTArray<NavGenVertexPair>* pairs) {
  // An explicit stack: a large mesh would overflow the call stack.
  QXTArray<NavGenTriangle*> pending;
  pending.Add(start);
  while (pending.GetSize() != 0) {
    NavGenTriangle* triangle = pending[pending.GetSize() - 1];
    pending.RemoveRange(pending.GetSize() - 1, 1);
    if (triangle == nullptr || (triangle->flags & NavGenTriangle::NGT_VISITED) != 0) continue;
    triangle->flags |= NavGenTriangle::NGT_VISITED;
    const uint32_t slot = out.Add(triangle);
    QXTArray<NavGenTriangle*> next;
    // A false result takes the triangle back out and clears its flag, and the walk does not
    // continue past it. It can still be visited again from another side.
    if (!triangle->CollectNeighbourEdges(next, all, pairs)) {
      triangle->flags &= uint16_t(~NavGenTriangle::NGT_VISITED);
      if (slot != QXTArray<NavGenTriangle*>::kInvalidIndex) out.RemoveRange(slot, 1);
      continue;
    }
    // Adding in reverse means that the first neighbour is taken from the stack first. A triangle
    // can be on the stack more than once; the flag test at the top drops the repeats.
    for (uint32_t i = next.GetSize(); i-- > 0;) {
      if ((next[i]->flags & NavGenTriangle::NGT_VISITED) == 0) pending.Add(next[i]);
    }
  }
}

// Appends to both lists without clearing them, so that entry i of one belongs to entry i of the
// other. For p = B and q = C the second branch finds that A is not q and gives BC.
uint32_t NavMeshGenerator::GetTrianglesOnEdge(NavGenVertex* p, NavGenVertex* q, QXTArray<NavGenTriangle*>& triangles,
                                              QXTArray<uint32_t>& edgeCodes) {
  uint32_t count = 0;
  for (NavGenTriangle* triangle : p->triangles) {
    if (!q->triangles.Contains(triangle)) continue;
    uint32_t code;
    if (triangle->vertexA == p) {
      code = triangle->vertexB == q ? NGE_AB : NGE_CA;
    } else if (triangle->vertexB == p) {
      code = triangle->vertexA == q ? NGE_AB : NGE_BC;
    } else {
      code = triangle->vertexA == q ? NGE_CA : NGE_BC;
    }
    triangles.Add(triangle);
    edgeCodes.Add(code);
    ++count;
  }
  return count;
}

void NavMeshGenerator::CollectOutsideEdges(QXTArray<NavGenOutsideEdge>& out) {
  const uint32_t codes[3] = {NGE_AB, NGE_BC, NGE_CA};
  for (NavGenTriangle* triangle : NavGenMesh::Get().triangles) {
    if ((triangle->flags & NavGenTriangle::NGT_CUTTER) != 0) continue;
    for (uint32_t code : codes) {
      // An edge with no triangle across it lies on the outside. A lone triangle gives three
      // records.
      if (triangle->CountNeighbours(code) != 0) continue;
      NavGenOutsideEdge record;
      record.triangle = triangle;
      record.edgeCode = code;
      triangle->GetEdgeVertices(code, record.start, record.end);
      out.Add(record);
    }
  }
}

// Steps from triangle to triangle across the edge where the line leaves. True means that no exit
// edge was found, so the walk ended inside final. On false, final is the last triangle reached,
// and entryEdge is the edge it was entered by, or 0 if the walk did not leave the start.
bool NavMeshGenerator::WalkAlongDirection(NavGenTriangle* start, const NiPoint3& point, const NiPoint3& direction,
                                          NavGenTriangle*& final, uint32_t& entryEdge) {
  NavGenTriangle* current = start;
  uint32_t entry = 0;
  // Each step crosses farther along the segment, so a walk visits a
  // triangle once; the bound only stops a walk that damaged geometry turns round.
  const uint32_t limit = NavGenMesh::Get().triangles.GetCount() + 1;
  for (uint32_t step = 0;; ++step) {
    const uint32_t exit = FindExitEdge(*current, entry, point, direction);
    if (exit == 0) {
      final = current;
      entryEdge = entry;
      return true;
    }
    QXTArray<NavGenTriangle*> across;
    QXTArray<uint32_t> codes;
    current->GetNeighboursWithEdges(exit, across, codes);
    // The walk needs exactly one triangle across the edge: with none the mesh ends, and with
    // several there is no single way on.
    if (across.GetSize() != 1 || step >= limit) {
      final = current;
      entryEdge = entry;
      return false;
    }
    current = across[0];
    // The code is the one the shared edge has in the new triangle, which may differ from the code
    // it had in the triangle just left.
    entry = codes[0];
    if (current == start) {
      final = current;
      entryEdge = entry;
      return false;
    }
  }
}

bool NavMeshGenerator::WalkReachesTriangle(NavGenTriangle* start, const NiPoint3& point, const NavGenTriangle* target,
                                           const NiPoint3& end) {
  NavGenTriangle* final = nullptr;
  uint32_t entry = 0;
  // The direction is the whole way from point to end and is not scaled to length 1, so its length
  // carries the distance to the end. Stopping in the target on a failed walk does not count.
  return WalkAlongDirection(start, point, end - point, final, entry) && final == target;
}
