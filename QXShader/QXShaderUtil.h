#pragma once
// QXShaderUtil: free functions shared by the renderer and the editor code
// around it: rendering an accumulator from a camera, culling object lists and
// scenes, 2D convex hulls and hull planes for shadow cameras, planes in clip
// space, walks over the shader properties of a scene graph, texture
// conversion and render-target capture into kit textures, and small
// render-state and matrix helpers. Render thread unless said otherwise.

#include <cstdint>

#include "Platform/D3D9/D3D9Types.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiFrustumPlanes.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiPlane.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiTransform.h"

class NiAVObject;
class NiCamera;
class NiGeometry;
class NiRefObject;
class NiSourceTexture;
class NiTexture;
class QXCullingProcess;
class QXGeometryListCullingProcess;
class QXMultiBoundShape;
class QXRenderTargetGroup;
class QXShaderAccumulator;
class QXShaderProperty;

namespace QXShaderUtil {

// --- Rendering and culling ---
// Makes camera current (renderer and process-wide), accumulator the shader
// manager's current one, then BeginAccumulation and FinishBeforeDepthResolve;
// always ends with FinishAfterDepthResolve. unused: callers pass 0.
void RenderAccumulator(NiCamera* camera, QXShaderAccumulator* accumulator, int32_t unused);
// The first half of RenderAccumulator (camera current, begin, before-depth finish).
void RenderAccumulatorBeforeDepthResolve(NiCamera* camera, QXShaderAccumulator* accumulator, bool drawTransparent);
// Culls count objects under camera: the first with the camera set up, the
// others one by one; with skipHidden app-culled objects are skipped. False
// when nothing ran (no renderer, camera or objects).
bool CullObjectList(NiCamera* camera, NiAVObject* const* objects, uint32_t count, QXCullingProcess* process,
                    bool skipHidden);
// Culls scene under camera (the kit's full pass when the process asks for
// full processing, else the non-recursive one). False when nothing ran.
bool CullSceneGraph(NiCamera* camera, NiAVObject* scene, QXCullingProcess* process);
// Culls a geometry-list process's collected geometry again with process.
void CullCollectedGeometry(QXGeometryListCullingProcess* collected, QXCullingProcess* process);

// --- Hull and planes ---
// QuickHull of count points (x, y pairs); the hull's point indices in order
// around the outline go to indices (room for count), their count to outCount
// and the result. Three or fewer points are returned as given.
uint32_t ComputeConvexHull2D(uint32_t count, const int32_t* points, uint32_t* outCount, uint32_t* indices);
// One plane per hull edge (the five longest kept) through a + offset,
// b + offset and a + offset - direction into slots 0-4, then the plane with
// normal -direction through points[deepest] + offset; the written slots' bits.
uint32_t BuildHullPlanes(NiFrustumPlanes& planes, const NiPoint3* points, const uint32_t* hull, uint32_t hullCount,
                         const NiPoint3& direction, const NiPoint3& offset, uint32_t deepest);
// The active planes of planes moved into clip space of view x projection,
// the view's translation recomputed from the renderer's camera offset.
void TransformPlanesToClipSpace(const D3DXMATRIX& view, const D3DXMATRIX& projection, NiFrustumPlanes& planes);

// --- Walks over shader properties (depth first from object) ---
void SetMaterialFloatRecursive(NiAVObject* object, float value, bool onlyLower);
void CollectTechniquesRecursive(NiAVObject* object, void* lists, void* techniques, void* flags, void* extra);
// parameters: two sets of four floats; colour: four floats.
void SetProjectedUVRecursive(NiAVObject* object, const float* parameters, const float* colour);
void SetProjectedUVFlagRecursive(NiAVObject* object);
void InvalidatePassesRecursive(NiAVObject* object);
void ClearRenderPassesRecursive(NiAVObject* object);
// Sets or clears the kit flags 0x800000 (no receiver) and 0x20000000 (no caster) of geometry.
void UpdateShadowFlags(NiAVObject* geometry);
// Alpha properties with flag bit 15 get the reference; 256 or more is reported and changes nothing.
void SetEditorAlphaTestRef(NiAVObject* object, uint16_t reference);
// The reference of the first alpha property with flag bit 15; 0xFFFF when none.
uint16_t GetEditorAlphaTestRef(NiAVObject* object);

// --- Textures ---
void CreateConvertedTextureNames();
void ReleaseConvertedTextureNames();
// A new kit texture "ConvertedTexture" holding source in format (21
// A8R8G8B8, 32 taken as 21, or DXT1/3/5); null for anything unsupported.
NiSourceTexture* ConvertTexture(NiTexture* source, uint32_t format);
// A new kit texture "BackgroundConvertedTexture" with the target's pixels:
// 4 bytes a pixel with keepAlpha, else 3; null without target or renderer.
NiSourceTexture* CaptureRenderTarget(QXRenderTargetGroup* target, bool keepAlpha);

// --- Other ---
// Writes each id as "%d\n" into fileName below "data\shaders\"; false when the file cannot be written.
bool WriteTechniqueList(const uint32_t* ids, uint32_t count, const char* fileName);
// The attached-object tables: attached follows source's world bound while
// someone besides the table holds handle.
void SetAttachedObject(NiAVObject* source, NiAVObject* attached, NiRefObject* handle);
uint32_t GetAttachedObjectCount();
void RefreshAttachedObjects();
void ClearAttachedObjects();
// False when an occluder of the main shadow scene node's portal graph hides shape from point.
bool IsNotOccluded(const NiPoint3& point, QXCullingProcess& process, QXMultiBoundShape& shape);
// The debug colour of a multibound shape's culling state (computed and
// stored when the state is 0).
void GetBoundDebugColor(NiColorA& colour, QXCullingProcess* process, QXMultiBoundShape* shape);
// The kit's alpha test functions, in its order.
enum class AlphaFunction : uint32_t { Always, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Never };
void SetAlphaTestFunction(AlphaFunction function, uint32_t reference, int32_t nestDelta);
int32_t GetAlphaTestNesting();
// Two four-float channels at a 32-byte stride over buffer (vertex count x 32 bytes).
void AddVertexExtraData(NiGeometry* geometry, const float* buffer);
void ComposeOffsetMatrix(const NiAVObject* object, const NiTransform& transform, D3DXMATRIX& out);
void InverseRotateDirection(const NiPoint3& direction, const NiMatrix3& rotation, NiPoint3& out);
// Rotation rows scaled by scale, translation = position - camera offset, last column zero (4 x 3, row-major).
void BuildScaledTransform(float out[4][3], const NiMatrix3& rotation, const NiPoint3& position, float scale);
// target's local translation := source's world bound centre, its scale := |radius|; target updated at time 0.
void PlaceAtWorldBound(const NiAVObject* source, NiAVObject* target);

// Landscape quads carry their layer weights as the two vertex channels of AddVertexExtraData (layers 0-3, then 4-7).
constexpr uint32_t kLandscapeWeightStreams = 2;
// Stores a landscape quad's layer weights: for each vertex the first eight
// floats of its stride-float entry in opacities (stride at least 8). False,
// and nothing stored, when the mesh has no data, its vertex count is not
// vertexCount or the arguments are missing.
bool SetLandscapeLayerWeights(NiGeometry* geometry, const float* opacities, uint32_t vertexCount, uint32_t stride);
// The weight of layer (0-7) at a vertex stored by SetLandscapeLayerWeights; 0 when none.
float GetLandscapeLayerWeight(const NiGeometry* geometry, uint32_t vertex, uint32_t layer);

// Gives every shader property below object a copy of its material of its
// own, so that a change to one (a particle's alpha) leaves the others alone.
void MakeMaterialsUniqueRecursive(NiAVObject* object);

// The lighting and utility shaders' "TreeParams" of a geometry under its
// property's fade node: (6 x the leaf node's phase, the main shadow scene
// node's tree-animation value, the leaf amplitude (the square root of the
// node's value) faded out over the leaf dampen distances of the camera
// distance, the node's first leaf scale); (0, value, 1, 1) without a leaf node.
void GetTreeParams(const QXShaderProperty* property, const NiGeometry* geometry, float out[4]);

// --- Cameras ---
// Sets mirror to the mirror image of source in plane (n, d): the position p
// becomes p - 2(n·p - d)n, the view, up and right vectors are reflected the
// same way (v - 2(n·v)n) and the frustum and viewport are copied. UI thread.
void MirrorCameraInPlane(NiCamera& mirror, const NiCamera& source, const NiPlane& plane);

// --- Filter weights (built when the program starts; any thread) ---
constexpr int32_t kBlurKernelRows = 7;
constexpr uint32_t kBlurKernelTaps = 15;
// Row k (1-7) of the blur kernels: at tap 7 + i, for -k <= i <= k, the weight
// exp(-2 i^2 / k^2) divided by the row's sum of these weights; 0 elsewhere.
// A row below 1 gives all zeros, one above 7 row 7.
const float* GetBlurKernelRow(int32_t row);
// The 2 x 2 box (four of 0.25), the 4 x 4 box (sixteen of 0.0625) and the
// nine-tap weights 0.5, 0.5, 0.25, 1, 1, 0.5, 1, 1, 0.5 over 6.25 (summing to 1).
constexpr uint32_t kBox2x2Count = 4;
constexpr uint32_t kBox4x4Count = 16;
constexpr uint32_t kNineTapCount = 9;
const float* GetBox2x2Weights();
const float* GetBox4x4Weights();
const float* GetNineTapWeights();

}  // namespace QXShaderUtil
