// Trails of strip particles: the ring of points, its trimming, particles that
// outlive their death while their trail shrinks, the ribbon vertices and
// their draw read back over llvmpipe; the physics-driven mesh particle
// modifier with its child, listener and model-stream round trip.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Gamebryo/CoreLibs/NiParticle/QXPSysHavokUpdateModifier.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Gamebryo/CoreLibs/NiParticle/QXStripParticleSystem.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiMeshPSysData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPSysAgeDeathModifier.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiStripFrame.h"
#include "Platform/NiStreamTestSupport.h"
#include "QXCore/IAssertionHandler.h"

namespace {

// A strip data with one living particle at the origin; stored point count
// 6 (capacity 9, points live 0.1 s).
NiPointer<QXStripPSysData> MakeTrail(uint16_t& index) {
  NiPointer<QXStripPSysData> data = new QXStripPSysData(4, false, false);
  data->SetStripSettings(6, 0.0f, 0.0f, false);
  // The slot is handed back through the reference, and the caller passes it to every per-particle
  // call that follows.
  index = data->AddParticle();
  // A lifespan of 100 s is far beyond the times used in these tests, so points vanish because of
  // their own age and not because the particle died.
  data->GetParticleInfo()[index].m_fLifeSpan = 100.0f;
  data->ResetStrip(index);
  return data;
}

// The position is written before UpdateStrip, which takes the new point from it. With y and z at
// zero the trail runs along the x axis, and x tells the points apart.
void MoveAndUpdate(QXStripPSysData* data, uint16_t index, float time, float x) {
  data->GetPositions()[index] = NiPoint3(x, 0.0f, 0.0f);
  data->UpdateStrip(index, time, data->GetParticleColors());
}

// The ring positions of a strip from its oldest point on.
std::vector<int32_t> RingOrder(const QXStripPSysData* data, uint16_t index) {
  std::vector<int32_t> order;
  const QXStripPSysData::StripRecord* strip = data->GetStrip(index);
  // Wraps at the end of the ring: with capacity 9, tail 7 and count 4 the result is 7, 8, 0, 1. An
  // empty strip gives an empty list, so a caller must know there is a point before it reads
  // element 0.
  for (int32_t n = 0; n < strip->m_iCount; ++n) order.push_back((strip->m_iTail + n) % strip->m_iCapacity);
  return order;
}

}  // namespace

TEST(QXStripTrail, TheFirstTwoUpdatesEachAddAPointAndAPointOlderThanItsLifetimeGoes) {
  uint16_t index = 0;
  NiPointer<QXStripPSysData> data = MakeTrail(index);
  MoveAndUpdate(data, index, 0.0f, 0.0f);
  MoveAndUpdate(data, index, 0.001f, 1.0f);  // within a 60th, but a strip keeps two points
  EXPECT_EQ(data->GetPointCount(index), 2u);
  // This step and the next are 0.049 s and 0.04 s long, both more than a 60th, so each adds a
  // point and the count reaches 4.
  MoveAndUpdate(data, index, 0.05f, 2.0f);
  MoveAndUpdate(data, index, 0.09f, 3.0f);
  EXPECT_EQ(data->GetPointCount(index), 4u);
  EXPECT_EQ(data->GetStrip(index)->m_iLongestCount, 4);
  // At 0.11 the points of 0 and 0.001 are older than 0.1 s: the first goes,
  // the second slides part of the way toward the next.
  MoveAndUpdate(data, index, 0.11f, 4.0f);
  const std::vector<int32_t> order = RingOrder(data, index);
  ASSERT_EQ(order.size(), 4u);
  // Sliding moves the corners but leaves the point's time stamp alone, so the next update can work
  // out the fraction from the same start.
  EXPECT_EQ(data->GetSegment(index, order[0])->m_fTime, 0.001f);
  // The cut-off is 0.11 - 0.1 = 0.01 s. It lies 0.009 s into the 0.049 s between the two points,
  // so the oldest point slides about 18 percent of the way.
  const float g = (0.11f - data->GetPointLifetime() - 0.001f) / (0.05f - 0.001f);
  const NiPoint3 slid = data->GetSegmentCorners(index, order[0])[0];
  // The corners as they were before any sliding are kept apart in m_akFirstCorners. The slide is
  // measured from these and not from the last slid place, so repeated updates do not add up.
  const NiPoint3 first = data->GetSegment(index, order[0])->m_akFirstCorners[0];
  const NiPoint3 next = data->GetSegmentCorners(index, order[1])[0];
  EXPECT_NEAR(slid.x, first.x + (next.x - first.x) * g, 1e-4f);
  // The new point is counted before the old one goes: 4 + 1 = 5, although 4 remain after trimming.
  EXPECT_EQ(data->GetStrip(index)->m_iLongestCount, 5);
  // Five points have four gaps between them, hence 1 / (5 - 1).
  EXPECT_FLOAT_EQ(data->GetInverseLongestSpan(index), 0.25f);
  // The strip-update modifier's interval test never holds a strip back.
  EXPECT_EQ(data->GetLastUpdateTime(index), -3.40282347e38f);
}

