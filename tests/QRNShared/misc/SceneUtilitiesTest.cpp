// The scene utilities' edge cases: planes from points, bounds against
// planes, lines through planes, model fade distances, marker culling,
// scabbards and the sounds of animation text keys.

#include "QRNShared/misc/SceneUtilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/QRN.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/Setting.h"
#include "QXShader/QXFadeNode.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxBoxShape.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

using SceneUtilities::Plane;

TEST(SceneUtilities, PlanesBoundsAndLinesMeetAtTheirEdges) {
  Plane plane;
  // The edges run along x and y, so their cross product points along +z. The constant is the
  // normal dotted with a point of the plane, here 5, so the plane is z = 5.
  SceneUtilities::PlaneFromPoints(plane, NiPoint3(0, 0, 5), NiPoint3(1, 0, 5), NiPoint3(0, 1, 5));
  EXPECT_FLOAT_EQ(plane.m_normal.z, 1.0f);
  EXPECT_FLOAT_EQ(plane.m_constant, 5.0f);
  // Side 1 is the normal's side, 2 the side behind it, and 0 means the bound straddles the plane.
  // With the signed distance z - 5, centre 6 and radius 2 give 1, less than the radius, so 0.
  // Centre 10 and radius 5 give exactly the radius, so a bound that just touches counts as wholly
  // on its side.
  const struct {
    NiPoint3 centre;
    float radius;
    uint32_t side;
  } bounds[] = {
      {{0, 0, 5}, 0.0f, 2},  // on the plane with no radius: the negative test comes first
      {{0, 0, 0}, 4.0f, 2}, {{0, 0, 10}, 5.0f, 1}, {{0, 0, 6}, 2.0f, 0}, {{0, 0, 4}, 1.0f, 2}, {{9, 9, 7}, 1.5f, 1},
  };
  for (const auto& b : bounds) {
    EXPECT_EQ(SceneUtilities::BoundWhichSide(NiBound(b.centre, b.radius), plane), b.side) << b.centre.z << " " << b.radius;
  }
  // An arbitrary value that lets the next check prove a failed intersection leaves the output
  // point untouched.
  NiPoint3 point(7, 7, 7);
  // The third argument is a direction, not a second point. This one has no z part, so the line
  // runs parallel to the plane and never meets it.
  EXPECT_FALSE(SceneUtilities::IntersectLinePlane(point, NiPoint3(0, 0, 0), NiPoint3(1, 1, 0), plane));
  EXPECT_EQ(point, NiPoint3(7, 7, 7));
  // From z = 1 with a step of 2 in z, the plane at 5 is reached at t = 2. The direction has no x
  // or y part, so these stay 1 and 2.
  EXPECT_TRUE(SceneUtilities::IntersectLinePlane(point, NiPoint3(1, 2, 1), NiPoint3(0, 0, 2), plane));
  EXPECT_EQ(point, NiPoint3(1, 2, 5));
  // Points in a line make no plane.
  SceneUtilities::PlaneFromPoints(plane, NiPoint3(0, 0, 0), NiPoint3(1, 1, 1), NiPoint3(2, 2, 2));
  // The cross product of the two edges is zero here. The normal must come out as zero, not as the
  // NaN that dividing by its length would give.
  EXPECT_EQ(plane.m_normal, NiPoint3(0, 0, 0));
}

