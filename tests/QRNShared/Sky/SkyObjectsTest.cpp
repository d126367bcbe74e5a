// The sky's scene objects: the atmosphere, clouds, stars, aurora, sun and
// moons built from their models and textures in a temporary data folder, and
// what each update makes of the sky's values.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Atmosphere.h"
#include "QRNShared/Sky/Clouds.h"
#include "QRNShared/Sky/Moon.h"
#include "QRNShared/Sky/Sky.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QRNShared/Sky/Stars.h"
#include "QRNShared/Sky/Sun.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXTextureDB.h"
#include "QXMain/Setting.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXSkyShader.h"
#include "QXShader/Shaders/QXSkyShaderProperty.h"
#include "tests/Platform/DDSTestBuilder.h"
#include "tests/QXMain/DatabaseTestSupport.h"
#include "tools/SampleData/SampleSky.h"

namespace {

// The editor's moon preferences (registered by its preferences window).
Setting& Preference(const char* name) {
  // The static fallback gives the function something to refer to when the preference is not
  // registered: the test is marked as failed, but it goes on without following a null pointer.
  static Setting none(int32_t(0), "none");
  Setting* setting = SkyObject::FindPreference(name);
  EXPECT_NE(setting, nullptr) << name;
  return setting != nullptr ? *setting : none;
}

// The object type on the sky property tells the sky shader what it draws. Models for the dome,
// clouds and stars are built from such quads and written to disk, so the sky objects load them as
// they would real ones.
NiPointer<NiTriShape> SkyShape(const char* name, uint32_t type) {
  NiPointer<NiTriShape> shape = SkyObject::CreateQuad(name, 10.0f);
  NiPointer<QXSkyShaderProperty> property = new QXSkyShaderProperty();
  property->SetObjectType(type);
  shape->SetShaderProperty(property);
  return shape;
}

// The aurora is drawn by the effect shader, so its model needs this property in place of a sky
// one.
NiPointer<NiTriShape> EffectShape(const char* name) {
  NiPointer<NiTriShape> shape = SkyObject::CreateQuad(name, 10.0f);
  NiPointer<QXEffectShaderProperty> property = new QXEffectShaderProperty();
  shape->SetShaderProperty(property);
  return shape;
}

QXSkyShaderProperty* SkyPropertyOf(NiAVObject* object) { return SkyObject::GetSkyProperty(object); }

// Two separate bits decide what is seen: the loaded mark says that the texture or model was found,
// and hidden is what an update makes of that mark together with the hour, colours and mode. Tests
// that load no texture set the mark by hand.
bool Hidden(const NiAVObject* object) { return (object->GetFlags() & SkyObject::kHidden) != 0; }
bool Marked(const NiAVObject* object) { return (object->GetFlags() & SkyObject::kLoaded) != 0; }

// A frame in mode 3 with a sky whose every colour is a distinct grey.
SkyFrame DayFrame(QRNWeather* weather, float hour) {
  SkyFrame frame;
  frame.m_mode = 3;
  frame.m_hour = hour;
  frame.m_weather = weather;
  // Entry i is grey 0.05 * (i + 1), so 0.05, 0.10, 0.15 and so on. As no two entries are equal,
  // comparing the red channel alone is enough to catch an object that reads the wrong colour.
  for (uint32_t i = 0; i < SkyFrame::kColorCount; ++i) {
    const float v = 0.05f * static_cast<float>(i + 1);
    frame.m_colors[i] = NiColor(v, v, v);
  }
  frame.m_sunriseBegin = 6.0f;
  frame.m_sunriseEnd = 8.0f;
  frame.m_sunsetBegin = 18.0f;
  frame.m_sunsetEnd = 20.0f;
  frame.m_dawnBegin = 5.5f;
  frame.m_duskEnd = 20.5f;
  return frame;
}

// Gives each test a temporary data folder, running model and texture databases and a bare node as
// sky root. Models and textures must be written into the folder before the object under test asks
// for them, since a failed lookup is reported and remembered in some objects.
class SkyObjectsTest : public DatabaseTest::DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    QXShaderSDM::Startup();  // loaded effect properties share their materials through it
    QXShaderManager::RegisterClasses();
    QXModelDB::SetByName(true);
    QXModelDB::Initialize();
    // Preloading is a process-wide switch, so its old value is kept here and put back in TearDown.
    m_preloading = NiSourceTexture::GetUsePreloading();
    NiSourceTexture::SetUsePreloading(true);
    QXTextureDB::Initialize();
    m_skyRoot = new NiNode();
  }
  void TearDown() override {
    // The sky singleton holds models and textures, so it goes first, while both databases still
    // run.
    Sky::ReleaseSingleton();
    m_skyRoot = nullptr;
    // Preferences, moon phase and cloud offsets are global. Cloud offsets in particular add up
    // over updates, and the drift test expects to start from zero.
    Preference("bUseMoonSettings:General").SetBool(false);
    Preference("iPellunPhase:General").SetInt(0);
    Preference("fPellunVisibility:General").SetFloat(0.5f);
    Moon::SetPhase(0);
    for (uint32_t i = 0; i < Clouds::kMaxLayers; ++i) QXSkyShader::SetCloudOffset(i, 0.0f, 0.0f);
    QXTextureDB::Shutdown();
    NiSourceTexture::SetUsePreloading(m_preloading);
    QXModelDB::Shutdown();
    QXModelDB::SetByName(false);
    DatabaseFixture::TearDown();
  }
  // The tree is serialised at the time of the call, so changes made to it afterwards don't reach
  // the file. Paths are given relative to Data/.
  void WriteModel(const std::string& path, NiObject* root) {
    const std::vector<uint8_t> bytes = ModelBytes({root});
    m_folder.Write("Data/" + path, std::string(bytes.begin(), bytes.end()));
  }
  void WriteTexture(const std::string& path) {
    // A 4 x 4 texture with one mip level is enough, as the tests ask whether a texture was found
    // and which object holds it, not what it looks like.
    m_folder.Write("Data/" + path, DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1));
  }
  // A clouds model of count sky-shader geometries and one lighting-free node between them.
  void WriteClouds(uint32_t count) {
    NiNodePtr root = new NiNode();
    for (uint32_t i = 0; i < count; ++i) {
      // The plain node becomes child 1, so from there on child index and layer number differ:
      // Layer1 is child 2. Code that used the child index as the layer number would fail.
      if (i == 1) root->AttachChild(new NiNode());
      root->AttachChild(SkyShape(("Layer" + std::to_string(i)).c_str(), QXSkyShaderProperty::kClouds));
    }
    WriteModel("meshes/sky/clouds.nif", root);
  }

  NiNodePtr m_skyRoot;
  bool m_preloading = false;
};

TEST_F(SkyObjectsTest, AnObjectHangsItsMarkedRootUnderTheSkyRootAndANullSkyRootIsReported) {
  SkyObject object;
  object.Init(m_skyRoot);
  ASSERT_NE(object.GetRoot(), nullptr);
  EXPECT_EQ(object.GetRoot()->GetParent(), m_skyRoot);
  // Both bits of 0x22 must be set; other flags are masked out and may have any value.
  EXPECT_EQ(object.GetRoot()->GetFlags() & 0x22u, 0x22u);
  EXPECT_EQ(m_reports->Count("The sky root must exist."), 0);
  SkyObject loose;
  // A null sky root is reported but not fatal: the object still builds its own root, which simply
  // has no parent.
  loose.Init(nullptr);
  ASSERT_NE(loose.GetRoot(), nullptr);
  EXPECT_EQ(loose.GetRoot()->GetParent(), nullptr);
  EXPECT_EQ(m_reports->Count("The sky root must exist."), 1);
}