TEST(QXStripTrail, AFullRingStillTrimsAndADeadParticleStaysUntilItsTrailIsDown) {
  NiPointer<QXStripPSysData> data = new QXStripPSysData(2, false, false);
  data->SetStripSettings(0, 0.0f, 0.0f, false);  // capacity 3, points live no time at all
  const uint16_t index = data->AddParticle();
  data->GetParticleInfo()[index].m_fLifeSpan = 1.0f;
  data->ResetStrip(index);
  // Each step makes the earlier points expire at once, yet the strip has to keep two while it
  // grows. Ten updates also go round the three slots several times.
  for (int i = 0; i < 10; ++i) MoveAndUpdate(data, index, 0.1f * static_cast<float>(i), static_cast<float>(i));
  // More than 3 would mean that the ring had grown past its capacity.
  EXPECT_LE(data->GetPointCount(index), 3u);
  EXPECT_GE(data->GetPointCount(index), 2u);

  // A dead particle keeps its slot while its trail holds more than one point.
  NiPointer<NiPSysAgeDeathModifier> death = new NiPSysAgeDeathModifier;
  // An age of 2 s against a lifespan of 1 s makes the particle dead for the modifier. The
  // last-update time set next equals the time passed to Update, so no time passes in that call.
  data->GetParticleInfo()[index].m_fAge = 2.0f;
  data->GetParticleInfo()[index].m_fLastUpdate = 1.0f;
  death->Update(1.0f, data);
  // The particle is past its lifespan but still holds at least two points, so the modifier must
  // leave it in place.
  EXPECT_EQ(data->GetNumParticles(), 1u);
  // Without new points the trail empties; then the slot is freed.
  data->UpdateStrip(index, 5.0f, nullptr);
  // The update at 5.0 comes long after the last point, but a dead particle gets no new one, so the
  // old points can run out. One leftover point is allowed, since a single point does not hold the
  // slot.
  EXPECT_LE(data->GetPointCount(index), 1u);
  death->Update(5.0f, data);
  EXPECT_EQ(data->GetNumParticles(), 0u);
}

TEST(QXStripTrail, FreeingASlotSwapsTheStripWithTheParticleThatTakesIt) {
  NiPointer<QXStripPSysData> data = new QXStripPSysData(3, false, false);
  // With 60 stored, points live a full second, so the three points of b at 0, 0.1 and 0.2 s all
  // last through the test.
  data->SetStripSettings(60, 0.0f, 0.0f, false);
  const uint16_t a = data->AddParticle();
  const uint16_t b = data->AddParticle();
  for (uint16_t i : {a, b}) data->GetParticleInfo()[i].m_fLifeSpan = 10.0f;
  MoveAndUpdate(data, a, 0.0f, 0.0f);
  for (int p = 0; p < 3; ++p) MoveAndUpdate(data, b, 0.1f * static_cast<float>(p), 1.0f + static_cast<float>(p));
  // The order of these two calls matters: b is tried while it still has its own slot, before
  // freeing a moves it.
  data->FreeParticleSlot(b);  // three points: kept
  EXPECT_EQ(data->GetNumParticles(), 2u);
  data->FreeParticleSlot(a);  // one point: freed, b's strip follows it into slot 0
  EXPECT_EQ(data->GetNumParticles(), 1u);
  // Slot 0 held the one-point strip of a. Reading 3 shows that the strip moved together with the
  // particle's other data; otherwise b would go on with the wrong trail.
  EXPECT_EQ(data->GetPointCount(0), 3u);
}

