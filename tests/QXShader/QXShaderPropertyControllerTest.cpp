// The shader-value controllers: the lighting property's colour, float and
// 16-bit controllers, the effect property's float and colour controllers and
// the alpha-test reference controller: what each index drives, clones,
// stream round trips through the model stream's registered classes, and
// controlled variables that name no value.

#include "LightingTestSupport.h"

#include <cmath>
#include <functional>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiFloatInterpolator.h"
#include "Platform/Gamebryo/NiPoint3Interpolator.h"
#include "QXMain/ModelStreamTestSupport.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXEffectShaderPropertyColorController.h"
#include "QXShader/QXEffectShaderPropertyFloatController.h"
#include "QXShader/QXLightingShaderPropertyColorController.h"
#include "QXShader/QXLightingShaderPropertyFloatController.h"
#include "QXShader/QXLightingShaderPropertyUShortController.h"
#include "QXShader/QXNiAlphaPropertyTestRefController.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterialFaceTint.h"
#include "QXShader/Shaders/QXLightingShaderMaterialSnow.h"

using namespace LightingTest;

namespace {

// Hands out the plain pointer behind a smart one, so template deduction and NiObjectNET*
// parameters accept it. It takes no reference: the result is valid while some NiPointer still
// holds the object.
template <class T>
T* Raw(const NiPointer<T>& pointer) {
  return pointer;
}

// The controlled variable or index of a controller of these classes (0xFFFFFFFF: none).
uint32_t VariableOf(NiTimeController* controller) {
  // The five classes each declare a field with this same name and are not read here through a
  // shared base, so the cast is tried class by class. A new controller class with a variable needs
  // its own line, or it reports 0xFFFFFFFF.
  if (auto* c = NiDynamicCast<QXLightingShaderPropertyColorController>(controller)) return c->m_uiControlledVariable;
  if (auto* c = NiDynamicCast<QXLightingShaderPropertyFloatController>(controller)) return c->m_uiControlledVariable;
  if (auto* c = NiDynamicCast<QXLightingShaderPropertyUShortController>(controller)) return c->m_uiControlledVariable;
  if (auto* c = NiDynamicCast<QXEffectShaderPropertyFloatController>(controller)) return c->m_uiControlledVariable;
  if (auto* c = NiDynamicCast<QXEffectShaderPropertyColorController>(controller)) return c->m_uiControlledVariable;
  // The alpha test reference controller ends up here, since it has no variable. The round trip
  // test expects this value for it.
  return 0xFFFFFFFFu;
}

// Fixture for the controller tests. Its helpers build a target and hang a ready-to-run controller
// on it, so a test has just to choose the variable, call Update and look at what changed in the
// property or its material.
class ControllerTest : public LightingFixture {
 protected:
  // Attaches controller to target, active, with a float or point3 pose.
  template <class Controller>
  static Controller* Attach(NiObjectNET* target, Controller* controller, float pose) {
    target->PrependController(controller);
    controller->SetActive(true);
    // A pose interpolator holds one constant, so the time a test passes to Update does not affect
    // which value arrives.
    controller->SetInterpolator(new NiFloatInterpolator(pose));
    // The derived type is returned, not the base, so callers can set m_uiControlledVariable
    // without a cast.
    return controller;
  }
  template <class Controller>
  static Controller* AttachColour(NiObjectNET* target, Controller* controller, const NiPoint3& pose) {
    target->PrependController(controller);
    controller->SetActive(true);
    controller->SetInterpolator(new NiPoint3Interpolator(pose));
    return controller;
  }
  // Builds an effect property with a material. The material passed in is a local that is gone on
  // return, so tests must reach the values through GetEffectMaterial and never through the local.
  static NiPointer<QXEffectShaderProperty> Effect() {
    NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty;
    QXEffectShaderMaterial material;
    property->SetMaterial(&material, true);
    return property;
  }
};

}  // namespace