TEST(SceneUtilities, FadeDistancesFollowTheBoundTheSkyKindAndTheNoLimitFlag) {
  // An ordinary model fades at ten times its bound's radius: 200 gives 2000. A radius of 1e38
  // would give 1e39, beyond the float range, and falls back to no fade, as does a radius of zero.
  // The sky type ignores both the radius and the flag.
  const struct {
    uint32_t type;
    float radius;
    bool noLimit;
    float far;
  } cases[] = {
      {0, 200.0f, false, 2000.0f},
      {0, 200.0f, true, SceneUtilities::kNoFade},
      {0, 0.0f, false, SceneUtilities::kNoFade},
      {0, 1e38f, false, SceneUtilities::kNoFade},  // the product out of range
      {SceneUtilities::kSkyFadeNodeType, 200.0f, false, 150000.0f},
      {SceneUtilities::kSkyFadeNodeType, 200.0f, true, 150000.0f},
  };
  for (const auto& c : cases) {
    NiPointer<QXFadeNode> node = new QXFadeNode;
    node->SetMultType(c.type);
    node->SetWorldBound(NiBound(NiPoint3(0, 0, 0), c.radius));
    SceneUtilities::SetModelFadeDistances(node, c.noLimit);
    EXPECT_FLOAT_EQ(node->GetFarDistance(), c.far) << c.type << " " << c.radius << " " << c.noLimit;
    // The near distance is derived from the far one in every case, so 2000 gives 1200, and the
    // no-fade value is scaled in the same way.
    EXPECT_FLOAT_EQ(node->GetNearDistance(), c.far * 0.6f);
  }
}

// The sky's references fade at the preference of that bare name.
TEST(SceneUtilities, SkyReferencesFadeAtTheirPreference) {
  Setting* distance = INIPrefSettingCollection::GetSingleton()->Find("fSkyCellRefFadeDistance");
  ASSERT_NE(distance, nullptr);
  // The preference must start at its default; the sky cases of the fade distance test depend on
  // the same value.
  EXPECT_FLOAT_EQ(distance->GetFloat(), 150000.0f);
  distance->SetFloat(90000.0f);
  NiPointer<QXFadeNode> node = new QXFadeNode;
  node->SetMultType(SceneUtilities::kSkyFadeNodeType);
  node->SetWorldBound(NiBound(NiPoint3(0, 0, 0), 200.0f));
  SceneUtilities::SetModelFadeDistances(node, false);
  // The preference is shared state, so it is put back before the check, and a failing check can't
  // leave it changed. The node already holds its distance and isn't affected.
  distance->SetFloat(150000.0f);
  EXPECT_FLOAT_EQ(node->GetFarDistance(), 90000.0f);
}

TEST(SceneUtilities, MarkerNodesAreCulledByNameAndScabbardsLeaveThroughFadeNodes) {
  NiPointer<NiNode> root = new NiNode;
  // The marker words stand at the end of longer names, and the second name is all lower case, so
  // the match must ignore case and can't be a test on the start of the name.
  const char* names[] = {"SceneUtilitiesEditorMarkerA", "sceneutilitiesfurnituremarker", "SceneUtilitiesPlain"};
  for (const char* name : names) {
    NiNode* child = new NiNode;
    child->SetName(name);
    root->AttachChild(child);
  }
  SceneUtilities::SetMarkerNodesCulled(root, true);
  EXPECT_TRUE(root->GetAt(0)->GetAppCulled());
  EXPECT_TRUE(root->GetAt(1)->GetAppCulled());
  EXPECT_FALSE(root->GetAt(2)->GetAppCulled());
  SceneUtilities::SetMarkerNodesCulled(root, false);
  EXPECT_FALSE(root->GetAt(0)->GetAppCulled());

  NiPointer<NiNode> weapon = new NiNode;
  // This is a plain NiNode, so its name, not its class, is what presents it as a fade node between
  // the weapon and the scabbard.
  NiNode* fade = new NiNode;
  fade->SetName("FadeNode SceneUtilitiesSword");
  NiNode* scabbard = new NiNode;
  scabbard->SetName("SCB");
  fade->AttachChild(scabbard);
  weapon->AttachChild(fade);
  EXPECT_TRUE(SceneUtilities::RemoveScabbardNode(weapon));
  // The check uses the parent's child count, because the raw scabbard pointer holds no reference
  // and may dangle once the node is detached.
  EXPECT_EQ(fade->GetChildCount(), 0u);
  // With the scabbard gone, a second call finds nothing to remove and says so.
  EXPECT_FALSE(SceneUtilities::RemoveScabbardNode(weapon));
}