TEST(QXStripTrail, AClonedStripCopiesItsWrappedRing) {
  uint16_t index = 0;
  NiPointer<QXStripPSysData> data = MakeTrail(index);
  // Steps of 0.02 s are longer than a 60th, so each of the 20 updates adds a point to a ring of 9
  // slots.
  for (int i = 0; i < 20; ++i) MoveAndUpdate(data, index, 0.02f * static_cast<float>(i), static_cast<float>(i));
  // Makes sure that the living points really run over the end of the ring. Without the wrap, the
  // comparison below would also pass for a copy that takes one straight block.
  ASSERT_GT(data->GetStrip(index)->m_iTail + data->GetStrip(index)->m_iCount, data->GetStrip(index)->m_iCapacity);
  NiCloningProcess process;
  NiPointer<QXStripPSysData> clone = static_cast<QXStripPSysData*>(data->CreateClone(process));
  const std::vector<int32_t> order = RingOrder(data, index);
  // The clone must keep the same tail, count and capacity. A copy that packed the points from slot
  // 0 would give other ring positions.
  ASSERT_EQ(RingOrder(clone, index), order);
  for (int32_t ring : order) {
    EXPECT_EQ(clone->GetSegment(index, ring)->m_kPosition, data->GetSegment(index, ring)->m_kPosition);
    EXPECT_EQ(clone->GetSegment(index, ring)->m_fTime, data->GetSegment(index, ring)->m_fTime);
  }
}

TEST(QXStripTrail, TheCrossSectionTurnsAsLittleAsItCanAlongTheWay) {
  const NiPoint3 origin(0.0f, 0.0f, 0.0f);
  const NiPoint3 east(1.0f, 0.0f, 0.0f);
  // A null first argument means there is no earlier frame to turn, so Compute has to choose a
  // cross-section of its own at right angles to the path.
  const NiStripFrame first = NiStripFrame::Compute(nullptr, origin, &east, 2.0f);
  EXPECT_EQ(first.m_akFrame[0], east);
  EXPECT_NEAR(first.m_akFrame[1].Dot(east), 0.0f, 1e-6f);
  // Corners 0 and 1 are the ends of one ribbon and corners 2 and 3 those of the other, each pair
  // as far apart as the size of 2 passed in.
  EXPECT_NEAR((first.m_akCorners[1] - first.m_akCorners[0]).Length(), 2.0f, 1e-5f);
  EXPECT_NEAR((first.m_akCorners[3] - first.m_akCorners[2]).Length(), 2.0f, 1e-5f);
  // A quarter turn to the north turns the frame about the axis of the turn:
  // the binormal (along that axis) stays, the normal turns with the path.
  const NiPoint3 north(1.0f, 1.0f, 0.0f);
  // The earlier frame is passed in so that it can be turned instead of chosen afresh, which keeps
  // the ribbon from twisting between points. The path now runs from (1, 0, 0) to (1, 1, 0), so the
  // new direction is (0, 1, 0).
  const NiStripFrame second = NiStripFrame::Compute(first.m_akFrame, east, &north, 2.0f);
  EXPECT_NEAR(second.m_akFrame[0].y, 1.0f, 1e-6f);
  EXPECT_NEAR(second.m_akFrame[2].Dot(first.m_akFrame[2]), 1.0f, 1e-5f);
  // The quarter turn that takes x to y also takes y to minus x, so a normal that pointed along y
  // now points against the first direction and the product is -1.
  EXPECT_NEAR(second.m_akFrame[1].Dot(first.m_akFrame[0]), -1.0f, 1e-5f);
  // Without a next position the direction carries on.
  const NiStripFrame last = NiStripFrame::Compute(second.m_akFrame, north, nullptr, 2.0f);
  EXPECT_EQ(last.m_akFrame[0], second.m_akFrame[0]);
}