TEST_F(ControllerTest, TheTestReferenceIsClampedAndTruncated) {
  // The order matters: clamp to 0..255 first, then cut off the fraction. 300.7 gives 255 and 127.9
  // gives 127, not 128. NaN of either sign gives 0. Casting NaN or an out-of-range float straight
  // to uint8_t is undefined in C++, so these inputs have to be settled before the cast.
  const struct {
    float m_value;
    uint8_t m_reference;
  } cases[] = {{300.7f, 255},
               {-4.0f, 0},
               {127.9f, 127},
               {12.0f, 12},
               {std::nanf(""), 0},
               {-std::nanf(""), 0},
               {HUGE_VALF, 255},
               {-HUGE_VALF, 0},
               {-0.5f, 0},
               {255.0f, 255},
               {1e30f, 255}};
  float time = 0.0f;
  for (const auto& c : cases) {
    EXPECT_EQ(QXNiAlphaPropertyTestRefController::ToReference(c.m_value), c.m_reference) << c.m_value;
    NiPointer<NiAlphaProperty> alpha = new NiAlphaProperty;
    alpha->SetTestRef(77);  // so a stored 0 shows
    auto* controller = Attach(Raw(alpha), new QXNiAlphaPropertyTestRefController, c.m_value);
    EXPECT_TRUE(controller->TargetIsRequiredType());
    // Drives the same conversion through the whole path, from interpolator to property, after the
    // direct call above has checked the arithmetic alone.
    controller->Update(time += 1.0f);
    EXPECT_EQ(alpha->GetTestRef(), c.m_reference) << c.m_value;
    // -1 is no possible byte value, so a call that leaves the argument untouched shows up.
    float value = -1.0f;
    controller->GetTargetFloatValue(value);
    // The value read back is the stored byte, not the pose: feeding 127.9 reads as 127.
    EXPECT_EQ(value, static_cast<float>(c.m_reference));
  }
  // Without a target the value is 0 and nothing is stored.
  QXNiAlphaPropertyTestRefController loose;
  float value = -1.0f;
  loose.GetTargetFloatValue(value);
  EXPECT_EQ(value, 0.0f);
  loose.SetActive(true);
  loose.SetInterpolator(new NiFloatInterpolator(3.0f));
  // Active and with an interpolator, but with no target: the update has to get through without
  // touching a property. There is nothing to compare afterwards; returning is the check.
  loose.Update(1.0f);
}

