// The light form (LIGH): its defaults and factory, the DATA block's load
// rules, records saved back byte for byte in both byte orders, the save of a
// light that is not carried, the point light's attenuation from the
// settings, the scene light of a reference, flicker and pulse on a given
// clock, the radius display and the marker model of a light without one.

#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointLight.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QXCore/QXSineTable.h"
#include "QXMain/INISettingCollection.h"
#include "QXShader/QXLight.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

using world_record_test::Bits;

// The 48 bytes of DATA: the block's ten words, value and weight, in the builder's byte order.
std::string LightData(FixtureBuilder& b, int32_t time, uint32_t radius, uint32_t colour, uint32_t flags,
                      float falloff, float fov, float nearClip, float frequency, float intensity, float movement,
                      uint32_t value, float weight) {
  // The first ten words are the 40-byte light block; value and weight bring it to 48. The floats
  // go in as bit patterns so that U32 orders their bytes like the rest, and a time of -1 becomes
  // 0xFFFFFFFF.
  return b.Sub()
      .U32(uint32_t(time))
      .U32(radius)
      .U32(colour)
      .U32(flags)
      .U32(Bits(falloff))
      .U32(Bits(fov))
      .U32(Bits(nearClip))
      .U32(Bits(frequency))
      .U32(Bits(intensity))
      .U32(Bits(movement))
      .U32(value)
      .U32(Bits(weight))
      .Get();
}

// Six 16-bit numbers, the low corner and then the high one. 0xFFF0 is -16 as a signed value, so
// the box runs from (-16, -16, 0) to (16, 16, 32).
std::string Bounds(FixtureBuilder& b) { return b.Sub().Chunk("OBND", b.Sub().U16(0xFFF0).U16(0xFFF0).U16(0).U16(16).U16(16).U16(32).Get()).Get(); }

// Find may give null. AttenuationSettingsScope allows for that, while the attenuation test uses
// the result at once and so needs the settings registered.
Setting* AttenuationSetting(const char* name) { return INISettingCollection::GetSingleton()->Find(name); }

// Sets the attenuation settings for one case and puts them back afterwards.
class AttenuationSettingsScope {
 public:
  // A missing setting is saved as 0, which keeps m_saved in step with kNames; the destructor pairs
  // the two by index.
  AttenuationSettingsScope() {
    for (const char* name : kNames) {
      Setting* setting = AttenuationSetting(name);
      m_saved.push_back(setting != nullptr ? setting->GetUnsigned() : 0u);
    }
  }
  ~AttenuationSettingsScope() {
    for (size_t i = 0; i < std::size(kNames); ++i) {
      if (Setting* setting = AttenuationSetting(kNames[i])) setting->SetUnsigned(m_saved[i]);
    }
    // The attenuation mode is worked out from the settings by this call, so restoring the values
    // alone would leave the last case's mode in force.
    SetUpLightAttenuation();
  }

 private:
  // A setting that a case changes has to be listed here, or its value carries over into later
  // cases and tests. All of them, flags and floats included, pass through the unsigned accessors.
  static constexpr const char* kNames[] = {
      "bUseConstant:bLightAttenuation",   "bUseLinear:bLightAttenuation",         "bUseQuadratic:bLightAttenuation",
      "uLinearMethod:bLightAttenuation",  "uQuadraticMethod:bLightAttenuation",   "fLinearValue:bLightAttenuation",
      "fQuadraticValue:bLightAttenuation", "fConstantValue:bLightAttenuation",    "bOutQuadInLin:bLightAttenuation",
      "fLinearRadiusMult:bLightAttenuation", "fQuadraticRadiusMult:bLightAttenuation"};
  std::vector<uint32_t> m_saved;
};

// A reference of light with a node 3D of its own.
struct PlacedLight {
  // The form must be declared before this object and so outlive it, because the reference points
  // to it. The ID 0x8A0 shows up in the zero radius warning as (8A0).
  explicit PlacedLight(QRNObjectLIGH& light) {
    reference.SetFormID(0x8A0, false);
    reference.SetBaseObject(&light);
    reference.Store3D(new NiNode());
  }
  ~PlacedLight() {
    // The light is released while the 3D it hangs in is still there; only then is the 3D dropped.
    reference.ReleaseLight();
    reference.Set3D(nullptr, false);
  }
  // Needs the 3D stored by the constructor; after Set3D(nullptr) there is no node to ask.
  NiNode* Root() const { return reference.Get3D()->IsNode(); }
  QRNObjectREFR reference;
};

}  // namespace

TEST(LightForm, ANewLightHoldsTheDefaultsAndItsFactoryListsItInCategorySixGroupThree) {
  QRNObjectLIGH light;
  EXPECT_EQ(light.GetFormType(), kFormTypeLIGH);
  EXPECT_EQ(light.GetTime(), 0);
  EXPECT_EQ(light.GetRadius(), 0u);
  EXPECT_EQ(light.GetLightFlagWord(), 0u);
  EXPECT_EQ(light.GetFOV(), 90.0f);
  EXPECT_EQ(light.GetNearClip(), 0.001f);
  // A new light has a falloff of 0. The 1 that replaces a stored 0 comes from loading DATA.
  EXPECT_EQ(light.GetFalloffExponent(), 0.0f);
  EXPECT_EQ(light.GetFade(), 1.0f);
  EXPECT_EQ(light.GetSound(), nullptr);
  EXPECT_STREQ(light.GetEffectName(), "None");
  EXPECT_STREQ(light.GetLightTypeName(), "Omnidirectional");
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeLIGH);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 6u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 3u);
  // The factory hands over a new object, which the pointer deletes.
  std::unique_ptr<QRNForm> made(factory->Create());
  EXPECT_NE(dynamic_cast<QRNObjectLIGH*>(made.get()), nullptr);
}

