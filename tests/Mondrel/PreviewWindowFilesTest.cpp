// The preview window's files: only .nif files (any case) are taken, only
// below a "Data\Meshes\" folder, and the model path is what follows the
// first such folder. The window's wind edits set the physics and scene wind
// when they lose the focus, kept to their ranges. A model's kit animations
// are listed; choosing one puts the time slider on its key times and lists
// its text keys as the file holds them, and while
// paused the slider sets the time. The background texture's button shows the
// chosen path, or its caption when cancelled.

#include "Mondrel/misc/Previews/VLTPreviewWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <string>

#include "Mondrel/LooseModelFolderScope.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Mondrel/misc/Previews/HavokAnimationPreviewControl.h"
#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QXHavok/phxWindListener.h"
#include "QXMain/QXWindModifier.h"
#include "QXShader/QXFadeNode.h"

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

TEST(PreviewWindowFiles, AModelsAnimationsAreListedAndTheChosenOneRunsOnTheTimeSlider) {
  DataFolderScope data;
  LooseModelFolderScope models(data);
  // A model with two animations; "Wave" runs from 0.5 to 1.5 seconds.
  {
    NiPointer<NiNode> model = new NiNode;
    model->SetName("Animated");
    auto* manager = new NiControllerManager();
    model->PrependController(manager);
    auto* idle = new NiControllerSequence("Idle");
    idle->SetKeyTimes(0.0f, 2.0f);
    manager->AddSequence(idle);
    auto* wave = new NiControllerSequence("Wave");
    wave->SetKeyTimes(0.5f, 1.5f);
    wave->AddTextKey(0.5f, "start");
    wave->AddTextKey(1.25f, "SoundPlay: Hit");
    manager->AddSequence(wave);
    ASSERT_TRUE(models.WriteModel("Meshes/Test/Animated.nif", model));
  }
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(VLTPreviewWindow::kDialogResource), nullptr,
                                   &VLTPreviewWindowProc, 0);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(VLTPreviewWindow::ShowFile(window, (data.GetPath() / "Data" / "Meshes" / "Test" / "Animated.nif").string().c_str()));
  HWND animations = GetDlgItem(window, VLTPreviewWindow::kAnimationList);
  ASSERT_EQ(SendMessageA(animations, LVM_GETITEMCOUNT, 0, 0), 2);
  char name[64] = "";
  LVITEMA item{};
  item.pszText = name;
  item.cchTextMax = sizeof(name);
  SendMessageA(animations, LVM_GETITEMTEXTA, 1, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(name, "Wave");
  HWND slider = GetDlgItem(window, VLTPreviewWindow::kTimeSlider);
  EXPECT_FALSE(IsWindowEnabled(slider));
  ListViewSelectItem(animations, 1, false);
  // The slider covers 500 to 1500 ms and starts at the beginning.
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMIN, 0, 0), 500);
  EXPECT_EQ(SendMessageA(slider, TBM_GETRANGEMAX, 0, 0), 1500);
  EXPECT_EQ(SendMessageA(slider, TBM_GETPOS, 0, 0), 500);
  EXPECT_FLOAT_EQ(VLTPreviewWindow::GetAnimationTime(), 0.5f);
  // Its text keys, read back from the file, are listed by time and text.
  HWND keys = GetDlgItem(window, VLTPreviewWindow::kTextKeyList);
  ASSERT_EQ(SendMessageA(keys, LVM_GETITEMCOUNT, 0, 0), 2);
  const char* expected[2][2] = {{"0.50", "start"}, {"1.25", "SoundPlay: Hit"}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 2; ++column) {
      char cell[64] = "";
      LVITEMA key{};
      key.iSubItem = column;
      key.pszText = cell;
      key.cchTextMax = sizeof(cell);
      SendMessageA(keys, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&key));
      EXPECT_STREQ(cell, expected[row][column]) << row << "," << column;
    }
  }
  // Paused, the slider scrubs: the time follows it; playing again goes on from there.
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(VLTPreviewWindow::kPauseButton, BN_CLICKED), 0);
  EXPECT_TRUE(IsWindowEnabled(slider));
  char caption[32] = "";
  GetDlgItemTextA(window, VLTPreviewWindow::kPauseButton, caption, sizeof(caption));
  EXPECT_STREQ(caption, "播放");
  SendMessageA(slider, TBM_SETPOS, TRUE, 1200);
  VLTPreviewWindow::TickAnimation(window);
  EXPECT_FLOAT_EQ(VLTPreviewWindow::GetAnimationTime(), 1.2f);
  SendMessageA(window, WM_COMMAND, MAKEWPARAM(VLTPreviewWindow::kPauseButton, BN_CLICKED), 0);
  EXPECT_FALSE(IsWindowEnabled(slider));
  VLTPreviewWindow::TickAnimation(window);
  EXPECT_GE(VLTPreviewWindow::GetAnimationTime(), 1.2f);
  EXPECT_LT(VLTPreviewWindow::GetAnimationTime(), 1.5f);
  // At speed 0 the clock stands still while playing.
  const float speed = AnimationPreviewSpeed().GetFloat();
  AnimationPreviewSpeed().SetFloat(0.0f);
  const float before = VLTPreviewWindow::GetAnimationTime();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  VLTPreviewWindow::TickAnimation(window);
  EXPECT_FLOAT_EQ(VLTPreviewWindow::GetAnimationTime(), before);
  AnimationPreviewSpeed().SetFloat(speed);
  DestroyWindow(window);
}