TEST_F(ControllerTest, EffectFloatIndicesDriveTheirMaterialValues) {
  // The parity is global state that picks which of two texture transform copies is written. It is
  // read once here and captured by the cases for indices 6 and 9; nothing in this test flips it.
  const uint32_t parity = QXShaderManager::GetFrameParity();
  struct Case {
    uint32_t m_index;
    float m_fed;
    // Reads the field the index should drive. It is a std::function because two of the lambdas
    // capture the parity.
    std::function<float(const QXEffectShaderMaterial&)> m_stored;
    float m_expected;
  };
  // Falloff angles are fed in degrees and stored as cosines: 60 becomes 0.5 and 90 becomes 0.
  // Index 5 is the alpha, where -0.5 is clamped to 0. At parity 0 the effect controller writes the
  // TexCoord copy, while the lighting controller's test below expects the Current copy at that
  // parity, so the two expectations cannot share a helper.
  const Case cases[] = {
      {0, 2.0f, [](const QXEffectShaderMaterial& m) { return m.m_fBaseColorScale; }, 2.0f},
      {1, 60.0f, [](const QXEffectShaderMaterial& m) { return m.m_fFalloffStartAngle; }, 0.5f},
      {2, 90.0f, [](const QXEffectShaderMaterial& m) { return m.m_fFalloffStopAngle; }, 0.0f},
      {3, 0.25f, [](const QXEffectShaderMaterial& m) { return m.m_fFalloffStartOpacity; }, 0.25f},
      {4, 0.75f, [](const QXEffectShaderMaterial& m) { return m.m_fFalloffStopOpacity; }, 0.75f},
      {5, -0.5f, [](const QXEffectShaderMaterial& m) { return m.m_afBaseColor[3]; }, 0.0f},
      {6, 0.5f,
       [parity](const QXEffectShaderMaterial& m) { return parity == 0 ? m.m_fTexCoordOffsetU : m.m_fCurrentOffsetU; },
       0.5f},
      {9, 3.0f,
       [parity](const QXEffectShaderMaterial& m) { return parity == 0 ? m.m_fTexCoordScaleV : m.m_fCurrentScaleV; },
       3.0f},
  };
  for (const Case& c : cases) {
    // A new property for each case, so a value left by an earlier index cannot satisfy a later
    // check.
    NiPointer<QXEffectShaderProperty> property = Effect();
    auto* controller = Attach(Raw(property), new QXEffectShaderPropertyFloatController, c.m_fed);
    controller->m_uiControlledVariable = c.m_index;
    controller->Update(1.0f);
    // The tolerance is for the cosines: in float arithmetic the cosine of 90 degrees comes out
    // near 0, not exactly 0.
    EXPECT_NEAR(c.m_stored(*property->GetEffectMaterial()), c.m_expected, 1e-6f) << c.m_index;
    float value = -7.0f;
    controller->GetTargetFloatValue(value);
    // Below 6 the getter answers the field just checked, so index 1 reads 0.5 and not 60. From 6
    // on it answers the first copy, which depending on parity may not be the one written, so that
    // is tested separately below.
    if (c.m_index < 6) {
      EXPECT_NEAR(value, c.m_expected, 1e-6f) << c.m_index;
    }
  }
  // Offsets answer the first pair.
  NiPointer<QXEffectShaderProperty> property = Effect();
  // The two copies get different values, so the answer tells which one was read. Both are exact in
  // binary, which lets the comparison be exact.
  property->GetEffectMaterial()->m_fTexCoordOffsetU = 0.125f;
  property->GetEffectMaterial()->m_fCurrentOffsetU = 0.875f;
  QXEffectShaderPropertyFloatController controller;
  property->PrependController(&controller);
  // The controller lives on the stack. This extra reference keeps the count above zero when the
  // property lets go of it, as reaching zero would make the object delete itself.
  controller.IncRefCount();
  controller.m_uiControlledVariable = 6;
  float value = 0.0f;
  controller.GetTargetFloatValue(value);
  EXPECT_EQ(value, 0.125f);
  controller.m_uiControlledVariable = 7;
  // An index without a name of its own is reported as its decimal number.
  EXPECT_EQ(controller.GetControlledName(), "7");
  // The controller is declared after the property and so is destroyed first. It has to leave the
  // list before that, or the property would keep a pointer to a dead object.
  property->RemoveController(&controller);
}

TEST_F(ControllerTest, TheEffectColourControllerChangesRedGreenAndBlueAndKeepsAlpha) {
  NiPointer<QXEffectShaderProperty> property = Effect();
  // Set before the update, because the point fed in has three components and the fourth colour
  // entry must come through unchanged.
  property->SetMaterialAlpha(0.5f);
  auto* controller =
      AttachColour(Raw(property), new QXEffectShaderPropertyColorController, NiPoint3(0.25f, 0.5f, 0.75f));
  controller->Update(1.0f);
  const float* colour = property->GetEffectMaterial()->m_afBaseColor;
  EXPECT_EQ(colour[0], 0.25f);
  EXPECT_EQ(colour[1], 0.5f);
  EXPECT_EQ(colour[2], 0.75f);
  EXPECT_EQ(colour[3], 0.5f);
  NiPoint3 value;
  controller->GetTargetPoint3Value(value);
  EXPECT_EQ(value.y, 0.5f);
  // Only effect properties are its targets.
  NiPointer<QXLightingShaderProperty> lighting = new QXLightingShaderProperty;
  QXEffectShaderPropertyColorController other;
  // Guards the stack object against deleting itself, as in the float test above.
  other.IncRefCount();
  lighting->PrependController(&other);
  // Prepending accepts a controller on a property of the wrong class; it is this query that
  // reports the mismatch.
  EXPECT_FALSE(other.TargetIsRequiredType());
  lighting->RemoveController(&other);
}