namespace {

// RecordLookup notes each editor ID here in the order asked for. The list outlives a single call,
// so it has to be cleared before each run that is checked.
std::vector<std::string> s_looked;
VLTSoundDescriptorForm* RecordLookup(const char* editorID) {
  s_looked.emplace_back(editorID);
  // Answering null means no descriptor is found, so the test observes which names are looked up
  // without needing sound records.
  return nullptr;
}

}  // namespace

TEST(SceneUtilities, SoundTextKeysFireInTheirIntervalAndLeaveTheSharedTextWhole) {
  // The prefix is matched without regard to case. The sound's name ends at a space or a carriage
  // return, so the first key yields only SceneUtilitiesStep. The third key has no prefix and must
  // never be looked up.
  const std::vector<NiControllerSequence::NiTextKey> keys = {
      {1.0f, NiFixedString("Sound: SceneUtilitiesStep extra")},
      {2.0f, NiFixedString("sound: SceneUtilitiesWhole\rnext line")},
      {3.0f, NiFixedString("SceneUtilitiesNoSound")},
  };
  // A current time below the previous one means the sequence wrapped round. Going from 2.5 to 1.0
  // passes the end and then fires the key at 1.0, while going from 2.5 to 0.5 passes only the key
  // at 3.0, which names no sound.
  const struct {
    float previous, current;
    std::vector<std::string> looked;
  } cases[] = {
      {0.5f, 2.0f, {"SceneUtilitiesStep"}},  // the key at the current time waits
      {1.5f, 2.5f, {"SceneUtilitiesWhole"}},
      {2.5f, 1.0f, {"SceneUtilitiesStep"}},  // wrapping: a key at the current time fires
      {2.5f, 0.5f, {}},
      {1.0f, 1.0f, {}},  // no time passed
  };
  for (const auto& c : cases) {
    s_looked.clear();
    SceneUtilities::SequenceTimes times;
    // The state has to be set explicitly: a default SequenceTimes does not count as animating, as
    // the idle case below shows.
    times.m_state = SceneUtilities::kSequenceAnimating;
    times.m_previousTime = c.previous;
    times.m_currentTime = c.current;
    // The result tells whether the sequence has ended, not whether a sound was found. No end
    // condition is enabled here, so it stays false even when keys fire.
    EXPECT_FALSE(SceneUtilities::ProcessSoundTextKeys(times, keys, RecordLookup));
    EXPECT_EQ(s_looked, c.looked) << c.previous << " " << c.current;
  }
  // Equal NiFixedStrings share one buffer, so cutting the name out by writing a terminator into
  // the text would damage it for every other holder.
  EXPECT_STREQ(keys[0].m_kText, "Sound: SceneUtilitiesStep extra");
  EXPECT_STREQ(keys[1].m_kText, "sound: SceneUtilitiesWhole\rnext line");
  // Not animating, or a time unset: nothing is looked at.
  SceneUtilities::SequenceTimes idle;
  // The span from 0 to 5 covers all three keys, so an empty list can only come from the state.
  idle.m_previousTime = 0.0f;
  idle.m_currentTime = 5.0f;
  s_looked.clear();
  SceneUtilities::ProcessSoundTextKeys(idle, keys, RecordLookup);
  EXPECT_TRUE(s_looked.empty());
  // The end condition ends the sequence once its end time is reached.
  SceneUtilities::SequenceTimes ending = idle;
  ending.m_state = SceneUtilities::kSequenceAnimating;
  ending.m_endConditionEnabled = true;
  ending.m_endTime = 5.0f;
  // The current time of 5.0 equals the end time, and reaching it is enough. No keys are passed, so
  // the result depends on the end condition alone.
  EXPECT_TRUE(SceneUtilities::ProcessSoundTextKeys(ending, {}, RecordLookup));
  ending.m_endTime = 5.5f;
  EXPECT_FALSE(SceneUtilities::ProcessSoundTextKeys(ending, {}, RecordLookup));
}

