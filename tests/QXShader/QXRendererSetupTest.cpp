// The renderer's set-up: the format setting, the mode search, the display
// check against the adapter with its modes written out, size requests, and
// the release warning.

#include "ShaderTestSupport.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiDX9SystemDesc.h"
#include "Platform/Win32/Win32.h"
#include "QXMain/GeometryTestSupport.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"
#include "QXShader/QXRendererSetup.h"

using namespace ShaderTest;

namespace {

// Searches the preference collection first, so a name held by both collections resolves to the
// preference one. Callers here use the result without a check, so the name has to exist in at
// least one of them.
Setting* DisplaySetting(const char* name) {
  if (Setting* setting = INIPrefSettingCollection::GetSingleton()->Find(name)) return setting;
  return INISettingCollection::GetSingleton()->Find(name);
}

// Puts the display settings back after each test.
class RendererSetupTest : public ShaderFixture {
 protected:
  // The settings and the QXRendererSetup values are reached through statics and outlive a test, so
  // a change left in place would carry over into the next one.
  void TearDown() override {
    DisplaySetting("iAdapter:Display")->SetInt(0);
    DisplaySetting("bFull Screen:Display")->SetBool(false);
    DisplaySetting("bUse Shaders:Display")->SetBool(true);
    QXRendererSetup::SetWantedSize(640, 480);
    // The major number is in the high byte and the minor in the low one: 0x101 is 1.1 for vertex
    // shaders, 0x103 is 1.3 for pixel shaders. CheckDisplaySettings overwrites both, so they need
    // restoring even after a test that doesn't set them.
    QXRendererSetup::SetMinimumShaderVersions(0x101, 0x103);
    QXRendererSetup::SetFormatSetting(3);
    ShaderFixture::TearDown();
  }
};

TEST_F(RendererSetupTest, FormatSettingsOneToEighteenNameTheirFormats) {
  // The position is the setting and the value is the D3DFORMAT number, so setting 3 gives 22,
  // D3DFMT_X8R8G8B8. Settings 1 to 11 run from 20 to 30, but 14 gives 36 between 112 and 113, so a
  // fixed offset can't replace the lookup.
  const uint32_t formats[19] = {0, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 111, 112, 36, 113, 114, 115, 116};
  for (int32_t index = 0; index <= 18; ++index)
    EXPECT_EQ(uint32_t(QXRendererSetup::GetFormatFromSetting(index)), formats[index]) << index;
  // Numbers past either end give the same answer as setting 0, so a caller can't tell an invalid
  // setting from an explicit 0.
  EXPECT_EQ(QXRendererSetup::GetFormatFromSetting(19), D3DFMT_UNKNOWN);
  EXPECT_EQ(QXRendererSetup::GetFormatFromSetting(-1), D3DFMT_UNKNOWN);
  EXPECT_EQ(QXRendererSetup::GetFormatSetting(), 3);
}

TEST_F(RendererSetupTest, TheModeSearchTakesTheWantedSizeOrATaller4By3Or5By4Mode) {
  using Mode = NiDX9AdapterDesc::Mode;
  // Two entries miss on one point only: 1024x600 has the wanted format but 16 bits, and 1600x900
  // has 32 bits but another format.
  const std::vector<Mode> modes = {{640, 480, 32, D3DFMT_X8R8G8B8},   {1024, 600, 16, D3DFMT_X8R8G8B8},
                                   {1024, 768, 32, D3DFMT_X8R8G8B8},  {1280, 1024, 32, D3DFMT_X8R8G8B8},
                                   {1600, 900, 32, D3DFMT_R5G6B5},    {1920, 1080, 32, D3DFMT_X8R8G8B8}};
  const NiDX9AdapterDesc adapter(modes, nullptr);
  // desktop is width divided by height and steers the choice of a taller mode: 1280x960 with 1.25
  // becomes 1280x1024, since 1280 / 1024 is 1.25. Only the height moves, and a failed search hands
  // the size back unchanged.
  const struct {
    bool windowed;
    float desktop;
    uint32_t width, height;
    bool found;
    uint32_t resultWidth, resultHeight;
    bool heightChanged;
  } cases[] = {
      {true, 16.0f / 9.0f, 1234, 567, true, 1234, 567, false},     // windowed: the size stays
      {false, 16.0f / 9.0f, 1920, 1080, true, 1920, 1080, false},  // a fitting mode of the size
      {false, 1.25f, 1280, 960, true, 1280, 1024, true},           // 5:4 desktop, a taller 5:4 mode
      {false, 4.0f / 3.0f, 1024, 700, true, 1024, 768, true},      // a taller 4:3 mode
      {false, 16.0f / 9.0f, 640, 480, true, 640, 480, false},      // the size, not fitting the desktop
      {false, 16.0f / 9.0f, 1024, 600, false, 1024, 600, false},   // only a 16-bit mode of that size
      {false, 16.0f / 9.0f, 1600, 900, false, 1600, 900, false},   // another format
      {false, 16.0f / 9.0f, 800, 600, false, 800, 600, false},
  };
  for (const auto& c : cases) {
    uint32_t width = c.width, height = c.height;
    // Starts as true so that an expected false shows that SearchModes writes the flag itself, on
    // failure as well.
    bool changed = true;
    EXPECT_EQ(QXRendererSetup::SearchModes(adapter, c.windowed, c.desktop, D3DFMT_X8R8G8B8, &width, &height, &changed),
              c.found)
        << c.width << "x" << c.height;
    EXPECT_EQ(width, c.resultWidth) << c.width << "x" << c.height;
    EXPECT_EQ(height, c.resultHeight) << c.width << "x" << c.height;
    EXPECT_EQ(changed, c.heightChanged) << c.width << "x" << c.height;
  }
}

TEST_F(RendererSetupTest, DisplaySettingsAreCheckedAgainstTheAdapterAndItsModesWrittenOut) {
  char path[1024] = "";
  const DWORD length = GetModuleFileNameA(nullptr, path, sizeof(path));
  const std::filesystem::path info = std::filesystem::path(std::string(path, length)).parent_path() / "RendererInfo.txt";
  // An old copy has to go first, so that the text read below can only come from this check.
  std::filesystem::remove(info);

  // Windowed at the default size: the shader versions rise to the device's 3.0.
  ASSERT_TRUE(QXRendererSetup::CheckDisplaySettings()) << QXRendererSetup::GetLastError();
  EXPECT_EQ(QXRendererSetup::GetMinimumVertexShaderVersion(), 0x300u);
  EXPECT_EQ(QXRendererSetup::GetMinimumPixelShaderVersion(), 0x300u);
  EXPECT_FALSE(QXRendererSetup::GetUseNPatches());
  std::stringstream written;
  // If the file can't be opened, nothing is inserted and the string stays empty, so the next
  // expectation fails. rfind with position 0 can match only at the very start, which makes it a
  // starts-with test.
  written << std::ifstream(info).rdbuf();
  EXPECT_EQ(written.str().rfind("Supported modes:\n\t1920 x 1200 x 32\n\t1920 x 1080 x 32\n", 0), 0u) << written.str();
  EXPECT_NE(written.str().find("\t640 x 480 x 32\n"), std::string::npos);

  // Full screen at a size the adapter lacks.
  DisplaySetting("bFull Screen:Display")->SetBool(true);
  QXRendererSetup::SetWantedSize(1234, 567);
  EXPECT_FALSE(QXRendererSetup::CheckDisplaySettings());
  EXPECT_STREQ(QXRendererSetup::GetLastError(),
               "BETAVERSION ERROR : Desired resolution not found on Adapter.  See RendererInfo.txt for supported "
               "fullscreen modes and change your ini.");
  // A second adapter does not exist.
  DisplaySetting("iAdapter:Display")->SetInt(1);
  // Full screen and 1234x567 are still in force, yet the error is the adapter's: a bad adapter
  // number is reported ahead of a size that isn't found.
  EXPECT_FALSE(QXRendererSetup::CheckDisplaySettings());
  EXPECT_STREQ(QXRendererSetup::GetLastError(), "Bad Adapter Number or Adapter not found.");
  EXPECT_EQ(QXRendererSetup::GetAdapterDescription(1), nullptr);
  ASSERT_NE(QXRendererSetup::GetAdapterDescription(0), nullptr);
  EXPECT_EQ(QXRendererSetup::GetAdapterDescription(0)->GetModeCount(), 11u);
  // Versions the device cannot meet mean no shaders.
  DisplaySetting("iAdapter:Display")->SetInt(0);
  // Windowed again because the wanted size is still 1234x567, which full screen would refuse. The
  // vertex minimum of 4.0 is above the device's 3.0; the check still succeeds and shows the lack
  // of shaders as version 0.
  DisplaySetting("bFull Screen:Display")->SetBool(false);
  QXRendererSetup::SetMinimumShaderVersions(0x400, 0x300);
  EXPECT_TRUE(QXRendererSetup::CheckDisplaySettings());
  EXPECT_EQ(QXRendererSetup::GetMinimumVertexShaderVersion(), 0u);
  std::filesystem::remove(info);
}

TEST_F(RendererSetupTest, SizeRequestsAreAppliedToTheRendererAndItsTargets) {
  QXRendererSetup::RequestRendererSize(0, 300);
  QXRendererSetup::RequestRendererSize(300, 0);
  EXPECT_FALSE(QXRendererSetup::IsResizePending());
  IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  IDirect3DDevice9* device = nullptr;
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = 64;
  parameters.BackBufferHeight = 48;
  ASSERT_EQ(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), D3D_OK);
  // The renderer keeps its own reference to the device, so the creator's can be released at once;
  // the raw device pointer used below is valid only while the renderer lives. SetRenderer then
  // takes the first reference to the renderer, hence the count of 1.
  auto* renderer = new NiDX9Renderer(device);
  device->Release();
  QXRendererSetup::SetRenderer(renderer);
  EXPECT_EQ(renderer->GetRefCount(), 1u);
  if (!device->IsSystemMemoryOnly()) {
    ASSERT_TRUE(renderer->CreateDefaultRenderTargetGroup(64, 48));
    // The request only records the size; ApplyRendererSize carries it into the target group, the
    // present parameters and the setting, then clears the pending state. 80 / 60 is 4/3, so
    // IsNot4By3 is false.
    QXRendererSetup::RequestRendererSize(80, 60);
    EXPECT_TRUE(QXRendererSetup::IsResizePending());
    EXPECT_TRUE(QXRendererSetup::ApplyRendererSize());
    EXPECT_FALSE(QXRendererSetup::IsResizePending());
    EXPECT_EQ(renderer->GetDefaultRenderTargetGroup()->GetWidth(), 80u);
    EXPECT_EQ(device->GetPresentParameters().BackBufferWidth, 80u);
    EXPECT_EQ(DisplaySetting("iSize W:Display")->GetInt(), 80);
    EXPECT_FALSE(QXRendererSetup::IsNot4By3());
    ASSERT_NE(QXShaderManager::GetTextureManager(), nullptr);  // made again after the reset
    QXShaderManager::Shutdown(true);
  }