TEST_F(SkyObjectsTest, TheAtmosphereTakesTheDomeAndHandsTheSkysColoursAndFogOn) {
  NiNodePtr dome = new NiNode();
  dome->AttachChild(SkyShape("Dome", QXSkyShaderProperty::kSkyDome));
  WriteModel("meshes/sky/atmosphere.nif", dome);
  QXFogPropertyPtr fog = new QXFogProperty();
  Atmosphere atmosphere;
  atmosphere.Init(m_skyRoot, fog);
  EXPECT_STREQ(atmosphere.GetRoot()->GetName().c_str(), "Atmosphere Root");
  ASSERT_NE(atmosphere.GetMesh(), nullptr);
  EXPECT_STREQ(atmosphere.GetMesh()->GetName().c_str(), "Atmosphere Mesh");
  EXPECT_EQ(atmosphere.GetMesh()->GetParent(), atmosphere.GetRoot());
  NiNodePtr shared;
  // The database hands out its shared tree. If the atmosphere had moved the dome out of that tree
  // instead of out of a copy, the child count here would be 0 and the next user would get an empty
  // model.
  ASSERT_TRUE(QXModelDB::GetLoadedModel("Meshes\\Sky\\Atmosphere.nif", shared));
  EXPECT_EQ(shared->GetChildCount(), 1u);  // the shared model stays whole

  SkyFrame frame = DayFrame(nullptr, 12.0f);
  frame.m_fogNear = 100.0f;
  frame.m_fogFar = 900.0f;
  frame.m_fogPower = 2.0f;
  frame.m_fogMax = 0.75f;
  atmosphere.Update(frame);
  const float* colours = QXSkyShader::GetSkyColors();
  // The array holds four floats per colour in the order horizon, lower sky, upper sky. Indices 0,
  // 4 and 8 are therefore the reds, and 11 is the alpha of the third colour.
  EXPECT_FLOAT_EQ(colours[0], frame.m_colors[QRNWeather::kHorizon].r);
  EXPECT_FLOAT_EQ(colours[4], frame.m_colors[QRNWeather::kSkyLower].r);
  EXPECT_FLOAT_EQ(colours[8], frame.m_colors[QRNWeather::kSkyUpper].r);
  EXPECT_FLOAT_EQ(colours[11], 1.0f);
  EXPECT_TRUE(fog->GetFog());
  EXPECT_EQ(fog->GetStartDistance(), 100.0f);
  EXPECT_EQ(fog->GetEndDistance(), 900.0f);
  EXPECT_EQ(fog->GetFactor(0), 2.0f);
  EXPECT_EQ(fog->GetFactor(1), 0.75f);
  EXPECT_FLOAT_EQ(fog->GetFarColor().r, frame.m_colors[QRNWeather::kFogFar].r);

  // Without the fog update the distances stay; near beyond far turns fog off.
  atmosphere.SetFogUpdate(false);
  frame.m_fogNear = 1000.0f;
  atmosphere.Update(frame);
  EXPECT_FALSE(fog->GetFog());
  EXPECT_EQ(fog->GetStartDistance(), 100.0f);
}

TEST_F(SkyObjectsTest, WithTheFogUpdateTheCamerasFarDistanceFollowsTheFogClipIndoorsAndTheViewOutdoors) {
  NiNodePtr dome = new NiNode();
  dome->AttachChild(SkyShape("Dome", QXSkyShaderProperty::kSkyDome));
  WriteModel("meshes/sky/atmosphere.nif", dome);
  Atmosphere atmosphere;
  atmosphere.Init(m_skyRoot, nullptr);
  NiPointer<NiCamera> camera = new NiCamera();
  NiFrustum frustum = camera->GetViewFrustum();
  // A near plane of 4 divides the far distances below exactly, so the ratio can be compared
  // without a tolerance: 50000 / 4 = 12500.
  frustum.m_fNear = 4.0f;
  camera->SetViewFrustum(frustum);
  struct Case {
    uint32_t mode;
    bool interior;
    float interiorClip, viewFar, expected;
  };
  // Mode 3 ignores the interior clip and uses the view's 50000. Mode 1 takes the clip of 20000, or
  // 163840 when the clip is 0, and falls back on the view's 30000 when there is no interior clip.
  // Mode 0 gives 163840 for a view of 200000.
  for (const Case& c : {Case{3, true, 20000.0f, 50000.0f, 50000.0f}, Case{1, true, 20000.0f, 50000.0f, 20000.0f},
                        Case{1, true, 0.0f, 50000.0f, 163840.0f}, Case{1, false, 0.0f, 30000.0f, 30000.0f},
                        Case{0, false, 0.0f, 200000.0f, 163840.0f}}) {
    SCOPED_TRACE(c.mode);
    SkyFrame frame = DayFrame(nullptr, 12.0f);
    frame.m_mode = c.mode;
    frame.m_camera = camera;
    frame.m_hasInteriorFogClip = c.interior;
    frame.m_interiorFogClip = c.interiorClip;
    frame.m_viewFar = c.viewFar;
    atmosphere.Update(frame);
    EXPECT_EQ(camera->GetViewFrustum().m_fFar, c.expected);
    // The largest far-to-near ratio has to move together with the far plane.
    EXPECT_EQ(camera->GetMaxFarNearRatio(), c.expected / 4.0f);
  }
  atmosphere.SetFogUpdate(false);
  SkyFrame frame = DayFrame(nullptr, 12.0f);
  frame.m_camera = camera;
  frame.m_viewFar = 1000.0f;
  atmosphere.Update(frame);
  // With the fog update off, neither the mode nor the view's 1000 counts, and the camera gets the
  // fixed 163840.
  EXPECT_EQ(camera->GetViewFrustum().m_fFar, 163840.0f);
}

TEST_F(SkyObjectsTest, ADomeModelWithoutChildrenIsReportedAndTheAtmosphereStopsBeforeTheFog) {
  // The file exists and loads, but has no child to take as the dome, which is handled like a model
  // that can't be loaded.
  WriteModel("meshes/sky/atmosphere.nif", NiNodePtr(new NiNode()));
  QXFogPropertyPtr fog = new QXFogProperty();
  const float start = fog->GetStartDistance();
  Atmosphere atmosphere;
  atmosphere.Init(m_skyRoot, fog);
  EXPECT_EQ(atmosphere.GetMesh(), nullptr);
  EXPECT_EQ(m_messages->CountWarnings("Cannot load the atmosphere model."), 1);
  SkyFrame frame = DayFrame(nullptr, 12.0f);
  frame.m_fogNear = 5.0f;
  frame.m_fogFar = 6.0f;
  // An update without a mesh must return early and not crash; the untouched start distance shows
  // that it never got to the fog.
  atmosphere.Update(frame);
  EXPECT_EQ(fog->GetStartDistance(), start);
}

TEST_F(SkyObjectsTest, TheCloudsTakeTheFirst32SkyShaderGeometriesInOrder) {
  // The model has 34 children: 33 geometries and the plain node. The node is skipped without using
  // up a layer number, and the last geometry, Layer32, is left out because the layers are full.
  WriteClouds(33);
  Clouds clouds;
  clouds.Init(m_skyRoot);
  EXPECT_STREQ(clouds.GetRoot()->GetName().c_str(), "Cloud Root");
  ASSERT_EQ(clouds.GetLayerCount(), 32u);
  for (uint32_t i = 0; i < 32; ++i) {
    ASSERT_NE(clouds.GetLayer(i), nullptr);
    EXPECT_EQ(std::string(clouds.GetLayer(i)->GetName().c_str()), "Layer" + std::to_string(i));
    EXPECT_EQ(clouds.GetLayer(i)->GetParent(), clouds.GetRoot());
    EXPECT_EQ(SkyPropertyOf(clouds.GetLayer(i))->GetCloudLayer(), i);
  }
  EXPECT_EQ(clouds.GetRoot()->GetChildCount(), 32u);
}

TEST_F(SkyObjectsTest, EachCloudLayerDriftsByItsWeathersSpeedBytes) {
  WriteClouds(3);
  Clouds clouds;
  clouds.Init(m_skyRoot);
  QRNWeather weather;
  // Speed bytes run from 0 to 127 with standstill in the middle: 0 is full speed backwards and 127
  // full speed forwards. Layer 0 and layer 1 have opposite bytes, so swapped axes or layers show
  // up as a wrong sign.
  weather.SetCloudLayerCount(2);
  weather.SetCloudSpeedX(0, 0);
  weather.SetCloudSpeedY(0, 127);
  weather.SetCloudSpeedX(1, 127);
  weather.SetCloudSpeedY(1, 0);
  SkyFrame frame = DayFrame(&weather, 12.0f);
  frame.m_seconds = 10.0f;  // x 0.1: one second's worth of speed
  frame.m_cloudColors[1] = NiColor(0.2f, 0.4f, 0.6f);
  frame.m_cloudAlphas[1] = 0.5f;
  clouds.Update(frame);
  struct Case {
    uint32_t layer;
    float u, v;
  };
  // Layer 2 lies beyond the weather's two layers and moves as layer 0.
  for (const Case& c : {Case{0, -0.1f, 0.1f}, Case{1, 0.1f, -0.1f}, Case{2, -0.1f, 0.1f}}) {
    SCOPED_TRACE(c.layer);
    EXPECT_NEAR(QXSkyShader::GetCloudOffset(c.layer)[0], c.u, 1e-6f);
    EXPECT_NEAR(QXSkyShader::GetCloudOffset(c.layer)[1], c.v, 1e-6f);
  }
  const float* colour = SkyPropertyOf(clouds.GetLayer(1))->GetBlendColor();
  EXPECT_FLOAT_EQ(colour[2], 0.6f);
  EXPECT_FLOAT_EQ(colour[3], 0.5f);
  // A weather without layers moves every layer by byte 51.
  weather.SetCloudLayerCount(0);
  clouds.Update(frame);
  // Offsets add up, so layer 1 starts from the 0.1 of the first update. The speed for byte 51 is
  // (2 * 51 / 127 - 1) times the second argument, which is -0.19685 for 1 and -0.019685 for 0.1.
  EXPECT_NEAR(QXSkyShader::GetCloudOffset(1)[0], 0.1f + Clouds::LayerSpeed(51, 0.1f), 1e-6f);
  EXPECT_NEAR(Clouds::LayerSpeed(51, 1.0f), -0.19685f, 1e-5f);
}