TEST(QXStripTrail, EachStripGivesTwoRibbonsOfFourVerticesAPointJoinedIntoOneStrip) {
  uint16_t index = 0;
  NiPointer<QXStripPSysData> data = MakeTrail(index);
  // Colours are switched on before the next line writes into the colour array.
  data->SetHasParticleColors(true);
  data->GetParticleColors()[index] = NiColorA(1.0f, 0.0f, 0.0f, 0.5f);
  MoveAndUpdate(data, index, 0.0f, 0.0f);
  QXStripParticleSystem::StripVertices strips;
  QXStripParticleSystem::BuildStripVertices(data, strips);
  EXPECT_EQ(strips.m_uiVertexCount, 0u);  // one point draws nothing
  MoveAndUpdate(data, index, 0.05f, 1.0f);
  QXStripParticleSystem::BuildStripVertices(data, strips);
  // Two points with four corners each.
  ASSERT_EQ(strips.m_uiVertexCount, 8u);
  // Nine floats of 4 bytes: three for the position, three for the normal, one for the packed
  // colour and two for the texture coordinates.
  EXPECT_EQ(strips.m_uiStride, 36u);
  // The ribbons are 0, 1, 4, 5 and 2, 3, 6, 7. Repeating 5 and 2 joins them through triangles
  // without area, so nothing shows between them. The second ribbon begins at the seventh index, an
  // even offset, which keeps its winding the same as the first one's.
  EXPECT_EQ(strips.m_kIndices, (std::vector<uint16_t>{0, 1, 4, 5, 5, 2, 2, 3, 6, 7}));
  const float* v = strips.m_kData.data();
  // Vertex i starts at float i * 9, matching the stride of 36 bytes. The pointer leads into the
  // vector in strips, so it must not be used after the next BuildStripVertices, which refills it.
  auto vertex = [&](int i) { return v + i * 9; };
  uint32_t color = 0;
  // The colour is a packed integer in a float's place, so its bits are copied out and not
  // converted.
  std::memcpy(&color, &vertex(0)[6], 4);
  // The order is alpha, red, green, blue: 0.5 * 255 = 127.5 rounds up to 128, which is 0x80, and
  // full red is 0xFF.
  EXPECT_EQ(color, 0x80FF0000u);
  EXPECT_EQ(vertex(0)[7], 0.0f);  // u of the oldest point
  EXPECT_EQ(vertex(4)[7], 1.0f);  // u of the next: 1 / (longest - 1)
  EXPECT_EQ(vertex(0)[8], 0.0f);
  EXPECT_EQ(vertex(1)[8], 1.0f);
  // Corners 0 and 1 face the second frame vector, 2 and 3 the third.
  const NiPoint3* frame = data->GetSegmentFrame(index, RingOrder(data, index)[0]);
  EXPECT_EQ(NiPoint3(vertex(0)[3], vertex(0)[4], vertex(0)[5]), frame[1]);
  EXPECT_EQ(NiPoint3(vertex(2)[3], vertex(2)[4], vertex(2)[5]), frame[2]);
  // With sub-texture indices each vertex carries a tenth float.
  NiPointer<QXStripPSysData> sheets = new QXStripPSysData(1, false, true);
  sheets->SetStripSettings(6, 0.0f, 0.0f, false);
  const uint16_t sheet = sheets->AddParticle();
  sheets->GetParticleInfo()[sheet].m_fLifeSpan = 10.0f;
  sheets->GetSubTextureIndices()[sheet] = 3;
  MoveAndUpdate(sheets, sheet, 0.0f, 0.0f);
  MoveAndUpdate(sheets, sheet, 0.05f, 1.0f);
  // The same strips object is used again while it still holds eight vertices of the other trail.
  // The builder has to start afresh, or the check at float 9 would read old data.
  QXStripParticleSystem::BuildStripVertices(sheets, strips);
  EXPECT_EQ(strips.m_uiStride, 40u);
  // Float 9 is the last of the first vertex, and the sub-texture index 3 is stored there as a
  // float.
  EXPECT_EQ(strips.m_kData[9], 3.0f);
}