// The LOD slider forces the fade level of the shown model in hundredths and
// the edit shows it; the window opens at least 750 pixels high inside, grows
// the 3D item with its client area while the controls below it move down, and
// a resize below the least height goes back to the stored rectangle.
TEST(PreviewWindowFiles, TheLodSliderForcesTheFadeLevelAndTheWindowNeverGetsShorterThanItsLeastHeight) {
  DataFolderScope data;
  LooseModelFolderScope models(data);
  {
    NiPointer<NiNode> model = new NiNode;
    model->SetName("Plain");
    model->AttachChild(new NiNode);
    ASSERT_TRUE(models.WriteModel("Meshes/Test/Plain.nif", model));
  }
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(VLTPreviewWindow::kDialogResource), nullptr,
                                   &VLTPreviewWindowProc, 0);
  ASSERT_NE(window, nullptr);
  auto text = [window](int id) {
    char value[64] = {};
    GetDlgItemTextA(window, id, value, sizeof(value));
    return std::string(value);
  };
  EXPECT_FLOAT_EQ(std::stof(text(VLTPreviewWindow::kLodEdit)), 0.0f);
  ASSERT_TRUE(VLTPreviewWindow::ShowFile(window, (data.GetPath() / "Data" / "Meshes" / "Test" / "Plain.nif").string().c_str()));
  HWND lod = GetDlgItem(window, VLTPreviewWindow::kLodSlider);
  EXPECT_EQ(SendMessageA(lod, TBM_GETRANGEMAX, 0, 0), 99);
  SendMessageA(lod, TBM_SETPOS, TRUE, 40);
  SendMessageA(window, WM_HSCROLL, 0, reinterpret_cast<LPARAM>(lod));
  EXPECT_FLOAT_EQ(QXFadeNode::GetShaderLODOverride(), 0.4f);
  EXPECT_FLOAT_EQ(std::stof(text(VLTPreviewWindow::kLodEdit)), 0.4f);

  auto clientRect = [window](int id) {
    RECT rect{};
    GetWindowRect(GetDlgItem(window, id), &rect);
    POINT corner{rect.left, rect.top};
    ScreenToClient(window, &corner);
    return RECT{corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
  };
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_GE(client.bottom, VLTPreviewWindow::kMinimumClientHeight);
  RECT frame{};
  GetWindowRect(window, &frame);
  const RECT item = clientRect(VLTPreviewWindow::kPreviewItem);
  const RECT pause = clientRect(VLTPreviewWindow::kPauseButton);
  const RECT subject = clientRect(VLTPreviewWindow::kSubjectControl);
  MoveWindow(window, frame.left, frame.top, frame.right - frame.left + 50, frame.bottom - frame.top + 100, TRUE);
  const RECT grown = clientRect(VLTPreviewWindow::kPreviewItem);
  EXPECT_EQ(grown.right - grown.left, item.right - item.left + 50);
  EXPECT_EQ(grown.bottom - grown.top, item.bottom - item.top + 100);
  EXPECT_EQ(clientRect(VLTPreviewWindow::kPauseButton).top, pause.top + 100);
  EXPECT_EQ(clientRect(VLTPreviewWindow::kPauseButton).left, pause.left);
  EXPECT_EQ(clientRect(VLTPreviewWindow::kSubjectControl).top, subject.top);
  // Too short: back to the stored rectangle, the layout unchanged.
  MoveWindow(window, frame.left, frame.top, frame.right - frame.left, 200, TRUE);
  RECT restored{};
  GetWindowRect(window, &restored);
  EXPECT_EQ(restored.bottom - restored.top, frame.bottom - frame.top + 100);
  EXPECT_EQ(clientRect(VLTPreviewWindow::kPauseButton).top, pause.top + 100);
  SendMessageA(lod, TBM_SETPOS, TRUE, 0);
  SendMessageA(window, WM_HSCROLL, 0, reinterpret_cast<LPARAM>(lod));
  DestroyWindow(window);
  QXFadeNode::SetShaderLODOverride(-1.0f);
}

// The background texture's button asks for a file below "Data\Textures\",
// shows the chosen path and, when the dialog is cancelled, its own caption.
TEST(PreviewWindowFiles, TheBackgroundTextureButtonShowsTheChosenPathAndItsCaptionWhenCancelled) {
  HWND window = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(VLTPreviewWindow::kDialogResource), nullptr,
                                   &VLTPreviewWindowProc, 0);
  ASSERT_NE(window, nullptr);
  auto caption = [window]() {
    char text[260] = {};
    GetDlgItemTextA(window, VLTPreviewWindow::kBackgroundTextureButton, text, sizeof(text));
    return std::string(text);
  };
  auto click = [window](bool accepted, const char* path) {
    Win32CommonDialogAnswer answer;
    answer.isAccepted = accepted;
    if (path != nullptr) answer.paths = {path};
    Win32QueueCommonDialogAnswer(answer);
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(VLTPreviewWindow::kBackgroundTextureButton, BN_CLICKED), 0);
  };
  EXPECT_EQ(caption(), "Background Texture");
  click(true, "C:\\Games\\Vardel\\Data\\Textures\\Sky\\Clouds.dds");
  EXPECT_EQ(caption(), "Sky\\Clouds.dds");
  click(false, nullptr);
  EXPECT_EQ(caption(), "Background Texture");
  Win32ClearCommonDialogAnswers();
  QRNDialog::ResetDataRoot();
  DestroyWindow(window);
}