TEST(LightForm, TheEffectAndTypeNamesFollowTheFlagsInTheirOrder) {
  struct Case {
    uint32_t flags;
    const char* effect;
    const char* type;
  };
  // The first two rows set two effects at once, and the earlier one in the order Flicker, Flicker
  // Slow, Pulse, Pulse Slow gives the name. The effect and the shadow type are named
  // independently, so 0x80 with 0x400 is a pulsing spotlight.
  const Case cases[] = {
      {0x8 | 0x80, "Flicker", "Omnidirectional"},          {0x40 | 0x100, "Flicker Slow", "Omnidirectional"},
      {0x80 | 0x400, "Pulse", "Shadow Spotlight"},         {0x100 | 0x800, "Pulse Slow", "Shadow Hemisphere"},
      {0x1000, "None", "Shadow Omnidirectional"},
  };
  for (const Case& c : cases) {
    QRNObjectLIGH light;
    light.SetLightFlagWord(c.flags);
    EXPECT_STREQ(light.GetEffectName(), c.effect) << c.flags;
    EXPECT_STREQ(light.GetLightTypeName(), c.type) << c.flags;
  }
}

TEST(LightForm, LoadSetsZeroFieldOfViewAndFalloffAndBoundsTheFrequencyOnlyWithDATA) {
  struct Case {
    const char* name;
    bool data;
    float fov, falloff, frequency;
    float loadedFov, loadedFalloff, loadedFrequency;
  };
  // The six floats are the stored field of view, falloff and frequency, then the same three after
  // loading. With DATA, a zero field of view becomes 90, a zero falloff becomes 1, and the
  // frequency is held between 0 and 1, so 2 loads as 1 and -1 as 0. Without DATA the field of view
  // is 0 and not the 90 of a new light.
  const Case cases[] = {
      {"no DATA", false, 0, 0, 0, 0.0f, 0.0f, 0.0f},
      {"stored zeros", true, 0, 0, 0, 90.0f, 1.0f, 0.0f},
      {"own values", true, 45.0f, 3.0f, 0.25f, 45.0f, 3.0f, 0.25f},
      {"frequency 2 (period 0.5 s)", true, 60.0f, 2.0f, 2.0f, 60.0f, 2.0f, 1.0f},
      {"frequency -1", true, 60.0f, 2.0f, -1.0f, 60.0f, 2.0f, 0.0f},
  };
  for (bool big : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (big ? " big" : " little"));
      FixtureBuilder b(big);
      std::string chunks = b.Text("EDID", "Lamp");
      // The first row leaves the chunk out altogether, which is not the same as a chunk of zeros.
      if (c.data) {
        chunks += b.Sub()
                      .Chunk("DATA", LightData(b, 5, 300, 0x00112233, 0x8, c.falloff, c.fov, 0.5f, c.frequency, 0.2f,
                                               0.1f, 12, 2.5f))
                      .Get();
      }
      QRNObjectLIGH light;
      ASSERT_TRUE(world_record_test::LoadOneRecord("LIGH", chunks, light, big));
      EXPECT_EQ(light.GetFOV(), c.loadedFov);
      EXPECT_EQ(light.GetFalloffExponent(), c.loadedFalloff);
      EXPECT_EQ(light.GetFlickerFrequency(), c.loadedFrequency);
      if (c.data) {
        EXPECT_EQ(light.GetRadius(), 300u);
        // The colour word 0x00112233 holds its first component in the low byte, so index 0 is 0x33
        // and index 2 is 0x11. Both byte orders must give the same result.
        EXPECT_EQ(light.GetColor()[0], 0x33);
        EXPECT_EQ(light.GetColor()[2], 0x11);
        EXPECT_EQ(light.GetLightFlagWord(), 0x8u);
        EXPECT_EQ(light.GetValue(), 12);
        EXPECT_EQ(light.GetWeight(), 2.5f);
      }
    }
  }
}

