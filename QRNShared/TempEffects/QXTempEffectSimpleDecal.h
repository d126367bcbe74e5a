#pragma once
// QXTempEffectSimpleDecal: a decal on ordinary (unskinned) geometry. Its build
// clips the target's triangles (those facing the decal's normal within the
// decal's angle) against the decal's box in the target's model space and
// makes one triangle shape of them, with texture coordinates across the box
// (one quadrant of a 2 x 2 atlas or the whole texture) and vertex alphas from
// how squarely each vertex faces the decal. Its attach gives the shape its
// material, hangs it under the decal node beside the target with the
// target's local transform and counts it against the decal limit: past the
// limit the oldest temporary decal goes. Its update fades it out over one
// second after its lifetime. The decal manager drives its pending state. UI
// thread: the limit, the facing threshold and the decal lists are
// process-wide and unlocked.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/TempEffects/QXTempEffect.h"
#include "QRNShared/misc/DecalRequest.h"
#include "QXCore/QXTArray.h"
#include "QXMain/QXOcclusionQuery.h"

class VLTDecalNode;
class VLTTextureSet;

class QXTempEffectSimpleDecal : public QXTempEffect {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // Pending states: new, query to issue, query issued, build, built (or
  // attaching), finished or failed.
  enum State : uint32_t { kStateNew = 0, kStateQuery = 3, kStateQueried = 4, kStateBuild = 5, kStateAttach = 6,
                          kStateFailed = 7 };
  // The build buffers' room: a polygon that would pass either ends the triangle walk.
  static constexpr uint32_t kMaxVertices = 512;
  static constexpr uint32_t kMaxTriangles = 1024;
  // Clip-made vertices this close (per component) are one vertex.
  static constexpr float kWeldDistance = 0.01f;
  // The alpha property's flags before the decal's own bits.
  static constexpr uint16_t kAlphaFlags = 236;
  static constexpr uint8_t kAlphaTestReference = 128;
  static constexpr uint32_t kDefaultDecalLimit = 100;
  static constexpr float kDefaultFacingThreshold = 0.25f;

  QXTempEffectSimpleDecal(VLTDecalNode* node, float lifetime, const DecalRequest& request);
  ~QXTempEffectSimpleDecal() override;

  // Builds the shape on the target geometry; initialised when it succeeds.
  void Initialize() override;
  // Gives the built shape its material, counts the decal and hangs the shape
  // under the decal node beside the target. On failure the state is failed
  // and no node is set. UI thread.
  void Attach() override;
  // Ages the decal: true while shown or fading, false once it has gone from its node.
  bool Update(float seconds) override;

  // The build alone (the target must be a triangle shape or strips with
  // normals): state built, or failed when nothing of it lies in the box.
  bool Build(NiAVObject* target);
  // With an occlusion query: false while its answer is not in; otherwise the
  // query is freed (its answer kept) and true. True without a query.
  bool CollectOcclusionQuery();
  uint32_t GetQueryResult() const { return m_queryResult; }

  // The first decal of that identifier in the temporary (permanent) list is
  // handed out through decal and leaves the list; false when none has it.
  static bool TakeTemporaryDecal(uint32_t id, NiPointer<QXTempEffectSimpleDecal>& decal);
  static bool TakePermanentDecal(uint32_t id, NiPointer<QXTempEffectSimpleDecal>& decal);
  static uint32_t GetTemporaryDecalCount() { return s_temporaryCount; }
  static uint32_t GetTemporaryListSize() { return s_temporary.GetSize(); }
  static uint32_t GetPermanentListSize() { return s_permanent.GetSize(); }
  // -1 until the first decal is made, then uMaxDecals:Decals.
  static int32_t GetDecalLimit() { return s_decalLimit; }
  // The threshold the next fixed-frame decal takes.
  static float GetCurrentFacingThreshold() { return s_facingThreshold; }
  // Puts the process-wide decal state back as at load (tests).
  static void ResetSharedState();