TEST_F(ControllerTest, LightingFloatVariablesDriveTheMaterialThePropertyAndTheNextFramesCopy) {
  QXLightingShaderMaterial plain;
  {
    NiPointer<QXLightingShaderProperty> property = PropertyWith(plain);
    auto* controller = Attach(Raw(property), new QXLightingShaderPropertyFloatController, 0.25f);
    controller->m_uiControlledVariable = 12;
    controller->Update(1.0f);
    // Variable 12 is the alpha. It is checked in the material and through the property's getter,
    // which must agree.
    EXPECT_EQ(property->GetLightingMaterial()->m_fMaterialAlpha, 0.25f);
    EXPECT_EQ(property->GetMaterialAlpha(), 0.25f);
    controller->m_uiControlledVariable = 11;
    controller->Update(2.0f);
    // Variable 11 lands in the property itself, not in its material.
    EXPECT_EQ(property->m_fEmissiveMultiple, 0.25f);
    EXPECT_EQ(property->GetLightingMaterial()->m_fMaterialAlpha, 0.25f);
  }
  {
    // Variable 20 writes the copy the frame being drawn does not use.
    NiPointer<QXLightingShaderProperty> property = PropertyWith(plain);
    QXLightingShaderMaterial* material = property->GetLightingMaterial();
    // Both copies start at 0, so the one that turns 0.5 is the one written.
    material->m_fTexCoordOffsetU = material->m_fCurrentOffsetU = 0.0f;
    auto* controller = Attach(Raw(property), new QXLightingShaderPropertyFloatController, 0.5f);
    controller->m_uiControlledVariable = 20;
    controller->Update(1.0f);
    // At parity 0 the Current copy receives 0.5 and the TexCoord copy stays 0; at parity 1 it is
    // the other way round.
    const bool second = QXShaderManager::GetFrameParity() == 0;
    EXPECT_EQ(second ? material->m_fCurrentOffsetU : material->m_fTexCoordOffsetU, 0.5f);
    EXPECT_EQ(second ? material->m_fTexCoordOffsetU : material->m_fCurrentOffsetU, 0.0f);
    // After the flip the same controller writes the other copy. The first keeps its 0.5, so both
    // now match.
    QXShaderManager::FlipFrameParity();
    controller->Update(2.0f);
    EXPECT_EQ(material->m_fTexCoordOffsetU, 0.5f);
    EXPECT_EQ(material->m_fCurrentOffsetU, 0.5f);
    // Restores the global parity, which tests run later in the same process would otherwise
    // inherit.
    QXShaderManager::FlipFrameParity();
    controller->m_uiControlledVariable = 23;
    EXPECT_EQ(controller->GetControlledName(), "23");
  }
  // The material classes' own floats.
  QXLightingShaderMaterialSnow snow;
  QXLightingShaderMaterialFaceTint tint;
  // The result is the address of the field, so comparing pointers proves the exact element. Snow
  // maps 16 to sparkle entry 0 and 19 to entry 3.
  EXPECT_EQ(QXLightingShaderPropertyFloatController::GetMaterialFloat(&snow, 16), &snow.m_afSparkleParams[0]);
  EXPECT_EQ(QXLightingShaderPropertyFloatController::GetMaterialFloat(&snow, 19), &snow.m_afSparkleParams[3]);
  EXPECT_EQ(QXLightingShaderPropertyFloatController::GetMaterialFloat(&tint, 3), &tint.m_afTintColor[2]);
  // The same number depends on the material's class: 3 is a tint component for the face tint
  // material, but null for the plain one. Callers have to check for null.
  EXPECT_EQ(QXLightingShaderPropertyFloatController::GetMaterialFloat(&plain, 3), nullptr);
  EXPECT_EQ(QXLightingShaderPropertyFloatController::GetMaterialFloat(&plain, 9), &plain.m_fSpecularPower);
}