TEST(LightForm, CarriedLightsSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // The chunks stand in the order the form saves them, since the result is compared as one
    // string. The lengths count the literal's terminating zero: "Torch" is stored as 6 bytes. No
    // form 0x1234 is made here, so the ID in SNAM has to come back just as it was read.
    const std::string chunks =
        b.Text("EDID", "Torch") + Bounds(b) +
        b.Sub()
            .Chunk("MODL", std::string("Lights\\Torch.nif", 17))
            .Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get())
            .Chunk("FULL", std::string("Torch", 6))
            .Chunk("ICON", std::string("Icons\\Torch.dds", 16))
            .Chunk("MICO", std::string("Icons\\TorchSmall.dds", 21))
            .Chunk("DATA", LightData(b, 240, 256, 0x00204080, 0x2 | 0x4 | 0x20 | 0x40 | 0x2000, 2.0f, 75.0f, 4.0f,
                                     0.5f, 0.3f, 2.0f, 9, 1.5f))
            .Chunk("FNAM", b.Sub().U32(Bits(0.75f)).Get())
            .Chunk("SNAM", b.Sub().U32(0x1234).Get())
            .Get();
    QRNObjectLIGH light;
    ASSERT_TRUE(world_record_test::LoadOneRecord("LIGH", chunks, light, big));
    EXPECT_STREQ(light.GetFullName(), "Torch");
    // This flag word lets the time, the names, the icons and the 0x20 flag through to the saved
    // record; the light of the next test loses its time, name and flag.
    EXPECT_EQ(light.GetTime(), 240);
    EXPECT_EQ(light.GetFade(), 0.75f);
    EXPECT_EQ(world_record_test::SavedSubRecords(light, big), chunks);
  }
}

TEST(LightForm, ALightNotCarriedSavesNoNamesTimeMinusOneAndNoOffFlagWhileMemoryKeepsThem) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    QRNObjectLIGH light;
    light.SetEditorID("Lantern");
    light.SetFullName("Lantern");
    light.SetTime(30);
    light.SetRadius(512);
    // Of these three flags, 0x8 alone reaches the saved record. The 0x20 flag needs a carried
    // light, and the radius display flag is left out of the file too.
    light.SetLightFlagWord(0x20 | 0x8 | QRNObjectLIGH::kFlagShowRadius);
    const std::string saved = world_record_test::SavedSubRecords(light, big);
    // There is no FULL although the light has a name, and the time of 30 is written as -1. The
    // near clip of 0.001, the field of view of 90 and the FNAM of 1.0 are a new light's defaults.
    const std::string expected =
        b.Text("EDID", "Lantern") + b.Sub().Chunk("OBND", std::string(12, '\0')).Get() +
        b.Sub()
            .Chunk("DATA", LightData(b, -1, 512, 0, 0x8, 0.0f, 90.0f, 0.001f, 0.0f, 0.0f, 0.0f, 0, 0.0f))
            .Chunk("FNAM", b.Sub().U32(Bits(1.0f)).Get())
            .Get();
    EXPECT_EQ(saved, expected);
    // The form itself is unchanged: the dialog and the next save see its own values.
    EXPECT_EQ(light.GetTime(), 30);
    // The save must leave the form as it was, so values changed for writing cannot be stored in it
    // for good.
    EXPECT_EQ(light.GetLightFlagWord(), 0x20u | 0x8u | QRNObjectLIGH::kFlagShowRadius);
  }
}

TEST(LightForm, ALightWithoutDATAKeepsItsZerosAndSavesThemInADATAOfItsOwn) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    std::string saved;
    {
      // Ends with the inner block, so the second light is loaded from the saved bytes alone.
      QRNObjectLIGH bare;
      ASSERT_TRUE(world_record_test::LoadOneRecord("LIGH", b.Text("EDID", "Bare"), bare, big));
      ASSERT_EQ(bare.GetFOV(), 0.0f);
      saved = world_record_test::SavedSubRecords(bare, big);
    }
    // The field of view is the 0 left by loading without DATA, while the near clip and the fade
    // keep their defaults. FNAM is written even though the record had none.
    const std::string expected =
        b.Text("EDID", "Bare") + b.Sub().Chunk("OBND", std::string(12, '\0')).Get() +
        b.Sub()
            .Chunk("DATA", LightData(b, -1, 0, 0, 0, 0.0f, 0.0f, 0.001f, 0.0f, 0.0f, 0.0f, 0, 0.0f))
            .Chunk("FNAM", b.Sub().U32(Bits(1.0f)).Get())
            .Get();
    EXPECT_EQ(saved, expected);
    // Read back, the saved zeros follow the DATA rules.
    QRNObjectLIGH again;
    // The first save added a DATA, so its zeros are now stored values and become 90 and 1. Loading
    // and saving such a light twice therefore does not give the same record as doing it once.
    ASSERT_TRUE(world_record_test::LoadOneRecord("LIGH", saved, again, big));
    EXPECT_EQ(again.GetFOV(), 90.0f);
    EXPECT_EQ(again.GetFalloffExponent(), 1.0f);
  }
}

TEST(LightForm, AShortDATAIsReportedAndOnlyItsWholeWordsAreRead) {
  ReportCapture capture;
  FixtureBuilder b(false);
  QRNObjectLIGH light;
  // Ten bytes: the whole words 7 and 128, then half of the colour word. That half is dropped, so
  // the 5 does not appear in the colour.
  const std::string chunks = b.Text("EDID", "Stub") + b.Sub().Chunk("DATA", b.Sub().U32(7).U32(128).U16(5).Get()).Get();
  // A short DATA is reported but does not make the load fail.
  ASSERT_TRUE(world_record_test::LoadOneRecord("LIGH", chunks, light));
  EXPECT_EQ(light.GetTime(), 7);
  EXPECT_EQ(light.GetRadius(), 128u);
  EXPECT_EQ(light.GetColor()[0], 0);
  // The report measures against the ten words of the light block, not against the 48 bytes that
  // include value and weight.
  EXPECT_EQ(capture.Count("DATA of 10 bytes is shorter than its 40-byte light block."), 1);
}

