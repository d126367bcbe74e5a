// The preview window's files: only .nif files (any case) are taken, only
// below a "Data\Meshes\" folder, and the model path is what follows the
// first such folder. The window's wind edits set the physics and scene wind
// when they lose the focus, kept to their ranges.

#include "Mondrel/misc/Previews/VLTPreviewWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "QXHavok/phxWindListener.h"
#include "QXMain/QXWindModifier.h"

TEST(PreviewWindowFiles, OnlyNifFilesBelowDataMeshesGiveAModelPath) {
  using VLTPreviewWindow::DroppedFile;
  struct Case {
    const char* path;
    DroppedFile result;
    const char* model;
  } cases[] = {
      {"C:\\Game\\Data\\Meshes\\Rocks\\x.nif", DroppedFile::kAccepted, "Rocks\\x.nif"},
      {"/home/me/game/data/meshes/Rocks/Big.NIF", DroppedFile::kAccepted, "Rocks\\Big.NIF"},
      {"C:\\Data\\Meshes\\Old\\Data\\Meshes\\a.nif", DroppedFile::kAccepted, "Old\\Data\\Meshes\\a.nif"},
      {"C:\\Game\\Data\\Textures\\x.nif", DroppedFile::kOutsideMeshes, ""},
      {"C:\\Game\\Data\\Meshes\\x.dds", DroppedFile::kIgnored, ""},
      {"no extension", DroppedFile::kIgnored, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string model = "unchanged";
    EXPECT_EQ(VLTPreviewWindow::ModelPathOfFile(c.path, model), c.result);
    EXPECT_EQ(model, c.model);
  }
}

TEST(PreviewWindowFiles, TheWindEditsSetThePhysicsAndSceneWindWithinTheirRanges) {
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(VLTPreviewWindow::kDialogResource), nullptr,
                                   &VLTPreviewWindowProc, 0);
  ASSERT_NE(window, nullptr);
  auto text = [window](int id) {
    char value[64] = {};
    GetDlgItemTextA(window, id, value, sizeof(value));
    return std::string(value);
  };
  EXPECT_EQ(text(VLTPreviewWindow::kWindSpeedEdit), "0");
  EXPECT_EQ(text(VLTPreviewWindow::kWindDirectionEdit), "0");
  struct Case {
    const char* speed;
    const char* direction;
    const char* shownSpeed;
    const char* shownDirection;
    float strength;  // the physics wind, 250 at full speed
    float angle;
  } cases[] = {
      {"50", "90", "50", "90", 125.0f, 1.5707963f},
      {"150", "400", "100", "360", 250.0f, 6.2831853f},
      {"-5", "-1", "0", "0", 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    SetDlgItemTextA(window, VLTPreviewWindow::kWindSpeedEdit, c.speed);
    SetDlgItemTextA(window, VLTPreviewWindow::kWindDirectionEdit, c.direction);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(VLTPreviewWindow::kWindSpeedEdit, EN_KILLFOCUS), 0);
    EXPECT_EQ(text(VLTPreviewWindow::kWindSpeedEdit), c.shownSpeed);
    EXPECT_EQ(text(VLTPreviewWindow::kWindDirectionEdit), c.shownDirection);
    EXPECT_NEAR(phxWindListener::GetWindStrength(), c.strength, 1e-3f);
    EXPECT_NEAR(phxWindListener::GetWindAngle(), c.angle, 1e-4f);
    // The scene wind: (0, 100 x strength, 0) turned about Z.
    const NiPoint3& wind = QXWindModifier::GetWind();
    const float scene = c.strength / 250.0f * 100.0f;
    EXPECT_NEAR(wind.x, -scene * std::sin(c.angle), 1e-3f);
    EXPECT_NEAR(wind.y, scene * std::cos(c.angle), 1e-3f);
  }
  DestroyWindow(window);
  phxWindListener::SetWind(0.0f, 0.0f);
  SetSceneWindVector(0.0f, 0.0f);
}
