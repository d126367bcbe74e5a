// The kit's lights and fog property in the model stream: round trips, the
// block layout of NiStreamFormat.md, and blocks cut short.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NiStreamTestSupport.h"
#include "Platform/Gamebryo/NiAmbientLight.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiFogProperty.h"
#include "Platform/Gamebryo/NiMainLibrary.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "Platform/Gamebryo/NiSpotLight.h"
#include "Platform/Gamebryo/NiStream.h"

namespace {

using NiStreamTest::Block;
using NiStreamTest::Bytes;
using NiStreamTest::File;

std::vector<uint8_t> Save(NiObject* root) { return NiStreamTest::SaveToBytes(root); }
bool Load(NiStream& stream, const std::vector<uint8_t>& bytes) { return NiStreamTest::LoadFromBytes(stream, bytes); }

// The NiAVObject fields of a block: no name, no extra data or controller,
// translation (1, 2, 3), identity rotation, scale 1, no properties, no
// collision object.
Bytes SceneObjectFields() {
  Bytes bytes;
  // An absent name is written as all ones and an absent link as -1, while an empty list is just
  // its count of 0.
  bytes.U32(0xFFFFFFFFu).U32(0).I32(-1);
  bytes.U32(0).F32(1).F32(2).F32(3);
  // The indices 0, 4 and 8 are the diagonal of the 3 by 3 matrix written row after row.
  for (int i = 0; i < 9; ++i) bytes.F32(i % 4 == 0 ? 1.0f : 0.0f);
  bytes.F32(1.0f).U32(0).I32(-1);
  return bytes;
}

// NiLight's fields: dimmer 0.5, ambient (0.1 0.2 0.3), diffuse (0.4 0.5 0.6), specular (250 0 0).
Bytes LightFields() {
  Bytes bytes;
  // The specular red of 250 is far above 1, so a reader that clamped colours would be caught.
  bytes.F32(0.5f).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f).F32(0.5f).F32(0.6f).F32(250.0f).F32(0).F32(0);
  return bytes;
}

class NiLightStream : public ::testing::Test {
 protected:
  // gtest makes a new fixture for each TEST_F, so Startup runs again before every test here, in
  // the same process.
  void SetUp() override { NiMainLibrary::Startup(); }
};

}  // namespace

TEST_F(NiLightStream, EveryLightKindAndTheFogSaveAndLoadBackEqual) {
  NiNodePtr root = new NiNode;
  root->SetName("Lights");
  NiPointer<NiPointLight> point = new NiPointLight;
  point->SetDimmer(0.25f);
  point->SetAmbientColor(NiColor(0.1f, 0.2f, 0.3f));
  point->SetDiffuseColor(NiColor(1.0f, 0.5f, 0.25f));
  // Like the 250 in the hand-made block, 512 has to come through the round trip unclamped.
  point->SetSpecularColor(NiColor(512.0f, 0.0f, 0.0f));
  point->SetQuadraticAttenuation(0.75f);
  root->AttachChild(point);
  NiPointer<NiSpotLight> spot = new NiSpotLight;
  spot->SetSpotAngle(30.0f);
  spot->SetSpotExponent(2.0f);
  spot->SetLinearAttenuation(0.5f);
  // The spot light is the second child attached, so the loaded tree is asked for it at index 1.
  root->AttachChild(spot);
  NiPointer<NiDirectionalLight> sun = new NiDirectionalLight;
  sun->SetDiffuseColor(NiColor(1.0f, 1.0f, 0.9f));
  root->AttachChild(sun);
  root->AttachChild(new NiAmbientLight);
  NiPointer<NiFogProperty> fog = new NiFogProperty;
  fog->SetFog(true);
  fog->SetDepth(0.4f);
  fog->SetFogColor(NiColor(0.2f, 0.3f, 0.4f));
  fog->SetFarColor(NiColor(0.5f, 0.6f, 0.7f));
  root->AttachProperty(fog);

  const std::vector<uint8_t> bytes = Save(root);
  NiStream stream;
  ASSERT_TRUE(Load(stream, bytes)) << stream.GetLastErrorMessage();
  // Only the root counts as a top-level object; the lights and the fog are reached through it.
  ASSERT_EQ(stream.GetObjectCount(), 1u);
  auto* loaded = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(root->IsEqual(loaded));
  auto* loadedSpot = NiDynamicCast<NiSpotLight>(loaded->GetAt(1));
  ASSERT_NE(loadedSpot, nullptr);
  // Some fields are read directly as well, so the test does not rest on IsEqual alone, which would
  // miss a field it does not compare.
  EXPECT_EQ(loadedSpot->GetSpotAngle(), 30.0f);
  EXPECT_EQ(loadedSpot->GetLinearAttenuation(), 0.5f);
  // Properties are looked up by their kind and not by position, so this finds the fog whatever
  // else the node may carry.
  auto* loadedFog = NiDynamicCast<NiFogProperty>(loaded->GetProperty(NiProperty::FOG));
  ASSERT_NE(loadedFog, nullptr);
  EXPECT_TRUE(loadedFog->GetFog());
  EXPECT_EQ(loadedFog->GetFarColor(), NiColor(0.5f, 0.6f, 0.7f));
  // Saving what was loaded gives the same bytes.
  EXPECT_EQ(Save(loaded), bytes);
}