TEST(LightForm, CopiesAreEqualAndOneDifferentWordOfTheBlockMakesThemDiffer) {
  QRNObjectLIGH light, copy, other;
  light.SetRadius(300);
  light.SetColor(255, 10, 0);
  light.SetLightFlagWord(0x80);
  light.SetFade(0.5f);
  copy.CopyForm(&light);
  EXPECT_FALSE(copy.IsDifferentForm(&light));
  EXPECT_EQ(copy.GetColor()[0], 255);
  other.CopyForm(&light);
  // The near clip is the one field changed after copying, so the difference can come from nowhere
  // else.
  other.SetNearClip(2.0f);
  EXPECT_TRUE(other.IsDifferentForm(&light));
  // A form of another class counts as different, without its fields being compared.
  QRNObjectREFR notALight;
  EXPECT_TRUE(light.IsDifferentForm(&notALight));
}

// Each case writes the settings, recomputes the mode, creates a world to say whether the cell is
// an interior, and sets the terms of a new point light. With base values of 3 (linear) and 16
// (quadratic), method 0 gives the value itself, method 1 divides it by the radius and method 2 by
// the radius squared.
TEST(LightAttenuation, TheTermsFollowTheMethodsTheCellKindAndTheRadiusMultipliers) {
  struct Case {
    const char* name;
    bool constant, linear, quadratic;
    uint32_t linearMethod, quadraticMethod;
    bool outQuadInLin, interior;
    float linearMult;
    int32_t radius;
    float expected[3];
  };
  // With radius 100 and multiplier 2, linear method 2 gives 3 / 200^2 = 3 / 40000. A chosen term
  // becomes 0.01 at radius 0, where there is nothing to divide by. Methods 7 and 9 fall back to 1
  // for linear and 2 for quadratic: 3 / 100 = 0.03 and 16 / 100^2 = 0.0016. With bOutQuadInLin, an
  // interior adds the linear term and an exterior the quadratic one to whatever is chosen.
  const Case cases[] = {
      {"defaults: quadratic 16 / r^2", false, false, true, 1, 2, false, false, 1.0f, 256, {0, 0, 16.0f / 65536.0f}},
      {"none chosen is quadratic", false, false, false, 1, 2, false, false, 1.0f, 256, {0, 0, 16.0f / 65536.0f}},
      {"all three, methods 1 and 1", true, true, true, 1, 1, false, false, 1.0f, 200, {0.5f, 3.0f / 200, 16.0f / 200}},
      {"linear method 0, quadratic 0", false, true, true, 0, 0, false, false, 1.0f, 200, {0, 3.0f, 16.0f}},
      {"linear method 2, multiplier 2", false, true, false, 2, 2, false, false, 2.0f, 100, {0, 3.0f / 40000, 0}},
      {"linear at radius 0", false, true, false, 1, 2, false, false, 1.0f, 0, {0, 0.01f, 0}},
      {"quadratic at radius 0", false, false, true, 1, 2, false, false, 1.0f, 0, {0, 0, 0.01f}},
      {"bOutQuadInLin inside: linear too", false, false, true, 1, 2, true, true, 1.0f, 100, {0, 0.03f, 0.0016f}},
      {"bOutQuadInLin outside: quadratic", false, true, false, 1, 2, true, false, 1.0f, 100, {0, 0.03f, 0.0016f}},
      {"bOutQuadInLin outside, no linear", false, false, false, 1, 2, true, false, 1.0f, 100, {0, 0, 0.0016f}},
      {"multiplier 0 becomes 1", false, true, false, 1, 2, false, false, 0.0f, 100, {0, 0.03f, 0}},
      {"methods out of range", false, true, true, 7, 9, false, false, 1.0f, 100, {0, 0.03f, 0.0016f}},
  };
  QRNObjectCELL hall;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made inside the loop, so each case starts from the stored settings and not from those of the
    // case before.
    AttenuationSettingsScope scope;
    AttenuationSetting("bUseConstant:bLightAttenuation")->SetBool(c.constant);
    AttenuationSetting("bUseLinear:bLightAttenuation")->SetBool(c.linear);
    AttenuationSetting("bUseQuadratic:bLightAttenuation")->SetBool(c.quadratic);
    AttenuationSetting("uLinearMethod:bLightAttenuation")->SetUnsigned(c.linearMethod);
    AttenuationSetting("uQuadraticMethod:bLightAttenuation")->SetUnsigned(c.quadraticMethod);
    // Set for every case, yet it shows up as 0.5 only where the constant term is chosen; elsewhere
    // the term is 0.
    AttenuationSetting("fConstantValue:bLightAttenuation")->SetFloat(0.5f);
    AttenuationSetting("bOutQuadInLin:bLightAttenuation")->SetBool(c.outQuadInLin);
    AttenuationSetting("fLinearRadiusMult:bLightAttenuation")->SetFloat(c.linearMult);
    // Must follow the settings above, as their changes take effect through this call.
    SetUpLightAttenuation();
    QRN::Create();
    QRN* world = QRN::GetSingletonOrNull();
    ASSERT_NE(world, nullptr);
    // An interior is recognised by the world having a current interior cell, so null stands for
    // outside.
    world->SetCurrentInteriorCell(c.interior ? &hall : nullptr);
    NiPointer<NiPointLight> light = new NiPointLight();
    SetLightAttenuation(light, c.radius);
    // The world lets go of the cell before it is destroyed, since the cell is a local of the test
    // and serves later cases.
    world->SetCurrentInteriorCell(nullptr);
    QRN::Destroy();
    EXPECT_FLOAT_EQ(light->GetConstantAttenuation(), c.expected[0]);
    EXPECT_FLOAT_EQ(light->GetLinearAttenuation(), c.expected[1]);
    EXPECT_FLOAT_EQ(light->GetQuadraticAttenuation(), c.expected[2]);
  }
  // Read after the loop, when the last scope has put the settings back and recomputed the mode.
  EXPECT_EQ(GetLightAttenuationMode(), 4u);  // the defaults again
}