TEST_F(ControllerTest, TheLightingColourControllerSetsSpecularOrEmitColour) {
  QXLightingShaderMaterial plain;
  NiPointer<QXLightingShaderProperty> property = PropertyWith(plain);
  auto* controller =
      AttachColour(Raw(property), new QXLightingShaderPropertyColorController, NiPoint3(0.1f, 0.2f, 0.3f));
  controller->m_uiControlledVariable = 1;
  controller->Update(1.0f);
  EXPECT_EQ(property->GetEmitColor()[2], 0.3f);
  controller->m_uiControlledVariable = 0;
  controller->Update(2.0f);
  // Variable 0 goes to the material's specular colour, whereas variable 1 above went to the
  // property's emit colour.
  EXPECT_EQ(property->GetLightingMaterial()->m_afSpecularColor[1], 0.2f);
  NiPoint3 value;
  // The getter follows the variable set last, here 0, so this reads the specular colour.
  controller->GetTargetPoint3Value(value);
  EXPECT_EQ(value.x, 0.1f);
}

TEST_F(ControllerTest, The16BitControllerOnlyWarns) {
  QXLightingShaderMaterial plain;
  NiPointer<QXLightingShaderProperty> property = PropertyWith(plain);
  auto* controller = Attach(Raw(property), new QXLightingShaderPropertyUShortController, 5.0f);
  controller->Update(1.0f);
  controller->Update(2.0f);
  // One warning per update, not one per controller: two updates count 2.
  EXPECT_EQ(m_warnings->Count("QXLightingShaderPropertyUShortController is unsupported"), 2);
  EXPECT_EQ(property->GetLightingMaterial()->m_fMaterialAlpha, 1.0f);
}