  // Releasing while another object holds the renderer warns in the singular, then in the plural.
  InitMessageHandler(true, false, true, true, nullptr);
  // Fetched before WarningCapture is constructed, so that this handler can be deleted through its
  // own pointer at the end.
  MessageHandler* initial = GetMessageHandler();
  auto* warnings = new GeometryTest::WarningCapture;
  // The count goes from 1 to 2 and ReleaseRenderer gives up the setup's reference, so 1 remains
  // and is the number in the warning. The object survives, though GetRenderer no longer returns
  // it.
  renderer->IncRefCount();
  QXRendererSetup::ReleaseRenderer(true);
  EXPECT_EQ(warnings->Count("There is 1 object with a smart pointer to the renderer we are trying to release."), 1);
  EXPECT_TRUE(QXRendererSetup::IsRendererStillReferenced());
  EXPECT_EQ(renderer->GetRefCount(), 1u);
  EXPECT_EQ(NiDX9Renderer::GetRenderer(), nullptr);
  // This has to come before the DecRefCount: the count goes 1, 2, 1, whereas the other order would
  // reach 0 and delete the renderer. Two more references make 3, and the release leaves the 2 that
  // the plural warning names.
  QXRendererSetup::SetRenderer(renderer);
  renderer->DecRefCount();  // the other holder lets go
  renderer->IncRefCount();
  renderer->IncRefCount();
  QXRendererSetup::ReleaseRenderer(true);
  EXPECT_EQ(warnings->Count("There are 2 objects with smart pointers to the renderer we are trying to release."), 1);
  renderer->DecRefCount();
  renderer->DecRefCount();  // the last holder deletes it
  delete warnings;
  direct3D->Release();
  delete initial;
}

}  // namespace