TEST(LightSceneLight, AReferencesLightIsAPointLightUnderAttachLightWithTheFormsColourRadiusAndFade) {
  // The main scene node must exist before the light is made, as the light is looked up in it
  // below.
  ShadowSceneNode::CreateMain();
  QRNObjectLIGH light;
  light.SetEditorID("Brazier");
  light.SetRadius(256);
  light.SetColor(255, 51, 0);
  light.SetFade(0.5f);
  light.SetLightFlagWord(QRNObjectLIGH::kFlagPortalStrict);
  PlacedLight placed(light);
  NiPointer<NiNode> attach = new NiNode();
  attach->SetName("AttachLight");
  placed.Root()->AttachChild(attach, true);
  // Set before the light is built, because the landscape choice is read from the reference at that
  // point.
  placed.reference.SetFlags(placed.reference.GetFlags() | 0x20000);
  NiLight* built = light.CreateLight(&placed.reference, placed.Root(), false, false);
  ASSERT_NE(built, nullptr);
  EXPECT_STREQ(built->GetName().c_str(), "Brazier PtLight");
  EXPECT_EQ(built->GetParent(), attach);
  EXPECT_EQ(placed.reference.GetLight(), built);
  EXPECT_FLOAT_EQ(built->GetDiffuseColor().r, 1.0f);
  // 51 / 255 = 0.2: the byte colour is scaled to the range 0 to 1.
  EXPECT_FLOAT_EQ(built->GetDiffuseColor().g, 0.2f);
  // The specular colour is used to carry the radius, so its blue is 256 and has nothing to do with
  // the light's own blue of 0.
  EXPECT_FLOAT_EQ(built->GetSpecularColor().b, 256.0f);
  EXPECT_FLOAT_EQ(built->GetDimmer(), 0.5f);
  EXPECT_FLOAT_EQ(dynamic_cast<NiPointLight*>(built)->GetQuadraticAttenuation(), 16.0f / 65536.0f);
  // Building the light sets the dynamic flag on the form, which was given kFlagPortalStrict alone.
  EXPECT_NE(light.GetLightFlagWord() & QRNObjectLIGH::kFlagDynamic, 0u);
  // Without this update FindLight would look before the new light is in the scene's list.
  ShadowSceneNode::Get(0)->UpdateLighting(nullptr);  // the queued addition is taken in
  QXLight* scene = ShadowSceneNode::Get(0)->FindLight(built);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(scene->IsPortalStrict());
  EXPECT_FALSE(scene->GetLightsLandscape());  // reference flag 0x20000
  EXPECT_TRUE(scene->GetLightsWater());
  EXPECT_FALSE(scene->IsShadowLight());
  // A reference that has its light gets no second one.
  EXPECT_EQ(light.CreateLight(&placed.reference, placed.Root(), false, false), nullptr);
  // Released while the scene node still exists, since the light is registered there.
  placed.reference.ReleaseLight();
  ShadowSceneNode::DestroyMain();
}

// The radius is never set, so it keeps the default of 0.
TEST(LightSceneLight, ANegativeLightIsDarkAndARadiusOfZeroBecomesATenthWithAWarningEachTime) {
  ReportCapture capture;
  QRNObjectLIGH light;
  light.SetEditorID("Shade");
  light.SetColor(200, 100, 50);
  light.SetLightFlagWord(QRNObjectLIGH::kFlagNegative);
  PlacedLight placed(light);
  // The second pass shows that the correction to 0.1 is not stored in the form: the radius is
  // still 0 and the warning comes again. It also makes sure that a rebuild does not leave the old
  // light behind.
  for (int build = 1; build <= 2; ++build) {
    NiLight* built = QRNObjectLIGH::RebuildReferenceLight(&placed.reference);
    ASSERT_NE(built, nullptr);
    EXPECT_LE(built->GetDiffuseColor().r, 0.0f);
    EXPECT_LE(built->GetDiffuseColor().g, 0.0f);
    EXPECT_LE(built->GetDiffuseColor().b, 0.0f);
    // The specular colour carries the radius, here the forced 0.1.
    EXPECT_FLOAT_EQ(built->GetSpecularColor().r, 0.1f);
    EXPECT_EQ(capture.Count("Light Shade (8A0) has radius less than or equal to zero, forcing to 0.1"), build);
    // The rebuilt light replaces the old one in the 3D.
    EXPECT_EQ(placed.Root()->GetArrayCount(), 1u);
  }
}