TEST_F(SkyObjectsTest, ANewWeatherPutsItsTexturesOnEveryLayerInTheSameUpdateWithoutBlend) {
  WriteClouds(3);
  WriteTexture("textures/sky/rain0.dds");
  WriteTexture("textures/sky/rain1.dds");
  Clouds clouds;
  clouds.Init(m_skyRoot);
  NiPointer<NiTexture> old = SkyObject::LoadTexture("sky\\rain0.dds");
  // The layers start with a leftover blend texture and a blend value of 0.7, as in the middle of a
  // weather change, so the update has something to clear.
  for (uint32_t i = 0; i < 3; ++i) {
    SkyPropertyOf(clouds.GetLayer(i))->SetBlendTexture(old);
    SkyPropertyOf(clouds.GetLayer(i))->SetBlendValue(0.7f);
  }
  QRNWeather weather;
  weather.GetCloudTexture(0)->SetPath("Sky\\Rain0.dds");
  weather.GetCloudTexture(1)->SetPath("Sky\\Rain1.dds");
  weather.GetCloudTexture(2)->SetPath("Sky\\Missing.dds");
  SkyFrame frame = DayFrame(&weather, 12.0f);
  // The flag stays set in the frame, so the second update further down also counts as a weather
  // change. That is needed there, because a layer's enabled state is taken over at a change.
  frame.m_flags = SkyFrame::kWeatherChanged;
  clouds.Update(frame);
  for (uint32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    QXSkyShaderProperty* property = SkyPropertyOf(clouds.GetLayer(i));
    // A layer without its new texture keeps what it had but shows nothing.
    EXPECT_EQ(property->GetBlendTexture() == nullptr, i < 2);
    EXPECT_EQ(property->GetBlendValue(), 0.0f);
    // Nothing is left waiting to be blended in: the found textures went straight into the base
    // slot.
    EXPECT_EQ(clouds.GetLoadedTexture(i), nullptr);
    EXPECT_EQ(property->GetBaseTexture() != nullptr, i < 2);
    // A missing texture loses the layer's mark and hides it.
    EXPECT_EQ(Hidden(clouds.GetLayer(i)), i == 2);
    EXPECT_EQ(Marked(clouds.GetLayer(i)), i < 2);
  }
  EXPECT_NE(SkyPropertyOf(clouds.GetLayer(0))->GetBaseTexture(), SkyPropertyOf(clouds.GetLayer(1))->GetBaseTexture());
  // A layer the weather disables is hidden at the next change.
  weather.SetCloudLayerEnabled(1, false);
  clouds.Update(frame);
  EXPECT_TRUE(Hidden(clouds.GetLayer(1)));
  EXPECT_FALSE(Hidden(clouds.GetLayer(0)));
}

TEST(SkyStars, TheStarsFadeOutFromDawnToTheSunriseMidpointAndInFromTheSunsetMidpointToDusk) {
  struct Case {
    float hour, alpha;
  };
  // Dawn 5.5, sunrise end 8 (midpoint 6.75); sunset begin 18, dusk end 20.5 (midpoint 19.25).
  for (const Case& c : {Case{3.0f, 1.0f}, Case{5.5f, 1.0f}, Case{6.125f, 0.5f}, Case{6.75f, 0.0f}, Case{12.0f, 0.0f},
                        Case{19.25f, 0.0f}, Case{19.875f, 0.5f}, Case{20.5f, 1.0f}, Case{23.0f, 1.0f}}) {
    SCOPED_TRACE(c.hour);
    // The fade runs between the outer limit and the midpoint, 1.25 hours on each side. At 6.125
    // the alpha is (6.75 - 6.125) / 1.25 = 0.5, and at 19.875 it is (19.875 - 19.25) / 1.25 = 0.5.
    // Hours before dawn and after dusk give 1, so midnight needs no special case.
    EXPECT_NEAR(Stars::AlphaAt(c.hour, 5.5f, 8.0f, 18.0f, 20.5f), c.alpha, 1e-5f);
  }
}

TEST_F(SkyObjectsTest, TheStarsTakeTheirModelWhenReadyAndShowTheStarsColourByNight) {
  NiNodePtr model = new NiNode();
  model->AttachChild(SkyShape("Field", QXSkyShaderProperty::kStars));
  WriteModel("meshes/sky/stars.nif", model);
  QRNWeather weather;
  Stars stars;
  stars.Init(m_skyRoot);
  EXPECT_STREQ(stars.GetRoot()->GetName().c_str(), "Stars Root");
  SkyFrame frame = DayFrame(&weather, 23.0f);
  // The model arrives through the database's queues, so the queues are processed and the stars
  // updated in turn until they have taken it. The limit of 200 rounds makes a model that never
  // comes fail at the assertion below instead of looping forever.
  for (int i = 0; i < 200 && stars.GetModel() == nullptr; ++i) {
    QXModelDB::GetSingleton()->ProcessQueues(nullptr);
    stars.Update(frame);
  }
  ASSERT_NE(stars.GetModel(), nullptr);
  EXPECT_STREQ(stars.GetModel()->GetName().c_str(), "Stars Meshes");
  EXPECT_EQ(stars.GetAlpha(), 1.0f);
  // The update also writes its alpha back into the frame. The moon's shadow reads it from there,
  // so within a frame the stars have to be updated before the moons.
  EXPECT_EQ(frame.m_starsAlpha, 1.0f);
  EXPECT_FALSE(Hidden(stars.GetRoot()));
  auto* field = static_cast<NiNode*>(stars.GetModel())->GetAt(0);
  EXPECT_FLOAT_EQ(SkyPropertyOf(field)->GetBlendColor()[0], frame.m_colors[QRNWeather::kStars].r);
  EXPECT_EQ(SkyPropertyOf(field)->GetBlendColor()[3], 1.0f);
  frame.m_hour = 12.0f;
  stars.Update(frame);
  EXPECT_TRUE(Hidden(stars.GetRoot()));
  frame.m_hour = 23.0f;
  // At night a black stars colour hides the root just as daylight does, since there would be
  // nothing to add to the sky.
  frame.m_colors[QRNWeather::kStars] = NiColor(0.0f, 0.0f, 0.0f);
  stars.Update(frame);
  EXPECT_TRUE(Hidden(stars.GetRoot()));
}

TEST_F(SkyObjectsTest, AMissingStarsModelIsReportedOnceAndTheStarsStayHidden) {
  QRNWeather weather;
  Stars stars;
  stars.Init(m_skyRoot);
  SkyFrame frame = DayFrame(&weather, 23.0f);
  // No model was written, so the request fails. Fifty updates must give one warning: the failure
  // clears the root's loaded mark, and the alpha stays 0 even at 23.0.
  for (int i = 0; i < 50; ++i) {
    QXModelDB::GetSingleton()->ProcessQueues(nullptr);
    stars.Update(frame);
  }
  EXPECT_EQ(m_messages->CountWarnings("Could not load the stars."), 1);
  EXPECT_FALSE(Marked(stars.GetRoot()));
  EXPECT_TRUE(Hidden(stars.GetRoot()));
  EXPECT_EQ(stars.GetAlpha(), 0.0f);
}

TEST(SkyAurora, TheAuroraShowsFromEightPmToFiveAmAndFadesHalfAnHourEachSide) {
  // The four times are fade-in start, fully shown, fade-out start and gone. The window crosses
  // midnight, so 23.0 and 2.0 both lie inside it although 2.0 is smaller than every evening time.
  const float times[4] = {19.5f, 20.0f, 5.0f, 5.5f};
  struct Case {
    float hour, factor;
  };
  for (const Case& c : {Case{12.0f, 0.0f}, Case{19.5f, 0.0f}, Case{19.75f, 0.5f}, Case{20.0f, 1.0f}, Case{23.0f, 1.0f},
                        Case{2.0f, 1.0f}, Case{5.0f, 1.0f}, Case{5.25f, 0.5f}, Case{5.5f, 0.0f}, Case{6.0f, 0.0f}}) {
    SCOPED_TRACE(c.hour);
    // The maximum with 0 lets the function return a negative factor outside the window; such a
    // factor counts as not shown.
    EXPECT_NEAR(std::max(0.0f, Sky::AuroraTimeFactor(c.hour, times, false)), c.factor, 1e-5f);
  }
  // The last argument stands for a weather that shows its aurora at all hours, and makes the
  // factor 1 even at noon.
  EXPECT_EQ(Sky::AuroraTimeFactor(12.0f, times, true), 1.0f);
}