namespace {

// One text holds both shaders: with VSHADER defined the vertex half is compiled, otherwise the
// pixel half. The vertex shader returns the position unchanged, so the trail must be given in clip
// space, and the pixel shader returns the vertex colour as it is.
const char kTrailFx[] =
    "// fx Trail.fx technique Trail\n"
    "#ifdef VSHADER\n"
    "in vec4 POSITION;\n"
    "in vec4 COLOR0;\n"
    "VARYING vec4 colour;\n"
    "vec4 VS() { colour = COLOR0; return POSITION; }\n"
    "#else\n"
    "VARYING vec4 colour;\n"
    "vec4 PS() { return colour; }\n"
    "#endif\n"
    "technique Trail\n{\n  pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); }\n}\n";

// Compiles one half of the text and returns its code, or an empty vector on failure, which the
// caller has to check. The macro list ends with a null pair, as D3DX requires.
std::vector<uint8_t> CompileTrail(const char* entry, const char* profile, const char* macro) {
  const D3DXMACRO macros[] = {{macro, ""}, {nullptr, nullptr}};
  ID3DXBuffer* code = nullptr;
  ID3DXBuffer* errors = nullptr;
  std::vector<uint8_t> bytes;
  // The size leaves out the terminating zero of the array.
  if (D3DXCompileShader(kTrailFx, sizeof(kTrailFx) - 1, macros, nullptr, entry, profile, 0, &code, &errors, nullptr) ==
          D3D_OK &&
      code != nullptr) {
    const auto* begin = static_cast<const uint8_t*>(code->GetBufferPointer());
    // The code is copied out because the buffer that owns it is released below.
    bytes.assign(begin, begin + code->GetBufferSize());
  }
  // Both buffers are released whatever the result was, since either may be set.
  if (code) code->Release();
  if (errors) errors->Release();
  return bytes;
}

}  // namespace