namespace {

TEST(RendererCameraTest, TheSetCameraStepStoresTheOffsetAndPutsTheCameraAtTheOrigin) {
  NiDX9Renderer renderer(nullptr);
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetTranslate(NiPoint3(100.0f, -200.0f, 300.0f));
  // Update derives the world transform from the local translation; without it the camera data
  // would not reflect the position set above.
  camera->Update(0.0f);
  renderer.SetCameraData(camera);
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  EXPECT_EQ(offset.x, 100.0f);
  EXPECT_EQ(offset.y, -200.0f);
  EXPECT_EQ(offset.z, 300.0f);
  // The sixteen floats are rows of four: 12 to 14 are the translation row, while 2, 6 and 10 are
  // the third entry of each of the first three rows, so together they form one column.
  const float* view = renderer.GetViewMatrix();
  // No translation: world positions are drawn relative to the offset.
  EXPECT_EQ(view[12], 0.0f);
  EXPECT_EQ(view[13], 0.0f);
  EXPECT_EQ(view[14], 0.0f);
  // The columns are right, up and direction (the camera's rotation columns 2, 1, 0).
  const NiPoint3 direction = camera->GetWorldDirection();
  EXPECT_EQ(view[2], direction.x);
  EXPECT_EQ(view[6], direction.y);
  EXPECT_EQ(view[10], direction.z);
}

}  // namespace