// A flickering light keeps its three phases in the point light's attenuation fields, so those
// fields change every frame and no longer hold what SetLightAttenuation stores.
TEST(LightAnimation, FlickerAdvancesItsPhasesFromTheAttenuationFieldsByTheFrameTimeAndTheRandomSource) {
  QRNObjectLIGH light;
  light.SetLightFlagWord(QRNObjectLIGH::kFlagFlicker);
  light.SetFlickerFrequency(0.5f);
  light.SetFlickerIntensityAmplitude(0.4f);
  light.SetFlickerMovementAmplitude(8.0f);
  light.SetFade(2.0f);
  NiPointer<NiPointLight> point = new NiPointLight();
  // Starting phases chosen by the test; the update reads them, advances them and writes them back.
  point->SetConstantAttenuation(1.0f);
  point->SetLinearAttenuation(6.0f);
  point->SetQuadraticAttenuation(0.0f);
  LightAnimationClock clock;
  clock.m_frameSeconds = 0.1f;
  // The low end of each range: phases grow by low x frequency x time.
  clock.m_random = [](float low, float) { return low; };
  light.UpdateLightAnimation(point, nullptr, clock);
  // The frequency of 0.5 times the frame of 0.1 s is 0.05. The three random ranges start at 1.1,
  // 1.2 and 1.3, so the first phase goes from 1 to 1.055.
  const float p1 = 1.0f + 1.1f * 0.05f;
  const float p2 = 6.0f + 1.2f * 0.05f;
  const float p3 = 0.0f + 1.3f * 0.05f;
  EXPECT_FLOAT_EQ(point->GetConstantAttenuation(), p1);
  EXPECT_FLOAT_EQ(point->GetLinearAttenuation(), p2);
  EXPECT_FLOAT_EQ(point->GetQuadraticAttenuation(), p3);
  const float s1 = SineTable(p1 + 1.7f), s2 = SineTable(p2 + 0.5f), s3 = SineTable(p3 + 0.3f);
  // The shift along the axes, scaled by the movement amplitude of 8. Both sines lie within 1 of
  // zero, so k stays between about -4 and 4.
  float k = 0.5f * 8.0f * s1 * s2;
  // Follows the rule that a shift which would take 8 + k to zero or below is dropped. With these
  // inputs the sum is at least about 4, so the line does not apply.
  if (!(8.0f + k > 0.0f)) k = 0.0f;
  EXPECT_FLOAT_EQ(point->GetTranslate().x, s1 * k);
  EXPECT_FLOAT_EQ(point->GetTranslate().z, s3 * k);
  const float c1 = SineTable(1.1f * (p1 + 1.7f)), c2 = SineTable(1.3f * (p2 + 0.5f)), c3 = SineTable(3.0f * (p3 + 0.3f));
  const float w = std::clamp((c2 + 1.0f) * 0.5f * (c1 + 1.0f) / 2.0f * 0.3333333f + 0.2f * c3, -1.0f, 1.0f);
  // The fade of 2 is the brightest value. Half the intensity amplitude, 0.2, is both the drop in
  // the middle and the swing, so with w between -1 and 1 the dimmer runs from 1.2 to 2.
  EXPECT_FLOAT_EQ(point->GetDimmer(), 2.0f * (1.0f - 0.2f + w * 0.2f));
  // A phase past one turn loses one turn.
  clock.m_frameSeconds = 20.0f;
  clock.m_random = [](float, float high) { return high; };
  light.UpdateLightAnimation(point, nullptr, clock);
  // A frame of 20 s adds 19.3 x 10 = 193 to the third phase of 0.065. One turn is taken off,
  // leaving about 186.78, so the phase is not reduced to below one turn.
  EXPECT_FLOAT_EQ(point->GetQuadraticAttenuation(), p3 + 19.3f * 10.0f - 2.0f * std::numbers::pi_v<float>);
}