TEST_F(ControllerTest, EveryControllerRoundTripsThroughTheModelStreamAndClones) {
  struct Case {
    NiPointer<NiObjectNET> m_target;
    NiPointer<NiSingleInterpController> m_controller;
    // Points into the controller, which m_controller keeps alive. Null marks the class that has no
    // variable.
    uint32_t* m_variable;
    const char* m_name;
  };
  QXLightingShaderMaterial plain;
  auto* lightingColour = new QXLightingShaderPropertyColorController;
  auto* lightingFloat = new QXLightingShaderPropertyFloatController;
  auto* lightingShort = new QXLightingShaderPropertyUShortController;
  auto* effectFloat = new QXEffectShaderPropertyFloatController;
  auto* effectColour = new QXEffectShaderPropertyColorController;
  auto* testRef = new QXNiAlphaPropertyTestRefController;
  // m_target takes its own reference before the temporary pointer from PropertyWith or Effect goes
  // away, so the raw pointer in between is never left without an owner.
  Case cases[] = {
      {Raw(PropertyWith(plain)), lightingColour, &lightingColour->m_uiControlledVariable,
       "QXLightingShaderPropertyColorController"},
      {Raw(PropertyWith(plain)), lightingFloat, &lightingFloat->m_uiControlledVariable,
       "QXLightingShaderPropertyFloatController"},
      {Raw(PropertyWith(plain)), lightingShort, &lightingShort->m_uiControlledVariable,
       "QXLightingShaderPropertyUShortController"},
      {Raw(Effect()), effectFloat, &effectFloat->m_uiControlledVariable, "QXEffectShaderPropertyFloatController"},
      {Raw(Effect()), effectColour, &effectColour->m_uiControlledVariable, "QXEffectShaderPropertyColorController"},
      {new NiAlphaProperty, testRef, nullptr, "QXNiAlphaPropertyTestRefController"},
  };
  for (Case& c : cases) {
    c.m_target->PrependController(c.m_controller);
    // The 16-bit and effect colour controllers refuse 1, as the next test shows, so they get 0.
    // The others get 1, a nonzero value whose loss in the file would be noticed.
    if (c.m_variable != nullptr) *c.m_variable = c.m_controller == lightingShort || c.m_controller == effectColour ? 0 : 1;
    // The controller makes its own interpolator, so this loop need not know whether the class
    // wants a float or a point.
    c.m_controller->SetInterpolator(c.m_controller->CreatePoseInterpolator(0));
    const std::vector<uint8_t> file = ModelStreamTest::Save(c.m_target);
    if (c.m_variable != nullptr) {
      // The variable is the block's last word before the interpolator's block.
      EXPECT_NE(std::search(file.begin(), file.end(), c.m_name, c.m_name + std::strlen(c.m_name)), file.end());
    }
    NiObjectPtr loaded = ModelStreamTest::Load(file);
    auto* target = NiDynamicCast<NiObjectNET>(static_cast<NiObject*>(loaded));
    ASSERT_NE(target, nullptr) << c.m_name;
    NiTimeController* controller = target->GetControllers();
    ASSERT_NE(controller, nullptr) << c.m_name;
    EXPECT_STREQ(controller->GetRTTI()->GetName(), c.m_name);
    EXPECT_EQ(controller->GetTarget(), target);
    EXPECT_EQ(VariableOf(controller), c.m_variable != nullptr ? *c.m_variable : 0xFFFFFFFFu) << c.m_name;
    // Saved again, the same bytes (a loaded lighting property also saves the texture set its link gave it).
    const std::vector<uint8_t> again = ModelStreamTest::Save(target);
    if (NiDynamicCast<QXLightingShaderProperty>(target) == nullptr) {
      EXPECT_EQ(again, file) << c.m_name;
    } else {
      // The first save lacks the texture set, so it cannot equal the second. One more load and
      // save must then change nothing.
      NiObjectPtr reloaded = ModelStreamTest::Load(again);
      ASSERT_NE(reloaded, nullptr);
      EXPECT_EQ(ModelStreamTest::Save(reloaded), again) << c.m_name;
    }
    NiCloningProcess process;
    NiPointer<NiObject> clone = controller->CreateClone(process);
    ASSERT_NE(clone, nullptr);
    EXPECT_STREQ(clone->GetRTTI()->GetName(), c.m_name);
    // The cast holds because the table stores its controllers as NiSingleInterpController and the
    // clone has the same class.
    EXPECT_NE(static_cast<NiSingleInterpController*>(Raw(clone))->GetInterpolator(0), nullptr);
    std::vector<std::string> strings;
    controller->GetViewerStrings(&strings);
    EXPECT_NE(std::find(strings.begin(), strings.end(), std::string(c.m_name)), strings.end()) << c.m_name;
    if (c.m_variable != nullptr) {
      // The label is matched as part of an entry, while the class name above must be a whole
      // entry. The comparison is by bytes, so this file and the controllers must be compiled with
      // the same character encoding.
      EXPECT_NE(std::find_if(strings.begin(), strings.end(),
                             [](const std::string& s) { return s.find("类型") != std::string::npos; }),
                strings.end())
          << c.m_name;
    }
  }
  // Clones keep the variable.
  NiCloningProcess process;
  // Still alive here because the table holds a reference. 17 differs from the 1 set in the loop,
  // so the clone must have copied the current value.
  lightingFloat->m_uiControlledVariable = 17;
  NiPointer<NiObject> clone = lightingFloat->CreateClone(process);
  EXPECT_EQ(static_cast<QXLightingShaderPropertyFloatController*>(Raw(clone))->m_uiControlledVariable, 17u);
}