TEST(QXStripTrail, AStripSystemDrawsItsRibbonOverThePixelsBetweenItsPoints) {
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  CreateTestDevice(D3DDEVTYPE_HAL, &direct3D, &device);
  if (device == nullptr || device->IsSystemMemoryOnly()) {
    // Device and interface are tested one by one, because one may exist without the other, and
    // both are released before the macro ends the test.
    if (device) device->Release();
    if (direct3D) direct3D->Release();
    D3D9_SKIP_WITHOUT_GL(false);
  }
  {
    // The renderer, the system and the strip data live in this inner block, so they are destroyed
    // before the device is released at the end.
    NiDX9Renderer renderer(device);
    ASSERT_TRUE(renderer.CreateDefaultRenderTargetGroup(64, 64));
    ASSERT_TRUE(renderer.BeginUsingRenderTargetGroup(renderer.GetDefaultRenderTargetGroup(),
                                                     NiRenderTargetGroup::CLEAR_ALL));
    const std::vector<uint8_t> vertex = CompileTrail("VS", "vs_3_0", "VSHADER");
    // The text tests for VSHADER alone, so any other macro name selects the pixel half.
    const std::vector<uint8_t> pixel = CompileTrail("PS", "ps_3_0", "PSHADER");
    ASSERT_FALSE(vertex.empty());
    ASSERT_FALSE(pixel.empty());
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    ASSERT_EQ(device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertex.data()), &vs), D3D_OK);
    ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixel.data()), static_cast<UINT>(pixel.size()),
                                        &ps),
              D3D_OK);
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    // Without culling it does not matter which side of the ribbon faces the view, and without the
    // depth test nothing already in the depth buffer can hide it.
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_ZENABLE, 0);

    // A trail in clip space from x -0.8 to 0.8, half a unit wide: the ribbon
    // facing the view spans y -0.25 to 0.25.
    NiPointer<QXStripParticleSystem> system = new QXStripParticleSystem;
    NiPointer<QXStripPSysData> data = new QXStripPSysData(1, true, false);
    data->SetStripSettings(60, 0.0f, 0.0f, false);
    data->SetHasParticleColors(true);
    system->SetModelData(data);
    const uint16_t index = data->AddParticle();
    data->GetParticleInfo()[index].m_fLifeSpan = 10.0f;
    // A size of 0.5 gives 0.25 to each side of the path.
    data->GetSizes()[index] = 0.5f;
    data->GetParticleColors()[index] = NiColorA(1.0f, 0.0f, 0.0f, 1.0f);
    for (int i = 0; i < 2; ++i) {
      // A z of 0.5 lies within the clip range of 0 to 1. The two points are 0.1 s apart and live
      // for a second, so both are there for the draw.
      data->GetPositions()[index] = NiPoint3(i == 0 ? -0.8f : 0.8f, 0.0f, 0.5f);
      data->UpdateStrip(index, 0.1f * static_cast<float>(i), data->GetParticleColors());
    }
    // The counter is compared with its value from before, because setting up the renderer may
    // already have drawn something.
    const uint32_t before = device->GetStreamState().m_statistics.m_drawCalls;
    system->DrawImmediate(&renderer);  // no immediate mode: nothing
    EXPECT_EQ(device->GetStreamState().m_statistics.m_drawCalls, before);
    renderer.SetImmediateDrawMode(1);
    system->DrawImmediate(&renderer);
    // One call draws both ribbons, since they are joined into a single strip.
    EXPECT_EQ(device->GetStreamState().m_statistics.m_drawCalls, before + 1);

    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(device->GetRenderTarget(0, &target), D3D_OK);
    IDirect3DSurface9* copy = nullptr;
    // GetRenderTargetData copies into a system memory surface of the same size and format, which
    // the processor can then lock and read.
    ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 64, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    ASSERT_EQ(device->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    auto texel = [&](int x, int y) {
      uint32_t value = 0;
      // Rows are Pitch bytes apart, which may be more than 64 * 4. The lambda reads locked memory,
      // so it can be used only until UnlockRect.
      std::memcpy(&value, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
      return value;
    };
    // On a target of 64 pixels, x from -0.8 to 0.8 covers about pixels 6.4 to 57.6 and y from
    // -0.25 to 0.25 covers rows 24 to 40. The centre is therefore inside, while row 8 and column 2
    // are outside.
    EXPECT_EQ(texel(32, 32), 0xFFFF0000u);       // between the points, on the ribbon
    // Alpha is masked off, so the test is about the colour and not about how the background was
    // cleared.
    EXPECT_NE(texel(32, 8) & 0x00FFFFFFu, 0x00FF0000u);  // above the ribbon
    EXPECT_NE(texel(2, 32) & 0x00FFFFFFu, 0x00FF0000u);  // before the first point
    copy->UnlockRect();
    copy->Release();
    // GetRenderTarget added a reference, which has to be given back here.
    target->Release();
    renderer.EndUsingRenderTargetGroup();
    // The shaders are unbound before the test drops its own references to them.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
    vs->Release();
    ps->Release();
  }
  device->Release();
  direct3D->Release();
}