TEST(LightAnimation, PulseFollowsTheElapsedMillisecondsAndFlickerSlowAloneAnimatesNothing) {
  QRNObjectLIGH light;
  light.SetLightFlagWord(QRNObjectLIGH::kFlagPulse);
  light.SetFlickerFrequency(0.5f);  // a period of two seconds
  light.SetFlickerIntensityAmplitude(1.0f);
  light.SetFlickerMovementAmplitude(4.0f);
  NiPointer<NiPointLight> point = new NiPointLight();
  struct Step {
    uint32_t ms;
    float dimmer;
    float x;
  };
  // Full at 0, half at a quarter period, dark at half a period.
  const Step steps[] = {{0, 1.0f, 4.0f}, {500, 0.5f, 0.0f}, {1000, 0.0f, -4.0f}, {2000, 1.0f, 4.0f}};
  for (const Step& step : steps) {
    // A fresh clock with only the elapsed time set, since a pulse follows the time itself and does
    // not add up frames.
    LightAnimationClock clock;
    clock.m_elapsedMs = step.ms;
    light.UpdateLightAnimation(point, nullptr, clock);
    EXPECT_NEAR(point->GetDimmer(), step.dimmer, 0.01f) << step.ms;
    EXPECT_NEAR(point->GetTranslate().x, step.x, 0.05f) << step.ms;
  }
  QRNObjectLIGH slow;
  slow.SetLightFlagWord(QRNObjectLIGH::kFlagFlickerSlow);
  NiPointer<NiPointLight> still = new NiPointLight();
  // A value that the light's own fade of 1 would not produce, so any update of the dimmer would
  // show.
  still->SetDimmer(0.7f);
  LightAnimationClock clock;
  clock.m_elapsedMs = 500;
  slow.UpdateLightAnimation(still, nullptr, clock);
  EXPECT_EQ(still->GetDimmer(), 0.7f);
  light.UpdateLightAnimation(nullptr, nullptr, clock);  // a null light is nothing to animate
}

TEST(LightAnimation, TheCellsFrameUpdateAnimatesItsFlickeringReferences) {
  QRNObjectLIGH light;
  light.SetLightFlagWord(QRNObjectLIGH::kFlagPulse);
  light.SetFlickerFrequency(0.5f);
  light.SetFlickerIntensityAmplitude(1.0f);
  QRNObjectCELL cell;
  cell.SetInterior(true);
  // Cell references are updated through its loaded data, so the 3D is created before any reference
  // is added.
  cell.Create3D();
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(&light);
  reference->Set3D(new NiNode(), false);
  NiLight* built = QRNObjectLIGH::RebuildReferenceLight(reference);
  ASSERT_NE(built, nullptr);
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  // The cell is given a handle, not the pointer, and adding the same one twice must leave one
  // entry in both lists.
  cell.AddAnimatedReference(handle);
  cell.AddAnimatedReference(handle);  // once only
  ASSERT_EQ(cell.GetLoadedData()->GetAttachedAnimatedLights().size(), 1u);
  EXPECT_EQ(cell.GetLoadedData()->GetAnimatedLights().size(), 1u);
  // Well above the pulse's highest value, which is the fade of 1, so a result of at most 1 proves
  // that the update ran.
  built->SetDimmer(5.0f);
  cell.UpdateLoadedCell(0.0f);
  EXPECT_LE(built->GetDimmer(), 1.0f);  // the pulse took over the dimmer
  // The light goes first, then the reference, and the cell's loaded state is cleared last.
  reference->ReleaseLight();
  QRNObjectREFR::Release(reference);
  cell.ClearLoadedState();
}

// Each frame a light reference's light takes its base light's colour, tinted
// by the colour of a light chosen as its emittance source.
TEST(LightAnimation, TheCellsFrameUpdateTintsALightReferenceByItsEmittanceSource) {
  QRNObjectLIGH light;
  light.SetColor(200, 100, 50);
  QRNObjectLIGH source;
  source.SetColor(255, 51, 0);
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.Create3D();
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(&light);
  reference->Set3D(new NiNode(), false);
  NiLight* built = QRNObjectLIGH::RebuildReferenceLight(reference);
  ASSERT_NE(built, nullptr);
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  cell.AddEmittanceReference(handle);
  ASSERT_EQ(cell.GetLoadedData()->GetLightNodes().size(), 1u);
  // Blackened so that the colour below can come only from the cell's update and not from building
  // the light.
  built->SetDiffuseColor(NiColor(0.0f, 0.0f, 0.0f));
  cell.UpdateLoadedCell(0.0f);
  EXPECT_NEAR(built->GetDiffuseColor().r, 200 / 255.0f, 1e-6f);
  EXPECT_NEAR(built->GetDiffuseColor().g, 100 / 255.0f, 1e-6f);
  EXPECT_NEAR(built->GetDiffuseColor().b, 50 / 255.0f, 1e-6f);
  // The source's colour is (1, 0.2, 0) and multiplies the base light's colour channel by channel:
  // red stays 200 / 255, green drops to a fifth and blue to 0.
  reference->SetEmittanceSource(&source);
  cell.UpdateLoadedCell(0.0f);
  EXPECT_NEAR(built->GetDiffuseColor().r, 200 / 255.0f, 1e-6f);
  EXPECT_NEAR(built->GetDiffuseColor().g, 100 / 255.0f * 0.2f, 1e-6f);
  EXPECT_NEAR(built->GetDiffuseColor().b, 0.0f, 1e-6f);
  // The source is a local of the test, so the reference lets go of it before it is released.
  reference->SetEmittanceSource(nullptr);
  reference->ReleaseLight();
  QRNObjectREFR::Release(reference);
  cell.ClearLoadedState();
}