  const DecalRequest& GetRequest() const { return m_request; }
  NiAVObject* GetTarget() const { return m_request.m_target; }
  const NiPoint3& GetOrigin() const { return m_request.m_origin; }
  float GetWidth() const { return m_request.m_width; }
  bool IsPermanent() const { return m_request.m_permanent; }
  bool IsCounted() const { return m_counted; }
  float GetFacingThreshold() const { return m_facingThreshold; }
  // The built shape (or, with a second texture set, the node holding both).
  NiAVObject* GetGeometry() const { return m_geometry; }
  uint32_t GetVertexCount() const { return m_builtVertices; }
  uint32_t GetTriangleCount() const { return m_builtTriangles; }

  VLTDecalNode* GetDecalNode() const { return m_node; }
  void SetDecalNode(VLTDecalNode* node) { m_node = node; }
  uint32_t GetState() const { return m_state; }
  void SetState(uint32_t state) { m_state = state; }
  bool NeedsQuery() const { return m_needsQuery; }
  void SetNeedsQuery(bool needs) { m_needsQuery = needs; }
  bool HasFirstQuery() const { return m_firstQuery; }
  void SetFirstQuery(bool first) { m_firstQuery = first; }
  // The occlusion query that tests whether the decal's box is seen.
  QXOcclusionQuery& GetQuery() { return m_query; }

 private:
  struct ClipVertex {
    NiPoint3 m_position;
    NiPoint3 m_normal;
    int32_t m_source;  // the target's vertex, -1 for a vertex the clipping made
  };
  struct Plane {
    NiPoint3 m_normal;
    float m_constant;
  };
  using Polygon = std::vector<ClipVertex>;

  void AddTriangles(NiGeometry* target);
  static void ClipPolygon(const Polygon& in, const Plane& plane, Polygon& out);
  bool AddPolygon(const Polygon& polygon, uint32_t sourceVertices);
  void FreeBuildBuffers();
  void ApplyMaterial(NiTriShape* shape, VLTTextureSet* set);
  static void Forget(QXTArray<QXTempEffectSimpleDecal*>& list, QXTempEffectSimpleDecal* decal);

  inline static int32_t s_decalLimit = -1;
  inline static float s_facingThreshold = kDefaultFacingThreshold;
  inline static QXTArray<QXTempEffectSimpleDecal*> s_temporary;
  inline static QXTArray<QXTempEffectSimpleDecal*> s_permanent;
  inline static uint32_t s_temporaryCount = 0;

  DecalRequest m_request;
  VLTDecalNode* m_node = nullptr;  // not counted: the node holds the decal
  NiPointer<NiAVObject> m_geometry;
  NiPointer<NiAVObject> m_builtTarget;
  uint32_t m_state = kStateNew;
  uint32_t m_queryResult = 0;
  bool m_needsQuery = false;
  bool m_firstQuery = false;
  bool m_counted = false;
  bool m_inTemporaryList = false;
  float m_facingThreshold;
  float m_alpha = 1.0f;
  QXOcclusionQuery m_query;

  // The box in the target's model space.
  NiPoint3 m_modelOrigin;
  NiPoint3 m_axisA, m_axisB, m_normalAxis;
  float m_boxWidth = 0.0f, m_boxHeight = 0.0f, m_boxDepth = 0.0f;
  Plane m_planes[6];

  // Build buffers, taken on the first polygon.
  std::vector<NiPoint3> m_positions;
  std::vector<NiPoint3> m_normals;
  std::vector<NiColorA> m_colors;
  std::vector<uint16_t> m_triangles;
  std::vector<uint16_t> m_remap;  // one slot per target vertex, 0xFFFF while unused
  struct WeldRecord {
    NiPoint3 m_position;
    uint16_t m_vertex;
  };
  std::vector<WeldRecord> m_weld;
  uint32_t m_builtVertices = 0;
  uint32_t m_builtTriangles = 0;
};