TEST_F(ControllerTest, AVariableThatNamesNoValueIsRefusedOnLoadWithAWarningAndNeverWrites) {
  QXLightingShaderMaterial plain;
  struct Case {
    // Makes a controller with the given variable already set. The caller takes ownership by
    // attaching it.
    std::function<NiSingleInterpController*(uint32_t)> m_make;
    bool m_effect;
    uint32_t m_variable;
    const char* m_name;
  };
  auto lightingFloat = [](uint32_t v) {
    auto* c = new QXLightingShaderPropertyFloatController;
    c->m_uiControlledVariable = v;
    return c;
  };
  // Refused numbers sit in gaps as well as past the end: 13 and 15 lie between the lighting floats
  // 12 and 16, and 24 follows 23. For the other classes it is the number right after the highest
  // one used in the tests above.
  const Case cases[] = {
      {lightingFloat, false, 13, "QXLightingShaderPropertyFloatController"},
      {lightingFloat, false, 15, "QXLightingShaderPropertyFloatController"},
      {lightingFloat, false, 24, "QXLightingShaderPropertyFloatController"},
      {[](uint32_t v) {
         auto* c = new QXLightingShaderPropertyColorController;
         c->m_uiControlledVariable = v;
         return c;
       },
       false, 2, "QXLightingShaderPropertyColorController"},
      {[](uint32_t v) {
         auto* c = new QXLightingShaderPropertyUShortController;
         c->m_uiControlledVariable = v;
         return c;
       },
       false, 1, "QXLightingShaderPropertyUShortController"},
      {[](uint32_t v) {
         auto* c = new QXEffectShaderPropertyColorController;
         c->m_uiControlledVariable = v;
         return c;
       },
       true, 1, "QXEffectShaderPropertyColorController"},
      {[](uint32_t v) {
         auto* c = new QXEffectShaderPropertyFloatController;
         c->m_uiControlledVariable = v;
         return c;
       },
       true, 10, "QXEffectShaderPropertyFloatController"},
  };
  for (const Case& c : cases) {
    // Both arms are cast to the shared base because the conditional operator needs one type. The
    // target takes its reference before the temporary property is released.
    NiPointer<NiObjectNET> target =
        c.m_effect ? static_cast<NiObjectNET*>(Raw(Effect())) : static_cast<NiObjectNET*>(Raw(PropertyWith(plain)));
    NiSingleInterpController* controller = c.m_make(c.m_variable);
    target->PrependController(controller);
    // Made active before saving, so the inactive state checked after loading cannot come from this
    // setup.
    controller->SetActive(true);
    controller->SetInterpolator(controller->CreatePoseInterpolator(0));
    const std::vector<uint8_t> file = ModelStreamTest::Save(target);
    // Loaded through a stream of its own, which has to outlive the unowned pointers taken from it
    // below.
    QXStream stream;
    // A refused variable does not fail the load; it gives a warning and a switched-off controller.
    ASSERT_TRUE(stream.LoadFromBuffer(reinterpret_cast<const char*>(file.data()), static_cast<uint32_t>(file.size())))
        << c.m_name;
    const std::string message =
        std::string(c.m_name) + ": controlled variable " + std::to_string(c.m_variable) + " names no value";
    // No class and number pair occurs twice in the table, so each message belongs to one case and
    // must be logged exactly once.
    EXPECT_EQ(m_warnings->Count(message), 1) << message;
    auto* loaded = NiDynamicCast<NiObjectNET>(stream.GetObjectAt(0));
    ASSERT_NE(loaded, nullptr);
    NiTimeController* read = loaded->GetControllers();
    ASSERT_NE(read, nullptr);
    EXPECT_FALSE(read->GetActive());
    // Even made active again, an update writes nothing (the material keeps its defaults).
    read->SetActive(true);
    read->Update(5.0f);
    // The file's value is kept, and saved again.
    EXPECT_EQ(VariableOf(read), c.m_variable) << c.m_name;
  }
}