TEST_F(SkyObjectsTest, TheWeathersAuroraHangsUnderTheSkyRootByNightAndGoesByDay) {
  NiNodePtr model = new NiNode();
  model->AttachChild(EffectShape("Veil"));
  WriteModel("meshes/sky/aurora.nif", model);
  Sky* sky = Sky::GetSingleton();
  sky->CreateSkyObjects(m_skyRoot, nullptr);
  QRNWeather weather;
  weather.GetAuroraModel().SetModelPath("Sky\\Aurora.nif");
  // 19.75 is halfway through the fade from 19.5 to 20.0, which gives the material alpha of 0.5
  // checked below.
  SkyFrame frame = DayFrame(&weather, 19.75f);
  sky->UpdateAurora(frame);
  NiAVObject* aurora = sky->GetAurora();
  ASSERT_NE(aurora, nullptr);
  EXPECT_EQ(aurora->GetParent(), m_skyRoot);
  EXPECT_STREQ(aurora->GetName().c_str(), "Aurora Root");
  auto* veil = NiDynamicCast<QXEffectShaderProperty>(
      static_cast<NiNode*>(aurora)->GetAt(0)->IsGeometry()->GetShaderProperty());
  ASSERT_NE(veil, nullptr);
  EXPECT_TRUE(veil->GetFlag(31));
  EXPECT_FALSE(veil->GetFlag(32));
  EXPECT_TRUE(veil->GetFlag(45));
  EXPECT_FLOAT_EQ(veil->GetMaterialAlpha(), 0.5f);
  frame.m_hour = 23.0f;
  sky->UpdateAurora(frame);
  // The same node is kept from one update to the next and just its alpha changes; loading it anew
  // every frame would give another pointer.
  EXPECT_EQ(sky->GetAurora(), aurora);
  EXPECT_FLOAT_EQ(veil->GetMaterialAlpha(), 1.0f);
  // This reference keeps the node alive after the sky lets it go, so that its missing parent can
  // be checked.
  NiPointer<NiAVObject> held(aurora);
  frame.m_hour = 12.0f;
  sky->UpdateAurora(frame);
  EXPECT_EQ(sky->GetAurora(), nullptr);
  EXPECT_EQ(held->GetParent(), nullptr);
  // A weather flagged to show it always has it at noon.
  weather.GetData()[11] |= 0x10;
  sky->UpdateAurora(frame);
  EXPECT_NE(sky->GetAurora(), nullptr);
  // A missing aurora model is asked for once while the aurora would show.
  QRNWeather lost;
  lost.GetAuroraModel().SetModelPath("Sky\\Lost.nif");
  frame.m_weather = &lost;
  sky->UpdateAurora(frame);  // by day: the old one goes
  EXPECT_EQ(sky->GetAurora(), nullptr);
  frame.m_hour = 23.0f;
  // Earlier messages are dropped so that the count covers the three night updates alone. One
  // warning for three updates shows that a failed model is not asked for again each frame.
  m_messages->Clear();
  for (int i = 0; i < 3; ++i) sky->UpdateAurora(frame);
  EXPECT_EQ(sky->GetAurora(), nullptr);
  EXPECT_EQ(m_messages->CountWarnings("Sky\\Lost.nif"), 1);
}

TEST_F(SkyObjectsTest, TheSunBuildsItsDiscQueryCopyGlareAndLights) {
  Sun sun;
  sun.Init(m_skyRoot);
  EXPECT_STREQ(sun.GetRoot()->GetName().c_str(), "Sun Root");
  NiBillboardNode* disc = sun.GetSunBillboard();
  EXPECT_STREQ(disc->GetName().c_str(), "Sun Billboard Node");
  EXPECT_EQ(disc->GetParent(), sun.GetRoot());
  EXPECT_EQ(disc->GetModeField(), 4u);
  EXPECT_EQ(sun.GetSunGeometry()->GetParent(), disc);
  // The query geometry is a small hidden copy of the disc under the same billboard. It turns and
  // moves with the disc, and serves to measure how much of the sun is covered.
  NiGeometry* query = sun.GetQueryGeometry();
  EXPECT_STREQ(query->GetName().c_str(), "Sun Query Geometry");
  EXPECT_EQ(query->GetParent(), disc);
  EXPECT_TRUE(Hidden(query));
  EXPECT_FLOAT_EQ(query->GetScale(), 0.04f);
  // The glare stands apart, unscaled at first.
  NiBillboardNode* glare = sun.GetGlareBillboard();
  EXPECT_STREQ(glare->GetName().c_str(), "Sun Glare Billboard Node");
  // The glare is not a child of the sun's root, so it doesn't inherit the root's position; each
  // sun update has to copy the place to it.
  EXPECT_EQ(glare->GetParent(), nullptr);
  EXPECT_EQ(glare->GetModeField(), 4u);
  EXPECT_EQ(glare->GetScale(), 0.0f);
  EXPECT_EQ(sun.GetGlareGeometry()->GetParent(), glare);
  EXPECT_STREQ(sun.GetLight()->GetName().c_str(), "Sun Directional Light");
  EXPECT_STREQ(sun.GetCloudLODLight()->GetName().c_str(), "Sun Directional Light (Cloud LOD)");
  EXPECT_EQ(sun.GetLight()->GetParent(), sun.GetRoot());
  EXPECT_EQ(sun.GetCloudLODLight()->GetParent(), sun.GetRoot());
  const uint32_t types[3] = {SkyPropertyOf(sun.GetSunGeometry())->GetObjectType(),
                             SkyPropertyOf(query)->GetObjectType(),
                             SkyPropertyOf(sun.GetGlareGeometry())->GetObjectType()};
  EXPECT_EQ(types[0], 0u);
  EXPECT_EQ(types[1], 0u);
  EXPECT_EQ(types[2], 1u);
  // The copy needs a property of its own, or a change to the disc's colour or texture would also
  // change the query geometry.
  EXPECT_NE(SkyPropertyOf(query), SkyPropertyOf(sun.GetSunGeometry()));
  ASSERT_NE(sun.GetAccumulator(), nullptr);
  EXPECT_EQ(sun.GetAccumulator()->GetPassCapacity(), 100u);
}