namespace {

// A child modifier that counts the particles it prepares.
class CountingModifier : public NiPSysModifier {
 public:
  // The class has a type record of its own, linked to the one of NiPSysModifier, so run-time casts
  // can tell it from other modifiers.
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  bool Update(float, NiParticlesData*) override { return true; }
  void InitializeNewParticle(NiParticlesData*, uint16_t) override { ++m_iInitialized; }
  NiObject* CreateClone(NiCloningProcess& process) override {
    auto* clone = new CountingModifier;
    // CopyMembers is inherited and knows nothing of the counter, so a clone starts counting from
    // 0.
    CopyMembers(clone, process);
    return clone;
  }
  int m_iInitialized = 0;
};
const NiRTTI CountingModifier::ms_RTTI("CountingModifier", &NiPSysModifier::ms_RTTI);

class RecordingListener : public QXPSysHavokCreationListener {
 public:
  // The listener borrows the vector, which must exist for as long as particles are reported.
  explicit RecordingListener(std::vector<NiPoint3>* velocities) : m_pkVelocities(velocities) {}
  void OnParticleCreated(NiAVObject*, const NiPoint3& linear, const NiPoint3& angular) override {
    // Each particle adds two entries, the linear velocity first and the angular one second.
    m_pkVelocities->push_back(linear);
    m_pkVelocities->push_back(angular);
  }
  std::vector<NiPoint3>* m_pkVelocities;
};

class MessageRecorder : public IAssertionHandler {
 public:
  int ReportAssertion(const char*, int, const char* message) override {
    // A null message is stored as an empty text, because a std::string must not be built from
    // null.
    m_kMessages.push_back(message ? message : "");
    return 0;
  }
  std::vector<std::string> m_kMessages;
};

}  // namespace