TEST_F(NiLightStream, APointLightBlockReadsFieldByFieldInTheDocumentedOrder) {
  Bytes block = SceneObjectFields();
  // The attenuations follow the light's common fields as constant, linear and quadratic. Three
  // different values make a swapped pair show up.
  block.Append(LightFields()).F32(1.0f).F32(0.125f).F32(0.0625f);
  const Bytes file = File({"NiPointLight"}, {Block{0, block}}, {0});
  NiStream stream;
  ASSERT_TRUE(Load(stream, file.Data())) << stream.GetLastErrorMessage();
  auto* light = NiDynamicCast<NiPointLight>(stream.GetObjectAt(0));
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->GetTranslate(), NiPoint3(1, 2, 3));
  // Exact comparison holds because the stream carries the bits of the same float literals without
  // any arithmetic.
  EXPECT_EQ(light->GetDimmer(), 0.5f);
  EXPECT_EQ(light->GetAmbientColor(), NiColor(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(light->GetDiffuseColor(), NiColor(0.4f, 0.5f, 0.6f));
  EXPECT_EQ(light->GetSpecularColor().r, 250.0f);
  EXPECT_EQ(light->GetConstantAttenuation(), 1.0f);
  EXPECT_EQ(light->GetLinearAttenuation(), 0.125f);
  EXPECT_EQ(light->GetQuadraticAttenuation(), 0.0625f);
  // And the light writes the same block back.
  EXPECT_EQ(Save(light), file.Data());
}

TEST_F(NiLightStream, LightAndFogBlocksCutShortAreRefusedNamingTheBlock) {
  struct Case {
    const char* type;
    Bytes block;
  };
  Bytes point = SceneObjectFields();
  // Each block here ends between two fields, never inside one, so the reader finds whole values
  // and runs short only when it asks for the next.
  point.Append(LightFields()).F32(1.0f).F32(0.0f);  // one attenuation missing
  Bytes spot = SceneObjectFields();
  spot.Append(LightFields()).F32(1.0f).F32(0.0f).F32(0.0f).F32(30.0f);  // the exponent missing
  Bytes directional = SceneObjectFields();
  // Four floats cover the dimmer and the ambient colour, which leaves the block without its
  // diffuse and specular colours.
  directional.F32(1.0f).F32(0).F32(0).F32(0);  // colours missing
  Bytes fog;
  // A property has no transform, so its block begins with just the name, extra data and controller
  // instead of the whole of SceneObjectFields.
  fog.U32(0xFFFFFFFFu).U32(0).I32(-1).U16(1).F32(1.0f).F32(0.5f);  // colours missing
  const Case cases[] = {{"NiPointLight", point}, {"NiSpotLight", spot}, {"NiDirectionalLight", directional},
                        {"NiFogProperty", fog}};
  for (const Case& test : cases) {
    const Bytes file = File({test.type}, {Block{0, test.block}}, {0});
    // A new stream for each case keeps the error of one block from passing for that of the next.
    NiStream stream;
    EXPECT_FALSE(Load(stream, file.Data())) << test.type;
    // The code is the same for all four kinds, so only the type name in front of the message tells
    // which block was short.
    EXPECT_EQ(stream.GetLastError(), 7u) << test.type;
    EXPECT_EQ(std::string(stream.GetLastErrorMessage()), std::string(test.type) + ": block data does not match its size.")
        << test.type;
  }
}