TEST_F(SkyObjectsTest, OverADayTheSunRisesInTheEastFadesInAndCrossesToTheWest) {
  Sun sun;
  sun.Init(m_skyRoot);
  QRNWeather weather;
  weather.GetData()[4] = 51;  // glare at a fifth of the sun's alpha
  struct Case {
    float hour, alpha, x;
  };
  // Sunrise 6-8 and sunset 18-20: the sun fades in over 6-8 and out over 18-20.
  for (const Case& c : {Case{5.0f, 0.0f, 320.0f}, Case{7.0f, 0.5f, 400.0f * 12.0f / 14.0f}, Case{13.0f, 1.0f, 0.0f},
                        Case{19.0f, 0.5f, -400.0f * 12.0f / 14.0f}, Case{22.0f, 0.0f, -240.0f}}) {
    SCOPED_TRACE(c.hour);
    SkyFrame frame = DayFrame(&weather, c.hour);
    sun.Update(frame);
    const NiPoint3& place = sun.GetRoot()->GetTranslate();
    EXPECT_NEAR(place.x, c.x, 1e-3f);
    EXPECT_EQ(place.y, 25.0f);
    // Height falls off linearly with the distance from the middle, so the path is a tent and not
    // an arc: 400 at 13.0, but 80 at 5.0.
    EXPECT_NEAR(place.z, 400.0f - std::fabs(c.x), 1e-3f);
    EXPECT_EQ(sun.GetGlareBillboard()->GetTranslate(), place);
    EXPECT_NEAR(SkyPropertyOf(sun.GetSunGeometry())->GetBlendColor()[3], c.alpha, 1e-5f);
    // The glare takes the sun's alpha times the weather's glare byte: 51 / 255 = 0.2, so at 7.0 it
    // is 0.5 * 0.2 = 0.1.
    EXPECT_NEAR(sun.GetGlareAlpha(), c.alpha * 0.2f, 1e-5f);
  }
  // At noon the light comes from straight above the sun's path.
  SkyFrame noon = DayFrame(&weather, 13.0f);
  sun.Update(noon);
  // The light's direction is worked from a height of 100, not from the 400 at which the disc
  // stands. With y at 25 the length is about 103.08, so the entries are about -0.2425 and -0.9701.
  const float length = std::sqrt(25.0f * 25.0f + 100.0f * 100.0f);
  // A directional light shines along the first column of its rotation, so entries (1, 0) and (2,
  // 0) are the y and z of its direction.
  EXPECT_NEAR(sun.GetLight()->GetRotate().GetEntry(1, 0), -25.0f / length, 1e-5f);
  EXPECT_NEAR(sun.GetLight()->GetRotate().GetEntry(2, 0), -100.0f / length, 1e-5f);
  EXPECT_EQ(sun.GetCloudLODLight()->GetRotate(), sun.GetLight()->GetRotate());
  EXPECT_EQ(sun.GetLight()->GetDiffuseColor(), noon.m_colors[QRNWeather::kSunlight]);
  EXPECT_EQ(sun.GetLight()->GetAmbientColor(), noon.m_colors[QRNWeather::kAmbient]);
  EXPECT_EQ(sun.GetLight()->GetEffectLightingColor(), noon.m_colors[QRNWeather::kEffectLighting]);
  // The second light shares the rotation of the first but has an ambient colour of its own.
  EXPECT_EQ(sun.GetCloudLODLight()->GetAmbientColor(), noon.m_colors[QRNWeather::kCloudLODAmbient]);
  // The bright-light command and indoor modes keep the fixed light.
  noon.m_brightLight = true;
  // The fixed light replaces the one that follows the sun, although hour and mode are still those
  // of noon outdoors.
  sun.Update(noon);
  EXPECT_NEAR(sun.GetLight()->GetRotate().GetEntry(1, 0), -0.7853982f, 1e-6f);
  noon.m_mode = 1;
  noon.m_brightLight = false;
  sun.Update(noon);
  EXPECT_NEAR(sun.GetLight()->GetRotate().GetEntry(2, 0), -0.7853982f, 1e-6f);
  EXPECT_TRUE(Hidden(sun.GetSunBillboard()));
  // By day the disc shows once its texture is there, unless the sky hides the sun.
  noon.m_mode = 3;
  sun.Update(noon);
  EXPECT_TRUE(Hidden(sun.GetSunBillboard()));
  // This sun never got a climate, so no texture was loaded and the disc stayed hidden in the
  // update above. Setting the mark by hand stands for a loaded texture.
  SkyObject::SetFlag(sun.GetSunBillboard(), SkyObject::kLoaded, true);
  sun.Update(noon);
  EXPECT_FALSE(Hidden(sun.GetSunBillboard()));
  noon.m_flags = SkyFrame::kSunHidden;
  sun.Update(noon);
  EXPECT_TRUE(Hidden(sun.GetSunBillboard()));
}

TEST_F(SkyObjectsTest, TheGlareGrowsByItsSpeedWhileSeenAndShrinksAwayOnceHidden) {
  Sun sun;
  sun.Init(m_skyRoot);
  SkyObject::SetFlag(sun.GetGlareBillboard(), SkyObject::kLoaded, true);
  SkyFrame frame = DayFrame(nullptr, 13.0f);
  frame.m_hasSceneRoot = true;
  frame.m_seconds = 0.0625f;  // a step of 4 x 0.0625 = 0.25
  // One frame in the order the sun needs: open the query, count the pixels, update. The update
  // closes the query and reads its result, so pixels added later would not count for it. A total
  // of 0 leaves the accumulator untouched, as when nothing was drawn.
  const auto frameWith = [&](uint32_t visible, uint32_t total) {
    sun.BeginQuery();
    if (total > 0) sun.GetAccumulator()->AddQueryPixels(visible, total);
    EXPECT_TRUE(sun.IsQueryActive());
    sun.Update(frame);
    EXPECT_FALSE(sun.IsQueryActive());
  };
  // The scale starts at 0 and grows by one step per frame up to 1, where it stays.
  for (float expected : {0.25f, 0.5f, 0.75f, 1.0f, 1.0f}) {
    frameWith(0, 0);  // no query drawn: R = 0
    EXPECT_EQ(sun.GetGlareScale(), expected);
    EXPECT_EQ(sun.GetGlareBillboard()->GetScale(), expected);
    EXPECT_FALSE(Hidden(sun.GetGlareBillboard()));
  }
  // Half the query's pixels hidden: the target (1 - 0.5)^2 is taken at once.
  frameWith(50, 100);
  EXPECT_NEAR(sun.GetQueryResult(), 0.5f, 1e-6f);
  EXPECT_EQ(sun.GetGlareScale(), 0.25f);
  // With everything visible the target is 1 again, but growth is still limited to one step: 0.25 +
  // 0.25 = 0.5.
  frameWith(100, 100);
  EXPECT_EQ(sun.GetGlareScale(), 0.5f);
  // Fully hidden: one step down each frame until it would fall below the minimum of 0.25.
  frameWith(0, 100);
  EXPECT_EQ(sun.GetGlareScale(), 0.25f);
  EXPECT_FALSE(Hidden(sun.GetGlareBillboard()));
  frameWith(0, 100);
  EXPECT_EQ(sun.GetGlareScale(), 0.0f);
  EXPECT_TRUE(Hidden(sun.GetGlareBillboard()));
  // Under water the glare goes the same way.
  frameWith(0, 0);
  frameWith(0, 0);
  frame.m_underwater = true;
  frameWith(0, 0);
  EXPECT_EQ(sun.GetGlareScale(), 0.25f);
  frameWith(0, 0);
  EXPECT_TRUE(Hidden(sun.GetGlareBillboard()));
  // Without its texture the glare stays hidden.
  frame.m_underwater = false;
  SkyObject::SetFlag(sun.GetGlareBillboard(), SkyObject::kLoaded, false);
  frameWith(0, 0);
  // The scale goes on growing while the texture is missing, so size and visibility are kept apart:
  // the glare is hidden by its mark, not by a scale of 0.
  EXPECT_EQ(sun.GetGlareScale(), 0.25f);
  EXPECT_TRUE(Hidden(sun.GetGlareBillboard()));
}

TEST_F(SkyObjectsTest, AMoonTurnsFifteenDegreesAnHourAndWrapsPastMidnight) {
  Moon moon("Pellun", Moon::SettingsFor("Pellun"), true);
  moon.Init(m_skyRoot, 3);
  SkyFrame frame = DayFrame(nullptr, 0.0f);
  struct Step {
    float hour, angle;
  };
  // The moon moves by the time passed since the last update, counted forwards through midnight.
  // From 2.0 to 23.0 are 21 hours or 315 degrees: 120 + 315 = 435, less 360 is 75. From 23.0 to
  // 1.0 are 2 hours, so 75 + 30 = 105.
  for (const Step& step : {Step{0.0f, 90.0f}, Step{2.0f, 120.0f}, Step{23.0f, 75.0f}, Step{1.0f, 105.0f}}) {
    SCOPED_TRACE(step.hour);
    frame.m_hour = step.hour;
    moon.Update(frame);
    EXPECT_NEAR(moon.GetAngle(), step.angle, 1e-3f);
    // The disc, turned by the Z offset of 35 degrees towards the east, stands
    // above the horizon by the sine of the angle.
    const NiPoint3 place = moon.GetRoot()->GetRotate() * moon.GetMoonMesh()->GetTranslate();
    const float degrees = 3.14159265f / 180.0f;
    // The offset puts x at 512 * sin 35, about 293.7, for every hour. The moon circles in the
    // plane of y and z with the radius 512 * cos 35, about 419.4; at 90 degrees y is 0 and z has
    // its largest value.
    EXPECT_NEAR(place.x, 512.0f * std::sin(35.0f * degrees), 0.05f);
    EXPECT_NEAR(place.y, 512.0f * std::cos(35.0f * degrees) * std::cos(step.angle * degrees), 0.05f);
    EXPECT_NEAR(place.z, 512.0f * std::cos(35.0f * degrees) * std::sin(step.angle * degrees), 0.05f);
  }
  // The moon preferences hold the angle and give the visibility.
  Preference("bUseMoonSettings:General").SetBool(true);
  Preference("fPellunVisibility:General").SetFloat(0.8f);
  frame.m_hour = 5.0f;
  moon.Update(frame);
  // Four hours have passed since the last update, which would have turned the moon on to 165
  // degrees, but with the preferences in use the angle stays at 105.
  EXPECT_NEAR(moon.GetAngle(), 105.0f, 1e-3f);
}

