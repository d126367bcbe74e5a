#pragma once
// QXHEMeshTerrainSkirtBuilder: hangs a vertical strip of facets below the
// open border of a terrain chunk, so that neighbouring chunks of different
// detail leave no gap between them. Only the border loop of the mesh's first
// open half-edge gets a skirt.

class QXHEMesh;
struct QXHEFacet;
struct QXHEHalfEdge;
struct QXHEVertex;

class QXHEMeshTerrainSkirtBuilder {
 public:
  // The skirt reaches depthFactor x 1000 units down.
  static void BuildSkirt(QXHEMesh& mesh, float depthFactor);
  // The first open half-edge of the half-edge list, or null.
  static QXHEHalfEdge* FindFirstOpenEdge(const QXHEMesh& mesh);
  // The open half-edge that continues the border after halfEdge.
  static QXHEHalfEdge* NextBorderEdge(QXHEHalfEdge* halfEdge);
  // A copy of vertex, depth lower.
  static QXHEVertex* CreateSkirtVertex(QXHEMesh& mesh, const QXHEVertex* vertex, float depth);
  // The two facets under the border edge from top0 to top1, tagged as the border facet.
  static void AddSkirtQuad(QXHEMesh& mesh, const QXHEFacet* borderFacet, QXHEVertex* top1, QXHEVertex* top0,
                           QXHEVertex* bottom0, QXHEVertex* bottom1);
};
