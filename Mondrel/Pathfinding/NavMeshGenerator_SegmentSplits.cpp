// Splitting a working triangle along a cut segment whose ends lie on its edges.

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"

// Cuts off the corner between two different edges and divides the remaining four-sided part in
// two. point1 must lie on edge1 and point2 on edge2; the pieces are added to out.
bool NavMeshGenerator::SplitAtCornerCut(NavGenTriangle* triangle, uint32_t edge1, uint32_t edge2,
                                        NavGenVertex* point1, NavGenVertex* point2, QXTArray<NavGenTriangle*>& out) {
  if (triangle->HasVertex(point1) || triangle->HasVertex(point2)) {
    NavGenTriangle::Remove(triangle);
    return true;
  }
  NavGenVertex* a = triangle->vertexA;
  NavGenVertex* b = triangle->vertexB;
  NavGenVertex* c = triangle->vertexC;
  // The corner k where the cut edges meet, g and f its neighbours; onG and
  // onF the cut points on the edges k-g and k-f.
  NavGenVertex* k;
  NavGenVertex* g;
  NavGenVertex* f;
  const uint32_t edges = edge1 | edge2;
  // g, k, f follow the triangle's own winding in all three cases, so the pieces built from them
  // keep its facing.
  if (edges == (NGE_AB | NGE_BC)) {
    k = b, g = a, f = c;
  } else if (edges == (NGE_AB | NGE_CA)) {
    k = a, g = c, f = b;
  } else {
    k = c, g = b, f = a;
  }
  const int gEdge = triangle->FindEdgeIndex(k, g);
  const uint32_t codeG = NavGenTriangle::EdgeCode(gEdge);
  // The edges may come in either order. With edge1 CA and edge2 AB, k is a, g is c and f is b; the
  // edge k-g is CA, so onG is point1 and onF point2.
  NavGenVertex* onG = edge1 == codeG ? point1 : point2;
  NavGenVertex* onF = onG == point1 ? point2 : point1;
  triangle->CreatePiece(onG, k, onF, out);
  // Divides the quad g, onG, onF, f along its shorter diagonal, which avoids needlessly thin
  // pieces.
  if ((onG->position - f->position).Length() > (onF->position - g->position).Length()) {
    triangle->CreatePiece(g, onG, onF, out);
    triangle->CreatePiece(g, onF, f, out);
  } else {
    triangle->CreatePiece(onF, f, onG, out);
    triangle->CreatePiece(onG, f, g, out);
  }
  k->ReplaceBoundaryEdge(g, onG);
  k->ReplaceBoundaryEdge(f, onF);
  NavGenTriangle::Remove(triangle);
  return true;
}

// Handles a cut whose two points lie on the same edge: both become corners, so the edge is divided
// in three.
bool NavMeshGenerator::SplitAtTwoEdgePoints(NavGenTriangle* triangle, uint32_t edgeCode, NavGenVertex* point1,
                                            NavGenVertex* point2, QXTArray<NavGenTriangle*>& out) {
  NavGenVertex* e0 = nullptr;
  NavGenVertex* e1 = nullptr;
  triangle->GetEdgeVertices(edgeCode, e0, e1);
  NavGenVertex* s = triangle->GetCornerVertex(NavGenTriangle::OppositeCorner(edgeCode));
  if (e0 == nullptr || s == nullptr || (triangle->HasVertex(point1) && triangle->HasVertex(point2))) {
    NavGenTriangle::Remove(triangle);
    return true;
  }
  // Orders the points along the edge from e0, so that n comes before f whichever way the cut ran.
  const bool secondNearer =
      (point2->position - e0->position).SqrLength() <= (point1->position - e0->position).SqrLength();
  NavGenVertex* n = secondNearer ? point2 : point1;
  NavGenVertex* f = secondNearer ? point1 : point2;
  if (triangle->HasVertex(n)) {
    triangle->CreatePiece(n, f, e1, out);
  } else if (triangle->HasVertex(f)) {
    triangle->CreatePiece(n, f, e0, out);
  } else {
    const NiPoint3& normal = triangle->normal;
    // The normal case is a fan around s. With e0 (0,0), e1 (10,0), s (0,10), n (2,0), f (6,0) and
    // an upward normal the product is 2 * -10 + 10 * 6 = 40, so n, f, s faces the right way.
    // Points slightly off the edge can turn that piece over, and the other branches then connect
    // them differently.
    if (normal.Dot((n->position - s->position).Cross(f->position - s->position)) > 0.0f) {
      triangle->CreatePiece(e0, n, s, out);
      triangle->CreatePiece(n, f, s, out);
      triangle->CreatePiece(f, e1, s, out);
    } else if (normal.Dot((n->position - e0->position).Cross(f->position - e0->position)) > 0.0f) {
      triangle->CreatePiece(e0, n, f, out);
      triangle->CreatePiece(e0, f, s, out);
      triangle->CreatePiece(f, e1, s, out);
    } else {
      triangle->CreatePiece(e0, n, s, out);
      triangle->CreatePiece(n, f, e1, out);
      triangle->CreatePiece(n, e1, s, out);
    }
    e0->ReplaceBoundaryEdge(e1, n);
    n->ReplaceBoundaryEdge(e1, f);
  }
  // Comes last, because the pieces and the normal are taken from the triangle.
  NavGenTriangle::Remove(triangle);
  return true;
}

// Gives the id to the first neighbour across the edge that has either vertex as a corner. The
// result is false when a neighbour took the id and true when none did.
bool NavMeshGenerator::AddIdAcrossEdge(const NavGenTriangle& triangle, uint32_t id, uint32_t edgeCode,
                                       const NavGenVertex* vertex1, const NavGenVertex* vertex2) {
  QXTArray<NavGenTriangle*> across;
  QXTArray<uint32_t> codes;
  triangle.GetNeighboursWithEdges(edgeCode, across, codes);
  for (NavGenTriangle* neighbour : across) {
    if (neighbour->HasVertex(vertex1) || neighbour->HasVertex(vertex2)) {
      neighbour->extraIds.Add(id);
      return false;
    }
  }
  return true;
}