TEST(SkyMoon, VisibilityAndShadowRiseAndFallWithTheMoonsHeight) {
  const Moon pellun("Pellun", Moon::SettingsFor("Pellun"), true);
  struct Case {
    float angle, visibility, shadow;
  };
  // Fade 45-55 degrees; the shadow fades 44.5-45.
  for (const Case& c : {Case{30.0f, 0.0f, 0.0f}, Case{44.75f, 0.0f, 0.5f}, Case{45.0f, 0.0f, 1.0f},
                        Case{50.0f, 0.5f, 1.0f}, Case{55.0f, 1.0f, 1.0f}, Case{90.0f, 1.0f, 1.0f},
                        Case{130.0f, 0.5f, 1.0f}, Case{135.0f, 0.0f, 1.0f}, Case{135.25f, 0.0f, 0.5f},
                        Case{150.0f, 0.0f, 0.0f}, Case{200.0f, 0.0f, 0.0f}}) {
    SCOPED_TRACE(c.angle);
    // Angles past 90 mirror those before it: 130 counts as 180 - 130 = 50, which is halfway from
    // 45 to 55. Below the horizon, as at 200, both values are 0.
    EXPECT_NEAR(pellun.VisibilityAt(c.angle), c.visibility, 1e-5f);
    // The shadow's fade ends where the moon's begins, so a rising moon is fully backed by its
    // shadow before any of it shows. At 44.75 the shadow is at 0.5 and the moon still at 0.
    EXPECT_NEAR(pellun.ShadowAlphaAt(c.angle), c.shadow, 1e-5f);
  }
  const Moon::Settings tevira = Moon::SettingsFor("Tevira");
  EXPECT_EQ(tevira.m_fadeEnd, 40.0f);
  EXPECT_EQ(tevira.m_speed, 0.3f);
  EXPECT_EQ(tevira.m_size, 40u);
  // The path is made of the moon's name and the suffix of the phase, so both moons share one list
  // of suffixes.
  EXPECT_EQ(Moon("Tevira", tevira, false).GetPhasePath(6), "Data/Textures/Sky/Tevira_half_wax.dds");
}

TEST_F(SkyObjectsTest, AMoonShowsItsPhaseAndShadowAndTheNewMoonOnlyItsShadow) {
  WriteTexture("textures/sky/moonshadow.dds");
  WriteTexture("textures/sky/pellun_full.dds");
  Moon moon("Pellun", Moon::SettingsFor("Pellun"), true);
  moon.Init(m_skyRoot, 3);
  EXPECT_STREQ(moon.GetMoonNode()->GetName().c_str(), "Moon Node");
  EXPECT_STREQ(moon.GetShadowNode()->GetName().c_str(), "Shadow Node");
  // The shadow is child 0 and the moon child 1; the order is part of what the moon's Init must
  // keep.
  EXPECT_EQ(moon.GetRoot()->GetAt(0), moon.GetShadowNode());
  EXPECT_EQ(moon.GetRoot()->GetAt(1), moon.GetMoonNode());
  EXPECT_EQ(moon.GetMoonMesh()->GetTranslate(), NiPoint3(0.0f, 512.0f, 0.0f));
  EXPECT_EQ(moon.GetShadowMesh()->GetRotate().GetEntry(2, 1), 1.0f);
  auto* alpha = NiDynamicCast<NiAlphaProperty>(moon.GetMoonMesh()->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->GetFlags(), 0x200Du);
  EXPECT_EQ(SkyPropertyOf(moon.GetMoonMesh())->GetObjectType(), 6u);
  EXPECT_EQ(SkyPropertyOf(moon.GetShadowMesh())->GetObjectType(), 7u);
  // Init loads the shadow at once but leaves the phase texture pending, which is why the state is
  // still kPhaseNow here. The first update loads it and moves the state on to kPhaseKept.
  EXPECT_TRUE(Marked(moon.GetShadowMesh()));
  EXPECT_EQ(moon.GetPhaseState(), Moon::kPhaseNow);

  SkyFrame frame = DayFrame(nullptr, 0.0f);  // angle 90: high in the sky
  frame.m_starsAlpha = 0.6f;
  moon.Update(frame);
  EXPECT_EQ(moon.GetPhaseState(), Moon::kPhaseKept);
  EXPECT_TRUE(Marked(moon.GetMoonMesh()));
  EXPECT_FALSE(Hidden(moon.GetRoot()));
  EXPECT_FALSE(Hidden(moon.GetMoonNode()));
  EXPECT_FLOAT_EQ(SkyPropertyOf(moon.GetMoonMesh())->GetBlendColor()[0], frame.m_colors[QRNWeather::kMoonGlare].r);
  EXPECT_FLOAT_EQ(SkyPropertyOf(moon.GetMoonMesh())->GetBlendColor()[3], 1.0f);
  // The shadow is no brighter than the stars.
  EXPECT_FLOAT_EQ(SkyPropertyOf(moon.GetShadowMesh())->GetBlendColor()[3], 0.6f);
  EXPECT_FLOAT_EQ(SkyPropertyOf(moon.GetShadowMesh())->GetBlendColor()[0], frame.m_colors[QRNWeather::kSkyUpper].r);

  Moon::SetPhase(Moon::kNewMoon);
  // The phase is shared by all moons, and a moon looks at it when its own state asks for it.
  // Without this line the state would be kPhaseKept and the new moon would go unnoticed.
  moon.SetPhaseState(Moon::kPhaseNow);
  moon.Update(frame);
  // The new moon has no texture, so the mesh loses its mark and its node is hidden, while the
  // shadow node still blots out the stars behind it.
  EXPECT_FALSE(Marked(moon.GetMoonMesh()));
  EXPECT_TRUE(Hidden(moon.GetMoonNode()));
  EXPECT_FALSE(Hidden(moon.GetShadowNode()));
  // A phase waiting for the moon to be unseen keeps the old texture meanwhile.
  Moon::SetPhase(0);
  moon.SetPhaseState(Moon::kPhaseWhenUnseen);
  // At 90 degrees the moon is in full view, so the request has to wait: the state is unchanged and
  // the mesh still has no mark from the new moon.
  moon.Update(frame);
  EXPECT_EQ(moon.GetPhaseState(), Moon::kPhaseWhenUnseen);
  EXPECT_FALSE(Marked(moon.GetMoonMesh()));
  // A black moon glare hides it.
  frame.m_colors[QRNWeather::kMoonGlare] = NiColor(0.0f, 0.0f, 0.0f);
  moon.Update(frame);
  // Here the root itself is hidden, and with it the shadow, unlike at the new moon.
  EXPECT_TRUE(Hidden(moon.GetRoot()));
}

TEST_F(SkyObjectsTest, TheMoonPreferencesPickThePhaseAndVisibility) {
  WriteTexture("textures/sky/pellun_half_wan.dds");
  Preference("bUseMoonSettings:General").SetBool(true);
  Preference("iPellunPhase:General").SetInt(2);
  Preference("fPellunVisibility:General").SetFloat(0.3f);
  Moon moon("Pellun", Moon::SettingsFor("Pellun"), true);
  moon.Init(m_skyRoot, 3);
  moon.SetAngle(90.0f);
  SkyFrame frame = DayFrame(nullptr, 4.0f);
  // The half moon is the one moon picture in the folder, so the mark on the mesh proves that
  // preference 2 chose the phase. At 90 degrees the visibility would be 1.0 by height; the
  // preferred 0.3 takes its place.
  moon.Update(frame);
  EXPECT_EQ(Moon::GetPhase(), 2u);
  EXPECT_TRUE(Marked(moon.GetMoonMesh()));
  EXPECT_FLOAT_EQ(SkyPropertyOf(moon.GetMoonMesh())->GetBlendColor()[3], 0.3f);
}