TEST(SceneUtilities, GeometryWithoutAShaderGetsTheDefaultEffectShaderAndOthersKeepTheirs) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* bare = new NiTriShape;
  NiTriShape* shaded = new NiTriShape;
  NiPointer<QXEffectShaderProperty> own = new QXEffectShaderProperty;
  shaded->SetShaderProperty(own);
  // The bare shape is placed one level down, so the walk has to descend to find it.
  NiNode* inner = new NiNode;
  inner->AttachChild(bare);
  root->AttachChild(inner);
  root->AttachChild(shaded);
  SceneUtilities::AddDefaultEffectShaders(root);
  EXPECT_NE(NiDynamicCast<QXEffectShaderProperty>(bare->GetShaderProperty()), nullptr);
  // Comparing pointers shows that the very same property is still attached, not an equal
  // replacement.
  EXPECT_EQ(shaded->GetShaderProperty(), own);
}

TEST(SceneUtilities, WireframeShadersGoOnlyOnGeometryWithoutAShaderAtAnyDepth) {
  NiPointer<NiNode> root = new NiNode;
  NiTriShape* deep = new NiTriShape;
  NiTriShape* shaded = new NiTriShape;
  NiPointer<QXEffectShaderProperty> own = new QXEffectShaderProperty;
  shaded->SetShaderProperty(own);
  NiNode* inner = new NiNode;
  NiNode* innermost = new NiNode;
  // The bare shape sits two nodes below the root, so handling only direct children or
  // grandchildren would miss it.
  innermost->AttachChild(deep);
  inner->AttachChild(innermost);
  root->AttachChild(inner);
  root->AttachChild(shaded);
  SceneUtilities::AddWireframeShaders(root);
  auto* made = NiDynamicCast<QXEffectShaderProperty>(deep->GetShaderProperty());
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->GetFlag(48));
  EXPECT_TRUE(made->GetFlag(31));  // the effect property's own depth flags stay
  EXPECT_EQ(shaded->GetShaderProperty(), own);
  // The pointer check above would not notice a change made to the shape's own property in place;
  // this one does.
  EXPECT_FALSE(own->GetFlag(48));
}