TEST(QXPSysHavokUpdateModifier, NewMeshParticlesStartAtTheParticleAndReachTheChildAndTheListener) {
  NiPointer<QXPSysHavokUpdateModifier> modifier = new QXPSysHavokUpdateModifier;
  EXPECT_EQ(modifier->GetName(), NiFixedString("QXPSysHavokUpdateModifier"));
  NiNodePtr mesh = new NiNode;
  mesh->SetName("Debris");
  modifier->AddMesh(mesh);
  NiPointer<CountingModifier> child = new CountingModifier;
  modifier->SetChildModifier(child);
  std::vector<NiPoint3> velocities;
  // The modifier takes ownership of the listener; the test keeps just the vector it writes to.
  modifier->SetCreationListener(std::make_unique<RecordingListener>(&velocities));

  NiPointer<NiMeshPSysData> data = new NiMeshPSysData(2, false, false);
  const uint16_t index = data->AddParticle();
  // Position and velocity are set before InitializeNewParticle, which places the new mesh and
  // reports the velocity from them.
  data->GetPositions()[index] = NiPoint3(1.0f, 2.0f, 3.0f);
  data->GetParticleInfo()[index].m_kVelocity = NiPoint3(0.0f, 0.0f, 5.0f);
  modifier->InitializeNewParticle(data, index);
  NiAVObject* particleMesh = data->GetParticleMesh(index);
  ASSERT_NE(particleMesh, nullptr);
  // The particle gets a mesh of its own and not the template, so several particles can stand in
  // different places.
  EXPECT_NE(particleMesh, static_cast<NiAVObject*>(mesh));
  EXPECT_EQ(particleMesh->GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(child->m_iInitialized, 1);
  ASSERT_EQ(velocities.size(), 2u);
  EXPECT_EQ(velocities[0], NiPoint3(0.0f, 0.0f, 5.0f));
  EXPECT_EQ(velocities[1], NiPoint3::ZERO);

  // The update ages the meshes without moving them and stamps the particles.
  data->GetPositions()[index] = NiPoint3(9.0f, 9.0f, 9.0f);
  EXPECT_TRUE(modifier->Update(4.0f, data));
  // The particle was moved to (9, 9, 9), but its mesh stays where it started: this modifier does
  // not copy positions to the mesh.
  EXPECT_EQ(particleMesh->GetTranslate(), NiPoint3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(data->GetParticleInfo()[index].m_fLastUpdate, 4.0f);

  // Data of another kind, or a particle without a mesh, is reported and skipped.
  MessageRecorder recorder;
  // The handler in place before is kept and put back below, because the recorder lives on the
  // stack. No assertion that leaves the test early may stand between the two installs.
  IAssertionHandler* previous = GetInstalledAssertionHandler();
  InstallAssertionHandler(&recorder);
  NiPointer<NiParticlesData> plain = new NiParticlesData(1, false, false);
  modifier->Update(5.0f, plain);
  // This particle does not go through InitializeNewParticle, so it has no mesh. The first particle
  // has one, so the second message appears once.
  data->AddParticle();
  modifier->Update(5.0f, data);
  InstallAssertionHandler(previous);
  EXPECT_EQ(recorder.m_kMessages, (std::vector<std::string>{"Modifier should only be updated with NiMeshPSysData",
                                                              "Particles in mesh data should be non-null"}));
}

TEST(QXPSysHavokUpdateModifier, AMeshParticleSceneRoundTripsByteForByteAndClonesItsChild) {
  NiNodePtr root = new NiNode;
  NiPointer<QXStripParticleSystem> trails = new QXStripParticleSystem;
  NiPointer<QXStripPSysData> trailData = new QXStripPSysData(4, true, false);
  trailData->SetStripSettings(10, 0.0f, 0.0f, false);
  trails->SetModelData(trailData);
  // The trails are attached first and the debris second; the checks after loading rely on these
  // positions.
  root->AttachChild(trails);
  NiPointer<NiParticleSystem> debris = new NiParticleSystem;
  debris->SetModelData(new NiMeshPSysData(3, false, false));
  NiPointer<QXPSysHavokUpdateModifier> modifier = new QXPSysHavokUpdateModifier;
  NiNodePtr mesh = new NiNode;
  mesh->SetName("Chunk");
  modifier->AddMesh(mesh);
  NiPointer<NiPSysAgeDeathModifier> child = new NiPSysAgeDeathModifier;
  modifier->SetChildModifier(child);
  debris->AddModifier(modifier);
  root->AttachChild(debris);

  const std::vector<uint8_t> bytes = NiStreamTest::SaveToBytes(root);
  NiStream stream;
  ASSERT_TRUE(NiStreamTest::LoadFromBytes(stream, bytes)) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_NE(NiDynamicCast<QXStripParticleSystem>(loaded->GetAt(0)), nullptr);
  auto* loadedDebris = NiDynamicCast<NiParticleSystem>(loaded->GetAt(1));
  ASSERT_NE(loadedDebris, nullptr);
  EXPECT_NE(NiDynamicCast<NiMeshPSysData>(loadedDebris->GetModelData()), nullptr);
  auto* loadedModifier = NiDynamicCast<QXPSysHavokUpdateModifier>(loadedDebris->GetModifierAt(0));
  ASSERT_NE(loadedModifier, nullptr);
  ASSERT_NE(NiDynamicCast<NiPSysAgeDeathModifier>(loadedModifier->GetChildModifier()), nullptr);
  // The child was handed to the modifier and not added to the system, yet it must point to the
  // loaded system as well.
  EXPECT_EQ(loadedModifier->GetChildModifier()->GetSystemPointer(), loadedDebris);
  EXPECT_EQ(loadedModifier->GetMeshCount(), 1u);
  EXPECT_TRUE(loadedModifier->IsEqual(modifier));
  EXPECT_EQ(NiStreamTest::SaveToBytes(loaded), bytes);

  NiCloningProcess process;
  // The modifier is cloned by itself here, without the system it belongs to.
  NiPointer<QXPSysHavokUpdateModifier> clone = static_cast<QXPSysHavokUpdateModifier*>(modifier->CreateClone(process));
  ASSERT_NE(clone->GetChildModifier(), nullptr);
  // The child is copied too. If both modifiers shared it, IsEqual below would still hold, so the
  // pointers are compared as well.
  EXPECT_NE(clone->GetChildModifier(), static_cast<NiPSysModifier*>(child));
  EXPECT_TRUE(clone->IsEqual(modifier));
  EXPECT_EQ(clone->GetCreationListener(), nullptr);
}