TEST_F(SkyObjectsTest, TheSkyBuildsItsObjectsUnderANewSkyRootAndTheClimatesMoons) {
  NiNodePtr parent = new NiNode();
  Sky* sky = Sky::GetSingleton();
  // With no sky root given, the sky makes its own node and sets it up; the checks below cover that
  // node's culling mode, flags and alpha property.
  sky->CreateSkyObjects(nullptr, nullptr);
  NiNode* root = sky->GetRoot();
  auto* multiBound = NiDynamicCast<QXMultiBoundNode>(root);
  ASSERT_NE(multiBound, nullptr);
  EXPECT_STREQ(root->GetName().c_str(), "Sky Root");
  EXPECT_EQ(multiBound->GetCullingMode(), 1);
  EXPECT_EQ(root->GetFlags() & 0x200002u, 0x200002u);
  auto* alpha = NiDynamicCast<NiAlphaProperty>(root->GetProperty(NiProperty::ALPHA));
  ASSERT_NE(alpha, nullptr);
  EXPECT_EQ(alpha->GetFlags(), 0x20EDu);
  std::vector<std::string> names;
  for (uint32_t i = 0; i < root->GetChildCount(); ++i) {
    // Empty child slots are skipped. A node without a name may return a null string, which
    // std::string can't be built from, so it is listed as an empty one; the last entry expected
    // below is such a node, the ambient light.
    if (root->GetAt(i) != nullptr) names.push_back(root->GetAt(i)->GetName().c_str() ? root->GetAt(i)->GetName().c_str() : "");
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Atmosphere Root", "Stars Root", "Sun Root", "Moons Root", "Cloud Root", ""}));
  ASSERT_NE(sky->GetAmbientLight(), nullptr);
  EXPECT_EQ(sky->GetAmbientLight()->GetParent(), root);
  EXPECT_EQ(sky->GetAmbientLight()->GetAmbientColor(), NiColor(1.0f, 1.0f, 1.0f));
  EXPECT_EQ(sky->GetSun()->GetRoot()->GetParent(), root);

  // Built again: the old root leaves its parent.
  parent->AttachChild(root);
  // The sky drops its old root when it builds again, so this reference keeps the node alive for
  // the check that it left its parent.
  NiPointer<NiNode> old(root);
  sky->CreateSkyObjects(nullptr, nullptr);
  EXPECT_EQ(old->GetParent(), nullptr);
  EXPECT_EQ(parent->GetChildCount(), 0u);

  WriteTexture("textures/sky/sun.dds");
  QRNClimate climate;
  climate.GetSunTextureComponent().SetPath("Sky\\Sun.dds");
  climate.GetSunGlareTextureComponent().SetPath("Sky\\NoGlare.dds");
  SkyFrame frame = DayFrame(nullptr, 12.0f);
  frame.m_climate = &climate;
  struct Case {
    uint8_t moons;
    bool pellun, tevira;
  };
  // Bit 0x80 asks for Pellun and 0x40 for Tevira. The cases run on the same sky, so they cover
  // adding the second moon beside the first, removing the first while the second stays, and
  // removing the last.
  for (const Case& c : {Case{0x80, true, false}, Case{0xC0, true, true}, Case{0x40, false, true}, Case{0x00, false, false}}) {
    SCOPED_TRACE(c.moons);
    climate.SetTiming(QRNClimate::kMoons, c.moons);
    sky->UpdateClimateObjects(frame);
    ASSERT_EQ(sky->GetMoon(0) != nullptr, c.pellun);
    ASSERT_EQ(sky->GetMoon(1) != nullptr, c.tevira);
    for (int i = 0; i < 2; ++i) {
      if (Moon* moon = sky->GetMoon(i)) {
        EXPECT_EQ(moon->GetRoot()->GetParent(), sky->GetMoonsRoot());
        EXPECT_STREQ(moon->GetRoot()->GetName().c_str(), i == 0 ? "Pellun" : "Tevira");
      }
    }
  }
  // The sun's texture is in the folder and the glare's is not, so one mark is set and the other is
  // missing: the two are loaded independently.
  EXPECT_TRUE(Marked(sky->GetSun()->GetSunBillboard()));
  EXPECT_FALSE(Marked(sky->GetSun()->GetGlareBillboard()));
}

TEST_F(SkyObjectsTest, TheSampleDataGivesTheSkyItsDomeFourCloudLayersStarsAuroraSunAndMoons) {
  // The sample data asks its caller to make the textures. The size asked for is ignored and a tiny
  // one returned, because loading is what matters here.
  const auto files = SampleData::SampleSkyFiles([](uint32_t, uint32_t) {
    const std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1);
    return std::string(bytes.begin(), bytes.end());
  });
  ASSERT_FALSE(files.empty());
  for (const auto& [relative, contents] : files) m_folder.Write("Data/" + relative, contents);
  Sky* sky = Sky::GetSingleton();
  sky->CreateSkyObjects(m_skyRoot, nullptr);
  ASSERT_NE(sky->GetAtmosphere()->GetMesh(), nullptr);
  EXPECT_EQ(SkyPropertyOf(sky->GetAtmosphere()->GetMesh())->GetObjectType(), uint32_t(QXSkyShaderProperty::kSkyDome));
  EXPECT_EQ(sky->GetClouds()->GetLayerCount(), uint32_t(SampleData::kSampleCloudLayerCount));
  EXPECT_EQ(SampleData::kSampleCloudLayerCount, 4);
  QRNWeather weather;
  SkyFrame frame = DayFrame(&weather, 23.0f);
  for (int i = 0; i < 50 && sky->GetStars()->GetModel() == nullptr; ++i) {
    QXModelDB::GetSingleton()->ProcessQueues(nullptr);
    sky->GetStars()->Update(frame);
  }
  ASSERT_NE(sky->GetStars()->GetModel(), nullptr);
  // The stars are white specks: every vertex coloured white, so that the
  // stars shader adds the weather's Stars colour there and nothing between.
  auto* starsNode = NiDynamicCast<NiNode>(static_cast<NiAVObject*>(sky->GetStars()->GetModel()));
  ASSERT_NE(starsNode, nullptr);
  NiGeometry* stars = starsNode->GetAt(0) != nullptr ? starsNode->GetAt(0)->IsGeometry() : nullptr;
  ASSERT_NE(stars, nullptr);
  EXPECT_EQ(SkyPropertyOf(stars)->GetObjectType(), uint32_t(QXSkyShaderProperty::kStars));
  ASSERT_NE(stars->GetModelData()->GetColors(), nullptr);
  EXPECT_GT(stars->GetVertexCount(), 1000u);
  for (uint16_t v = 0; v < stars->GetVertexCount(); ++v) {
    const NiColorA& colour = stars->GetModelData()->GetColors()[v];
    ASSERT_TRUE(colour.r == 1.0f && colour.g == 1.0f && colour.b == 1.0f && colour.a == 1.0f) << v;
  }
  // The sample aurora comes at night, drawn by the effect shader.
  weather.GetAuroraModel().SetModelPath("Sky\\SampleAurora.nif");
  sky->UpdateAurora(frame);
  // The aurora may still be on its way after the first update, so the queues and the update take
  // turns, with the same kind of limit as for the stars.
  for (int i = 0; i < 50 && sky->GetAurora() == nullptr; ++i) {
    QXModelDB::GetSingleton()->ProcessQueues(nullptr);
    sky->UpdateAurora(frame);
  }
  ASSERT_NE(sky->GetAurora(), nullptr);
  NiAVObject* veil = static_cast<NiNode*>(sky->GetAurora())->GetAt(0);
  ASSERT_NE(veil, nullptr);
  EXPECT_NE(NiDynamicCast<QXEffectShaderProperty>(veil->IsGeometry()->GetShaderProperty()), nullptr);
  QRNClimate climate;
  climate.GetSunTextureComponent().SetPath("Sky\\Sun.dds");
  climate.GetSunGlareTextureComponent().SetPath("Sky\\SunGlare.dds");
  climate.SetTiming(QRNClimate::kMoons, QRNClimate::kPellunShown | QRNClimate::kTeviraShown);
  frame.m_climate = &climate;
  sky->UpdateClimateObjects(frame);
  EXPECT_TRUE(Marked(sky->GetSun()->GetSunBillboard()));
  EXPECT_TRUE(Marked(sky->GetSun()->GetGlareBillboard()));
  for (int moon = 0; moon < 2; ++moon) {
    SCOPED_TRACE(moon);
    ASSERT_NE(sky->GetMoon(moon), nullptr);
    EXPECT_TRUE(Marked(sky->GetMoon(moon)->GetShadowMesh()));
    for (uint32_t phase = 0; phase < Moon::kPhaseCount; ++phase) {
      // Every phase but the new moon must have its texture in the sample data. The new moon is
      // asked for as well, and must come back as null.
      EXPECT_EQ(SkyObject::LoadTexture(sky->GetMoon(moon)->GetPhasePath(phase).c_str()) != nullptr, phase != Moon::kNewMoon);
    }
  }
  // Comparing whole lists prints the unexpected warnings on failure. The null texture of the new
  // moon must not have caused one either.
  EXPECT_EQ(m_messages->Warnings(), std::vector<std::string>());
}

TEST_F(SkyObjectsTest, AClimateThatComesAfterTheSkyWasShownGivesTheStarsItsModel) {
  const auto files = SampleData::SampleSkyFiles([](uint32_t, uint32_t) {
    const std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1);
    return std::string(bytes.begin(), bytes.end());
  });
  ASSERT_FALSE(files.empty());
  for (const auto& [relative, contents] : files) m_folder.Write("Data/" + relative, contents);
  Sky* sky = Sky::GetSingleton();
  sky->CreateSkyObjects(m_skyRoot, nullptr);
  QRNWeather weather;
  SkyFrame frame = DayFrame(&weather, 23.0f);
  // Shown before any climate: no star model.
  sky->ReloadSkyTextures(frame);
  EXPECT_FALSE(Marked(sky->GetStars()->GetRoot()));
  QRNClimate climate;
  climate.GetNightSkyComponent().SetModelPath("Sky\\Stars.nif");
  frame.m_climate = &climate;
  sky->UpdateClimateObjects(frame);
  // The mark is back as soon as the climate names a model, before the model itself has arrived
  // through the queues.
  EXPECT_TRUE(Marked(sky->GetStars()->GetRoot()));
  for (int i = 0; i < 50 && sky->GetStars()->GetModel() == nullptr; ++i) {
    QXModelDB::GetSingleton()->ProcessQueues(nullptr);
    sky->GetStars()->Update(frame);
  }
  ASSERT_NE(sky->GetStars()->GetModel(), nullptr);
  EXPECT_FALSE(Hidden(sky->GetStars()->GetRoot()));
  EXPECT_EQ(sky->GetStars()->GetAlpha(), 1.0f);
}