TEST(SceneUtilities, AShaderColourGivesEffectShadersTheirOwnMaterialAndLightingShadersAPaletteIndex) {
  // Shared materials live in the material cache (started here when no one has).
  struct CacheGuard {
    // The member is initialised before the constructor body runs, so it records whether the cache
    // was missing beforehand. The destructor then shuts down only a cache that this guard started.
    const bool own = QXShaderMaterialCache::GetSingletonOrNull() == nullptr;
    CacheGuard() {
      if (own) QXShaderMaterialCache::Startup();
    }
    ~CacheGuard() {
      if (own) QXShaderMaterialCache::Shutdown();
    }
  } cache;
  {
    // The guard is declared outside this block, so the scene and its properties are released
    // before the cache they use may be shut down.
    NiPointer<NiNode> root = new NiNode;
    NiPointer<QXEffectShaderProperty> first = new QXEffectShaderProperty;
    NiPointer<QXEffectShaderProperty> second = new QXEffectShaderProperty;
    NiPointer<QXLightingShaderProperty> lit = new QXLightingShaderProperty;
    for (QXShaderProperty* property : {static_cast<QXShaderProperty*>(first), static_cast<QXShaderProperty*>(second),
                                       static_cast<QXShaderProperty*>(lit)}) {
      NiTriShape* shape = new NiTriShape;
      shape->SetShaderProperty(property);
      root->AttachChild(shape);
    }
    // The two effect properties share one material.
    QXEffectShaderMaterial material;
    // An unusual value keeps this material apart from the default and from the colour set later,
    // so any write to it would show.
    material.m_afBaseColor[1] = 0.125f;
    first->SetMaterial(&material);
    second->SetMaterial(&material);
    const QXEffectShaderMaterial* shared = first->GetEffectMaterial();
    ASSERT_NE(shared, nullptr);
    // Equal contents give both properties the same material. Without this sharing the later split
    // into two materials would prove nothing.
    ASSERT_EQ(shared, second->GetEffectMaterial());
    const float glow[3] = {0.25f, 0.5f, 0.75f};
    SceneUtilities::SetShaderColor(root, glow);
    // Each effect property has a material of its own in the colour.
    EXPECT_NE(first->GetEffectMaterial(), second->GetEffectMaterial());
    for (QXEffectShaderProperty* property : {static_cast<QXEffectShaderProperty*>(first),
                                             static_cast<QXEffectShaderProperty*>(second)}) {
      // The pointer is only compared, never followed, because both properties have moved on and
      // may have released the material.
      ASSERT_NE(property->GetEffectMaterial(), shared);
      for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(property->GetEffectMaterial()->m_afBaseColor[i], glow[i]);
    }
    EXPECT_FLOAT_EQ(material.m_afBaseColor[1], 0.125f);
    // A lighting shader stores a palette index instead of a colour, so the colour has to be read
    // back through GetDebugColor.
    const uint16_t index = lit->m_usDebugColorIndex;
    // This is an ASSERT because the index is used for a palette lookup next, and the no-colour
    // value is not an entry to look up.
    ASSERT_NE(index, QXLightingShaderProperty::kNoDebugColor);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(QXLightingShaderProperty::GetDebugColor(index)[i], glow[i]);
    // The same colour again finds its palette entry; white resets.
    SceneUtilities::SetShaderColor(root, glow);
    // An unchanged index shows that setting a colour repeatedly reuses its entry and doesn't use
    // up the palette.
    EXPECT_EQ(lit->m_usDebugColorIndex, index);
    SceneUtilities::ResetShaderColor(root);
    EXPECT_NE(lit->m_usDebugColorIndex, index);
    EXPECT_FLOAT_EQ(first->GetEffectMaterial()->m_afBaseColor[0], 1.0f);
  }
}

TEST(SceneUtilities, TexturePixelsAreSavedWithAZeroFourthByteAndASmallerSourceIsRefused) {
  TemporaryWorkingFolder folder;
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  // A NULLREF device renders nothing but still creates resources, which is enough for a test that
  // only saves pixels.
  CreateTestDevice(D3DDEVTYPE_NULLREF, &direct3D, &device);
  ASSERT_NE(device, nullptr);
  // Preloading is a global switch. It is remembered here and restored right after the texture is
  // created, before the assertion that could leave the test early.
  const bool preloading = NiSourceTexture::GetUsePreloading();
  NiSourceTexture::SetUsePreloading(false);
  NiPointer<NiPixelData> pixels = new NiPixelData(4, 4, D3DFMT_A8R8G8B8);
  for (uint32_t i = 0; i < 16; ++i) {
    // Each channel starts at its own base, so swapped channels or shifted texels would show. The
    // highest value is 215, so no byte overflows. The fourth byte is non-zero, so the zero in the
    // file must come from the save.
    const uint8_t texel[4] = {uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 + i), 0xEE};
    std::memcpy(pixels->GetPixels(0) + 4 * i, texel, 4);
  }
  NiPointer<NiSourceTexture> source =
      NiSourceTexture::CreateFromPixelData(pixels, "SceneUtilitiesSavedTexels.dds", NiTexture::GetDefaultFormatPrefs());
  NiSourceTexture::SetUsePreloading(preloading);
  ASSERT_NE(source, nullptr);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  const std::string path = (folder.GetPath() / "texels.dds").string();
  ASSERT_TRUE(SceneUtilities::SaveTexturePixels(source, 4, texture, path.c_str()));
  // Binary mode is needed because text mode on Windows would translate line-end bytes and change
  // the size.
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // A DDS file starts with a 4-byte magic and a 124-byte header, together 128 bytes. The 4 by 4
  // texels of 4 bytes each add 64.
  ASSERT_EQ(bytes.size(), 128u + 64u);
  for (uint32_t i = 0; i < 16; ++i) {
    const uint8_t expected[4] = {uint8_t(10 + i), uint8_t(100 + i), uint8_t(200 + i), 0};
    EXPECT_EQ(std::memcmp(bytes.data() + 128 + 4 * i, expected, 4), 0) << i;
  }
  // Five by five would read past the source: refused, nothing written.
  const std::string refused = (folder.GetPath() / "refused.dds").string();
  // A side of 5 would need 5 * 5 * 4 = 100 bytes, but the source holds only 64.
  EXPECT_FALSE(SceneUtilities::SaveTexturePixels(source, 5, texture, refused.c_str()));
  EXPECT_FALSE(std::filesystem::exists(refused));
  EXPECT_FALSE(SceneUtilities::SaveTexturePixels(nullptr, 4, texture, refused.c_str()));
  texture->Release();
  device->Release();
  direct3D->Release();
}