TEST(LightRadiusDisplay, TheToggleBuildsRedGreenAndBlueCirclesOfTheRadiusAndTakesThemAway) {
  QRNObjectLIGH light;
  light.SetRadius(128);
  PlacedLight placed(light);
  // The toggle walks the form's own list of references, so a reference is reached only after being
  // added here.
  light.AddReference(&placed.reference);
  light.AddReference(nullptr);  // counts, makes no node: the walk ends at the list's end
  light.UpdateRadiusDisplays(true);
  EXPECT_TRUE(light.IsRadiusDisplayed());
  NiAVObject* found = placed.Root()->GetObjectByName(NiFixedString(QRNObjectLIGH::kRadiusDisplayName));
  ASSERT_NE(found, nullptr);
  NiNode* display = found->IsNode();
  ASSERT_NE(display, nullptr);
  ASSERT_EQ(display->GetArrayCount(), 3u);
  // One colour for each circle, in the order in which they hang under the display node.
  const float expected[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (uint32_t i = 0; i < 3; ++i) {
    auto* lines = NiDynamicCast<NiLines>(display->GetAt(i));
    ASSERT_NE(lines, nullptr);
    EXPECT_NE(NiDynamicCast<QXEffectShaderProperty>(lines->GetShaderProperty()), nullptr);  // the effect shader draws it
    ASSERT_EQ(lines->GetModelData()->GetVertexCount(), 36u);
    const NiPoint3& first = lines->GetModelData()->GetVertices()[0];
    // The distance of a circle's point from the centre is the light's radius.
    EXPECT_FLOAT_EQ(std::sqrt(first.x * first.x + first.y * first.y + first.z * first.z), 128.0f);
    const NiColorA& colour = lines->GetModelData()->GetColors()[0];
    EXPECT_EQ(colour.r, expected[i][0]);
    EXPECT_EQ(colour.g, expected[i][1]);
    EXPECT_EQ(colour.b, expected[i][2]);
  }
  light.UpdateRadiusDisplays(true);  // again: still one display
  // A repeated toggle must not stack a second display under the same root.
  EXPECT_EQ(placed.Root()->GetArrayCount(), 1u);
  light.UpdateRadiusDisplays(false);
  EXPECT_FALSE(light.IsRadiusDisplayed());
  EXPECT_EQ(placed.Root()->GetObjectByName(NiFixedString(QRNObjectLIGH::kRadiusDisplayName)), nullptr);
}

TEST(LightRadiusDisplay, ASpotlightShowsAConeAndAHemisphereTwoHalfCircles) {
  struct Case {
    uint32_t flags;
    uint32_t shapes;
    // Point count of the last shape: 8 for the cone's lines, 36 for a half circle.
    uint32_t lastPointCount;
  };
  const Case cases[] = {{QRNObjectLIGH::kFlagShadowSpotlight, 3, 8}, {QRNObjectLIGH::kFlagShadowHemisphere, 3, 36}};
  for (const Case& c : cases) {
    QRNObjectLIGH light;
    light.SetRadius(100);
    light.SetLightFlagWord(c.flags);
    PlacedLight placed(light);
    // Called directly for one reference, so the light's reference list is not needed here.
    light.AttachRadiusDisplay(&placed.reference, placed.Root());
    NiNode* display = placed.Root()->GetObjectByName(NiFixedString(QRNObjectLIGH::kRadiusDisplayName))->IsNode();
    ASSERT_EQ(display->GetArrayCount(), c.shapes) << c.flags;
    auto* last = NiDynamicCast<NiLines>(display->GetAt(c.shapes - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->GetModelData()->GetVertexCount(), c.lastPointCount) << c.flags;
    // Half circles and cone lines lie on the +X side.
    for (uint32_t i = 0; i < last->GetModelData()->GetVertexCount(); ++i) {
      // The small margin allows for rounding at points that lie on the plane x = 0.
      EXPECT_GE(last->GetModelData()->GetVertices()[i].x, -0.001f) << c.flags << " point " << i;
    }
  }
}

// A light reference shown again after its dialog gets its light built anew
// from the base, with the radius its dialog gave it.
TEST(LightSceneLight, ShowingALightReferenceAfterItsDialogRebuildsItsLightWithTheNewRadius) {
  QRNObjectLIGH light;
  light.SetEditorID("Lamp");
  light.SetColor(200, 100, 50);
  light.SetRadius(300);
  PlacedLight placed(light);
  NiLight* first = QRNObjectLIGH::RebuildReferenceLight(&placed.reference);
  ASSERT_NE(first, nullptr);
  // The radius is read from the specular colour, which starts with the base light's 300.
  EXPECT_FLOAT_EQ(first->GetSpecularColor().r, 300.0f);
  placed.reference.HideForDialog();
  // Changes the reference alone; the base light keeps its 300, so a light built purely from the
  // base would show the old radius.
  placed.reference.SetRadius(450.0f);
  placed.reference.ShowAfterDialog();
  // Asked for again because the rebuild replaces the light, and the pointer in first must not be
  // used after it.
  auto* shown = NiDynamicCast<NiLight>(placed.reference.GetLight());
  ASSERT_NE(shown, nullptr);
  EXPECT_FLOAT_EQ(shown->GetSpecularColor().r, 450.0f);
  EXPECT_EQ(placed.Root()->GetArrayCount(), 1u);  // the old light left the 3D
  ShadowSceneNode::DestroyMain();
}