TEST_F(SkyObjectsTest, ReleasedTexturesComeBackWithTheWeatherAndClimateOnAReload) {
  WriteClouds(2);
  WriteTexture("textures/sky/rain0.dds");
  WriteTexture("textures/sky/sun.dds");
  WriteTexture("textures/sky/moonshadow.dds");
  Sky* sky = Sky::GetSingleton();
  sky->CreateSkyObjects(m_skyRoot, nullptr);
  QRNWeather weather;
  weather.GetCloudTexture(0)->SetPath("Sky\\Rain0.dds");
  QRNClimate climate;
  climate.GetSunTextureComponent().SetPath("Sky\\Sun.dds");
  climate.SetTiming(QRNClimate::kMoons, QRNClimate::kPellunShown);
  SkyFrame frame = DayFrame(&weather, 12.0f);
  frame.m_climate = &climate;
  // The climate's objects come first: the moon must exist before the reload can give its shadow a
  // texture.
  sky->UpdateClimateObjects(frame);
  sky->ReloadSkyTextures(frame);
  QXSkyShaderProperty* layer = SkyPropertyOf(sky->GetClouds()->GetLayer(0));
  EXPECT_NE(layer->GetBaseTexture(), nullptr);
  EXPECT_NE(SkyPropertyOf(sky->GetSun()->GetSunGeometry())->GetBaseTexture(), nullptr);
  EXPECT_NE(SkyPropertyOf(sky->GetMoon(0)->GetShadowMesh())->GetBaseTexture(), nullptr);
  EXPECT_EQ(sky->GetMoon(0)->GetPhaseState(), Moon::kPhaseNow);
  // The layer gets a blend texture as if a weather change were under way, so the release has one
  // to drop.
  layer->SetBlendTexture(layer->GetBaseTexture());
  sky->ReleaseSkyTextures();
  EXPECT_EQ(layer->GetBlendTexture(), nullptr);
  EXPECT_EQ(sky->GetClouds()->GetLoadedTexture(0), nullptr);
  EXPECT_EQ(SkyPropertyOf(sky->GetSun()->GetSunGeometry())->GetBaseTexture(), nullptr);
  EXPECT_EQ(SkyPropertyOf(sky->GetSun()->GetGlareGeometry())->GetBaseTexture(), nullptr);
  EXPECT_EQ(SkyPropertyOf(sky->GetMoon(0)->GetShadowMesh())->GetBaseTexture(), nullptr);
  EXPECT_EQ(sky->GetStars()->GetModel(), nullptr);
  // The release forgets the textures but keeps the objects, so the same frame, with its weather
  // and climate, is enough to fill them again.
  sky->ReloadSkyTextures(frame);
  EXPECT_NE(SkyPropertyOf(sky->GetSun()->GetSunGeometry())->GetBaseTexture(), nullptr);
  EXPECT_NE(SkyPropertyOf(sky->GetMoon(0)->GetShadowMesh())->GetBaseTexture(), nullptr);
}


// The sky's own update hands its objects the climate's weather by the hour:
// the dome takes the weather's sky colours, the clouds its layer textures by
// day, the stars and the climate's moon come out at night; mode 0 hides the
// root, and the fog switch stops and restarts the atmosphere's fog copy.
TEST_F(SkyObjectsTest, TheSkysUpdateGivesItsObjectsTheClimatesWeatherByTheHour) {
  const auto files = SampleData::SampleSkyFiles([](uint32_t, uint32_t) {
    const std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1);
    return std::string(bytes.begin(), bytes.end());
  });
  ASSERT_FALSE(files.empty());
  for (const auto& [relative, contents] : files) m_folder.Write("Data/" + relative, contents);
  HandlerTestScope handler;
  auto* weather = new QRNWeather();
  weather->SetFormID(0x981, false);
  ASSERT_TRUE(handler->AddForm(weather));
  weather->SetCloudLayerCount(1);
  weather->GetCloudTexture(0)->SetPath("Sky\\SampleClouds.dds");
  const uint32_t day = 0x00DC8246, night = 0x0028100A;  // 0x00BBGGRR
  // The three sky bands and the stars get the same pair of colours, so the checks below can tell
  // day from night by any of them.
  for (uint32_t type : {QRNWeather::kSkyUpper, QRNWeather::kSkyLower, QRNWeather::kHorizon, QRNWeather::kStars}) {
    weather->SetColor(type, Sky::kDay, day);
    weather->SetColor(type, Sky::kNight, night);
  }
  auto* climate = new QRNClimate();
  climate->SetFormID(0x980, false);
  ASSERT_TRUE(handler->AddForm(climate));
  const uint8_t timing[QRNClimate::kTimingSize] = {36, 42, 108, 114, 0, QRNClimate::kPellunShown};
  for (uint32_t i = 0; i < QRNClimate::kTimingSize; ++i) climate->SetTiming(i, timing[i]);
  // A single entry with a chance of 100 leaves the climate nothing else to pick, so the weather is
  // known in advance.
  climate->GetWeatherList().AddEntry(weather, 100, nullptr);
  climate->GetNightSkyComponent().SetModelPath("Sky\\Stars.nif");
  NiPointer<QXFogProperty> fog = new QXFogProperty();
  Sky* sky = Sky::GetSingleton();
  sky->CreateSkyObjects(m_skyRoot, fog);
  sky->SetClimate(climate, false);
  sky->SetCurrentHour(12.0f);
  sky->SetMode(3);
  // Climate, hour and mode are in place before this call, which picks the weather, fills the sky's
  // values and passes them on to the objects in one go.
  sky->Update(0.0f);
  ASSERT_EQ(sky->GetCurrentWeather(), weather);
  EXPECT_FALSE(sky->GetRoot()->GetAppCulled());
  const float* colours = QXSkyShader::GetSkyColors();
  // In 0x00DC8246 the low byte 0x46 is red and lands at index 0, and 0xDC is blue and lands at
  // index 2.
  EXPECT_FLOAT_EQ(colours[0], float(0x46) / 255.0f);
  EXPECT_FLOAT_EQ(colours[2], float(0xDC) / 255.0f);
  EXPECT_NE(SkyPropertyOf(sky->GetClouds()->GetLayer(0))->GetBaseTexture(), nullptr);
  EXPECT_FALSE(Hidden(sky->GetClouds()->GetLayer(0)));
  EXPECT_EQ(sky->GetStars()->GetAlpha(), 0.0f);
  ASSERT_NE(sky->GetMoon(0), nullptr);
  EXPECT_EQ(sky->GetMoon(1), nullptr);
  EXPECT_FLOAT_EQ(fog->GetStartDistance(), sky->GetFogNear());
  sky->SetCurrentHour(23.0f);
  for (int i = 0; i < 50 && sky->GetStars()->GetModel() == nullptr; ++i) {
    QXModelDB::GetSingleton()->ProcessQueues(nullptr);
    sky->Update(0.0f);
  }
  EXPECT_EQ(sky->GetStars()->GetAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(QXSkyShader::GetSkyColors()[0], float(0x0A) / 255.0f);
  // The switch is static but reaches the atmosphere of the current sky at once; the fog property
  // itself takes the fog-off distances at the next update.
  Sky::SetFogEnabled(false);
  EXPECT_FALSE(sky->GetAtmosphere()->GetFogUpdate());
  sky->Update(0.0f);
  EXPECT_EQ(fog->GetStartDistance(), Sky::kFogOffNear);
  EXPECT_EQ(fog->GetEndDistance(), Sky::kFogOffFar);
  Sky::SetFogEnabled(true);
  // Switching fog on again resets the start to 0 right away, and the sky's real distances follow
  // with the next update.
  EXPECT_EQ(fog->GetStartDistance(), 0.0f);
  sky->Update(0.0f);
  EXPECT_FLOAT_EQ(fog->GetEndDistance(), sky->GetFogFar());
  sky->SetMode(0);
  sky->Update(0.0f);
  EXPECT_TRUE(sky->GetRoot()->GetAppCulled());
  // The handler scope ends with this test body, before TearDown runs. The sky points at the
  // weather and climate added to that handler, so it is released while they still exist.
  Sky::ReleaseSingleton();
}

}  // namespace