TEST(SceneUtilities, ANameIsFormattedIntoAtMost259Characters) {
  NiPointer<NiNode> node = new NiNode;
  SceneUtilities::SetObjectNameFormatted(node, "SceneUtilities%s%d", "Node", 7);
  EXPECT_STREQ(node->GetName(), "SceneUtilitiesNode7");
  // The 400 characters exceed the limit by 141. The name must be cut to 259 and still be
  // terminated, or strlen would run on.
  const std::string longName(400, 'q');
  SceneUtilities::SetObjectNameFormatted(node, "%s", longName.c_str());
  EXPECT_EQ(std::strlen(node->GetName()), 259u);
  uint32_t record[3] = {1, 2, 3};
  SceneUtilities::BoxRecordInit(record);
  // The initialisation clears the third value and leaves the first as it was.
  EXPECT_EQ(record[2], 0u);
  EXPECT_EQ(record[0], 1u);
}

TEST(SceneUtilities, ABodyInAWorldLeadsToItsNodeAndOneOfNoNodeOrNoBodyToNothing) {
  // The physics system is brought up before the first shape or body is made.
  phxWorld::InitPhysics();
  NiPointer<NiNode> root = new NiNode();
  NiPointer<NiNode> bone = new NiNode();
  // The body goes on a child, so the lookup has to return the node that carries the collision
  // object and not the scene root.
  root->AttachChild(bone);
  NiPointer<phxBoxShape> shape = new phxBoxShape({0.5f, 0.5f, 0.5f, 0.0f}, 0.0f);
  hkpRigidBodyCinfo info;
  info.m_shape = shape->GetShape();
  info.m_motionType = hkpMotionType::MOTION_FIXED;
  NiPointer<phxRigidBody> body = new phxRigidBody(info);
  body->SetShapeWrapper(shape);
  NiPointer<phxCollisionObject> collision = new phxCollisionObject(body);
  bone->SetCollisionObject(collision);
  EXPECT_EQ(SceneUtilities::GetCollidableObject(nullptr), nullptr);
  NiPointer<phxWorld> world = new phxWorld(hkpWorldCinfo());
  // The lookup by raw body is expected to find the node only while the collision object is in a
  // world, so the object is added first and removed again afterwards.
  world->AddObject(collision);
  EXPECT_EQ(SceneUtilities::GetCollidableObject(body->GetBody()), static_cast<NiAVObject*>(bone));
  world->RemoveObject(collision);
  // Out of the world the body has no scene object, and with no loaded
  // cell there is no land to stand for it.
  if (QRN::GetSingletonOrNull() == nullptr) EXPECT_EQ(SceneUtilities::GetCollidableObject(body->GetBody()), nullptr);
}
