#pragma once
// The batch renderer's fast path for simple lit passes: the chains filed
// under techniques 0x1200002D and 0x1200002E are drawn with the lighting
// shader's techniques 0x4800002D and 0x4800002E (the same offset), begun
// once per chain; per pass the textures and sampler states (only when the
// material changes), five vertex and seven pixel registers and the depth,
// stencil and alpha states go straight to the device: one directional light,
// the directional ambient, emit colour and alpha, an optional stencil
// dissolve. Whatever files passes here gives lighting properties with
// lighting materials and passes whose first light is a directional light.
// Render thread.

#include <cstdint>

struct QXRenderPass;
class NiDX9RenderState;

namespace QXSimpleLitPasses {

// The batch techniques that take the fast path.
constexpr uint32_t kFirstTechnique = 0x1200002Du;
constexpr uint32_t kLastTechnique = 0x1200002Eu;
bool IsSimpleLitTechnique(uint32_t technique);
// The lighting technique a chain of technique is drawn with (others unchanged).
uint32_t GetLightingTechnique(uint32_t technique);

// Draws first and every pass linked from it through the batch link, in
// order. alphaTest: the chain is a sub-list drawn with alpha testing. With
// the switch off the passes are drawn as the batch renderer's ordinary walk
// draws them (no blending), under the same lighting technique.
void DrawSimpleLitPasses(QXRenderPass* first, bool alphaTest);

// The stencil dissolve of a pass of type 9 (LOD fade copies, screen-door
// fades): the fade it dissolves by (the fade node's LOD transition when bit 7
// of the pass's selector is set, else its current fade; 1 without a fade
// node), and the states that draw only where the stencil buffer holds less
// than reference, the buffer left as it is. The caller turns the test off
// after the draw.
constexpr uint8_t kStencilDissolvePass = 9;
float GetStencilDissolveFade(const QXRenderPass* pass);
// What a pass's alpha is scaled by: the fade node's LOD transition when bit 7
// of the pass's selector is set, else 1 (also without a fade node).
float GetLODTransitionFade(const QXRenderPass* pass);
void SetStencilDissolveStates(NiDX9RenderState* state, uint32_t reference);

// The process-wide switch of the fast path (on at start).
void SetFastPathEnabled(bool on);
bool IsFastPathEnabled();

}  // namespace QXSimpleLitPasses
