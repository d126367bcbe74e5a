// The navmesh generation parameters and the Recast settings: every value is
// clamped into its range, the presets load from their settings, the two
// settings dialogs show the values with their decimals, OK keeps what was
// typed (clamped), Cancel keeps the old values, both tell the main window,
// and the Recast block takes the settings in its own order.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavMeshGeneration.h"
#include "Mondrel/Pathfinding/NavMeshGenerationDialogs.h"
#include "Mondrel/Pathfinding/RecastSettings.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Platform/Win32/Win32.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

using DialogDriving::Text;

int g_closedMessages = 0;

LRESULT CALLBACK MainStandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 15) ++g_closedMessages;
  return DefWindowProcA(window, message, wParam, lParam);
}

INT_PTR CALLBACK IdleProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

constexpr int kRecastFields[] = {5498, 2473, 2474, 5499, 2454, 5500, 5501, 2471, 2469, 2453};

class NavMeshGenerationSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_savedParams = NavGenParams::Get();
    for (int id : kRecastFields) m_savedRecast.push_back(RecastSettings::GetSettingOfField(id)->GetUnsigned());
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &MainStandInProc;
    windowClass.lpszClassName = "NavGenSettingsMainStandIn";
    RegisterClassA(&windowClass);
    m_main = CreateWindowExA(0, "NavGenSettingsMainStandIn", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    EditorStartupState::SetMainWindow(m_main);
    g_closedMessages = 0;
  }
  void TearDown() override {
    EditorStartupState::SetMainWindow(nullptr);
    DestroyWindow(m_main);
    NavGenParams::Get() = m_savedParams;
    for (size_t i = 0; i < m_savedRecast.size(); ++i) {
      RecastSettings::GetSettingOfField(kRecastFields[i])->SetUnsigned(m_savedRecast[i]);
    }
  }
  // Runs a dialog with one step; false when it did not open.
  static bool Run(void (*open)(), const ModalDialogScript::Step& step) {
    ModalDialogScript script({step});
    open();
    return script.Opened() == 1;
  }

  NavGenParams m_savedParams;
  std::vector<uint32_t> m_savedRecast;
  HWND m_main = nullptr;
};

}  // namespace

TEST_F(NavMeshGenerationSettingsTest, ValidateClampsEveryValueIntoItsRange) {
  struct Case {
    const char* name;
    float NavGenParams::*field;
    float typed;
    float expected;
  };
  const Case cases[] = {
      {"weld above", &NavGenParams::WieldVertexDistance, 5000.0f, 1000.0f},
      {"weld below", &NavGenParams::WieldVertexDistance, 0.0f, 0.1f},
      {"corner above", &NavGenParams::CornerSimplifyThreshold, 1.0f, 0.9999f},
      {"corner below", &NavGenParams::CornerSimplifyThreshold, 0.2f, 0.5f},
      {"longest below twice the balance split", &NavGenParams::LongestEdge, 100.0f, 128.0f},
      {"longest above", &NavGenParams::LongestEdge, 20000.0f, 10000.0f},
      {"overlap below twice the weld", &NavGenParams::OverlapDistance, 1.0f, 5.0f},
      {"walkable above", &NavGenParams::MaxWalkableAngle, 95.0f, 90.0f},
      {"swap angle above", &NavGenParams::SimplifyEdgeSwapAngle, 50.0f, 44.5f},
      {"island above", &NavGenParams::MinIslandArea, 5000.0f, 4096.0f},
      {"simplification below", &NavGenParams::SimplificationLevel, -1.0f, 0.0f},
      {"shortest above", &NavGenParams::ShortestEdgeLength, 6000.0f, 5000.0f},
      {"step below", &NavGenParams::StepHeight, 0.0f, 0.5f},
      {"xy above", &NavGenParams::MaxXYThreshold, 200.0f, 100.0f},
      {"balance below", &NavGenParams::BalanceSplitLength, 1.0f, 16.0f},
      {"heightmap above", &NavGenParams::HeightmapResolution, 5000.0f, 4096.0f},
      {"normal change below", &NavGenParams::MaxNormalChangeAngle, 1.0f, 10.0f},
  };
  for (const Case& c : cases) {
    NavGenParams params;
    params.*c.field = c.typed;
    params.Validate();
    EXPECT_FLOAT_EQ(params.*c.field, c.expected) << c.name;
  }
  // The longest edge's minimum follows the shortest edge when that is the larger.
  NavGenParams params;
  params.ShortestEdgeLength = 300.0f;
  params.LongestEdge = 100.0f;
  params.Validate();
  EXPECT_FLOAT_EQ(params.LongestEdge, 600.0f);
  EXPECT_FLOAT_EQ(params.LongestEdgeSquared, 360000.0f);
  params.WieldVertexDistance = 4.0f;
  params.MaxWalkableAngle = 90.0f;
  params.MaxNormalChangeAngle = 60.0f;
  params.Validate();
  EXPECT_FLOAT_EQ(params.SnapDistance, 4.0f);
  EXPECT_FLOAT_EQ(params.HalfWeldDistance, 2.0f);
  EXPECT_NEAR(params.MaxSlopeRadians, 1.5707963f, 1e-6);
  EXPECT_NEAR(params.CosMaxNormalChange, 0.5f, 1e-6);
}

TEST_F(NavMeshGenerationSettingsTest, DefaultsKeepTheNormalChangeAndHalveTheLongestEdgeIndoors) {
  NavGenParams params;
  params.MaxNormalChangeAngle = 30.0f;
  params.StepHeight = 3.0f;
  params.RemoveIslands = 0;
  params.FinalizeNavMesh = 1;
  params.SetDefaults(true);
  EXPECT_FLOAT_EQ(params.LongestEdge, 512.0f);
  EXPECT_FLOAT_EQ(params.MaxNormalChangeAngle, 30.0f);
  EXPECT_FLOAT_EQ(params.StepHeight, 25.0f);
  EXPECT_EQ(params.RemoveIslands, 1u);
  EXPECT_EQ(params.FinalizeNavMesh, 0u);
  params.SetDefaults(false);
  EXPECT_FLOAT_EQ(params.LongestEdge, 1024.0f);
}

TEST_F(NavMeshGenerationSettingsTest, TheSecondPresetTakesItsStepHeightAndTheRegisteredDefaultsOfTheRest) {
  Setting* step = INISettingCollection::GetSingleton()->Find("fStepHeight2:NavMeshGeneration");
  ASSERT_NE(step, nullptr);
  ASSERT_NE(INISettingCollection::GetSingleton()->Find("bFinalizeNavMesh1:NavMeshGeneration"), nullptr);
  step->SetFloat(40.0f);
  NavGenParams::Get().SetDefaults(false);
  NavGenParams::Get().FinalizeNavMesh = 1;
  std::vector<std::string> shown;
  ASSERT_TRUE(Run(&OpenNavMeshGenerationDialog, [&shown](HWND dialog) {
    CheckDlgButton(dialog, NavGenParams::kRemoveIslandsBox, BST_UNCHECKED);
    DialogDriving::Command(dialog, kNavGenPreset2Button, BN_CLICKED);
    for (int id : {2452, 1014, 2454, 2453, 2466, 2467, 2468, 2469, 2471}) shown.push_back(Text(dialog, id));
    // The check boxes are left as they were.
    shown.push_back(IsDlgButtonChecked(dialog, NavGenParams::kRemoveIslandsBox) == BST_CHECKED ? "on" : "off");
    shown.push_back(IsDlgButtonChecked(dialog, NavGenParams::kFinalizeNavMeshBox) == BST_CHECKED ? "on" : "off");
    DialogDriving::Command(dialog, IDCANCEL, BN_CLICKED);
  }));
  step->SetFloat(25.0f);
  const std::vector<std::string> expected = {"2.5000", "128.0", "150.0", "2.50", "45.0", "10.00",
                                             "512.00", "0.90",  "40.00", "off",  "on"};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(g_closedMessages, 1);
}

TEST_F(NavMeshGenerationSettingsTest, TheGenerationDialogShowsTheDecimalsAndOKKeepsTheTenClampedFields) {
  NavGenParams::Get().SetDefaults(true);  // an interior's 512 shows as 1024 outdoors
  std::vector<std::string> shown;
  ASSERT_TRUE(Run(&OpenNavMeshGenerationDialog, [&shown](HWND dialog) {
    for (int id : {2470, 2452, 2468, 2467, 2453, 2469, 2466, 1014, 2454, 2471}) shown.push_back(Text(dialog, id));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, NavGenParams::kHeightMapModeBox)));
    const struct {
      int id;
      const char* text;
    } typed[] = {{2452, "5000"}, {1014, "300"}, {2454, "12"}, {2453, "abc"}, {2469, "0.7"},
                 {2466, "60"},   {2467, "20"},  {2468, "100"}, {2471, "30"}, {2470, "20"}};
    for (const auto& field : typed) DialogDriving::Type(dialog, field.id, field.text);
    CheckDlgButton(dialog, NavGenParams::kConnectStairsBox, BST_UNCHECKED);
    CheckDlgButton(dialog, NavGenParams::kHeightMapModeBox, BST_CHECKED);
    DialogDriving::Command(dialog, IDOK, BN_CLICKED);
  }));
  const std::vector<std::string> expected = {"64.0", "2.5000", "1024.00", "10.00", "2.50",
                                             "0.90", "45.0",   "128.0",   "150.0", "25.00"};
  EXPECT_EQ(shown, expected);
  const NavGenParams& params = NavGenParams::Get();
  EXPECT_FLOAT_EQ(params.WieldVertexDistance, 1000.0f);
  EXPECT_FLOAT_EQ(params.OverlapDistance, 2000.0f);  // twice the clamped weld
  EXPECT_FLOAT_EQ(params.MinIslandArea, 12.0f);
  EXPECT_FLOAT_EQ(params.SimplificationLevel, 0.0f);  // no number reads 0
  EXPECT_FLOAT_EQ(params.CornerSimplifyThreshold, 0.7f);
  EXPECT_FLOAT_EQ(params.MaxWalkableAngle, 60.0f);
  EXPECT_FLOAT_EQ(params.ShortestEdgeLength, 20.0f);
  EXPECT_FLOAT_EQ(params.LongestEdge, 128.0f);
  EXPECT_FLOAT_EQ(params.StepHeight, 30.0f);
  EXPECT_FLOAT_EQ(params.HeightmapResolution, 20.0f);
  EXPECT_EQ(params.ConnectStairs, 0u);
  EXPECT_EQ(params.HeightMapMode, 1u);
  EXPECT_EQ(g_closedMessages, 1);

  // Cancel keeps the values; the defaults button puts every field back.
  std::vector<std::string> defaults;
  ASSERT_TRUE(Run(&OpenNavMeshGenerationDialog, [&defaults](HWND dialog) {
    DialogDriving::Command(dialog, kNavGenDefaultsButton, BN_CLICKED);
    for (int id : {2452, 2468}) defaults.push_back(Text(dialog, id));
    defaults.push_back(IsDlgButtonChecked(dialog, NavGenParams::kConnectStairsBox) == BST_CHECKED ? "on" : "off");
    DialogDriving::Command(dialog, IDCANCEL, BN_CLICKED);
  }));
  EXPECT_EQ(defaults, (std::vector<std::string>{"2.5000", "1024.00", "on"}));
  EXPECT_FLOAT_EQ(NavGenParams::Get().WieldVertexDistance, 2.5f);  // the defaults button changed the parameters
  EXPECT_EQ(g_closedMessages, 2);
}

TEST_F(NavMeshGenerationSettingsTest, AnInteriorCellClearsAndDisablesTheHeightMapBoxOfBothDialogs) {
  NavGenParams::Get().SetDefaults(true);
  NavGenParams::Get().HeightMapMode = 1;
  for (int resource : {kNavMeshGenerationDialogResource, kRecastGenerationDialogResource}) {
    HWND dialog = CreateDialogParamA(MainWindow::GetDialogInstance(), MAKEINTRESOURCEA(resource), nullptr, &IdleProc, 0);
    ASSERT_NE(dialog, nullptr) << resource;
    if (resource == kNavMeshGenerationDialogResource) {
      InitNavMeshGenerationDialog(dialog, true);
      EXPECT_EQ(Text(dialog, 2468), "512.00");
    } else {
      InitRecastGenerationDialog(dialog, true);
    }
    EXPECT_EQ(IsDlgButtonChecked(dialog, NavGenParams::kHeightMapModeBox), UINT(BST_UNCHECKED)) << resource;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, NavGenParams::kHeightMapModeBox))) << resource;
    DestroyWindow(dialog);
  }
}

TEST_F(NavMeshGenerationSettingsTest, TheRecastDialogShowsKeepsAndResetsItsTenSettings) {
  RecastSettings::SetDefaults();
  NavGenParams::Get().HeightMapMode = 0;
  std::vector<std::string> shown;
  ASSERT_TRUE(Run(&OpenRecastGenerationDialog, [&shown](HWND dialog) {
    for (int id : kRecastFields) shown.push_back(Text(dialog, id));
    for (int id : {2472, 2475}) shown.push_back(Text(dialog, id));
    DialogDriving::Type(dialog, 5501, "77");
    DialogDriving::Type(dialog, 5498, "x");
    CheckDlgButton(dialog, NavGenParams::kHeightMapModeBox, BST_CHECKED);
    DialogDriving::Command(dialog, IDOK, BN_CLICKED);
  }));
  const std::vector<std::string> expected = {"8.0000", "8.0000", "128.0000", "32.0000", "32.0000", "45.0000",
                                             "50",     "20",     "512.0000", "1.3000",  "",        ""};
  EXPECT_EQ(shown, expected);
  RecastConfig config;
  RecastSettings::CopyToConfig(config);
  EXPECT_EQ(config.regionMinSize, 77u);
  EXPECT_FLOAT_EQ(config.cellSize, 0.0f);
  EXPECT_EQ(NavGenParams::Get().HeightMapMode, 1u);
  std::vector<std::string> reopened;
  ASSERT_TRUE(Run(&OpenRecastGenerationDialog, [&reopened](HWND dialog) {
    reopened.push_back(Text(dialog, 5501));
    DialogDriving::Command(dialog, kRecastDefaultsButton, BN_CLICKED);
    reopened.push_back(Text(dialog, 5501));
    reopened.push_back(Text(dialog, 5498));
    DialogDriving::Command(dialog, IDCANCEL, BN_CLICKED);
  }));
  EXPECT_EQ(reopened, (std::vector<std::string>{"77", "50", "8.0000"}));
  EXPECT_EQ(g_closedMessages, 2);
}

TEST_F(NavMeshGenerationSettingsTest, TheRecastBlockTakesTheSettingsInItsOwnOrder) {
  for (size_t i = 0; i < std::size(kRecastFields); ++i) {
    Setting* setting = RecastSettings::GetSettingOfField(kRecastFields[i]);
    if (kRecastFields[i] == 5501 || kRecastFields[i] == 2471) {
      setting->SetUnsigned(uint32_t(i + 1));
    } else {
      setting->SetFloat(float(i + 1));
    }
  }
  RecastConfig config;
  RecastSettings::CopyToConfig(config);
  // Fields in dialog order: cell size 1, height 2, agent height 3, radius 4, climb 5, slope 6, region 7, merge 8, length 9, error 10.
  const float floats[] = {config.cellHeight,    config.cellSize,      config.agentHeight,
                          config.agentMaxSlope, config.agentMaxClimb, config.agentRadius,
                          config.edgeMaxLength, config.edgeMaxError};
  const float expected[] = {2, 1, 3, 6, 5, 4, 9, 10};
  for (size_t i = 0; i < std::size(floats); ++i) EXPECT_FLOAT_EQ(floats[i], expected[i]) << i;
  EXPECT_EQ(config.regionMinSize, 7u);
  EXPECT_EQ(config.regionMergeSize, 8u);
}

TEST_F(NavMeshGenerationSettingsTest, ValidateGivesEveryValueThatIsNoFiniteNumberItsDefault) {
  float NavGenParams::*const fields[] = {
      &NavGenParams::WieldVertexDistance,   &NavGenParams::OverlapDistance,         &NavGenParams::MinIslandArea,
      &NavGenParams::SimplificationLevel,   &NavGenParams::MaxWalkableAngle,        &NavGenParams::SimplifyEdgeSwapAngle,
      &NavGenParams::ShortestEdgeLength,    &NavGenParams::LongestEdge,             &NavGenParams::CornerSimplifyThreshold,
      &NavGenParams::StepHeight,            &NavGenParams::MaxXYThreshold,          &NavGenParams::BalanceSplitLength,
      &NavGenParams::HeightmapResolution,   &NavGenParams::MaxNormalChangeAngle};
  const NavGenParams defaults;
  for (const float bad : {NAN, INFINITY, -INFINITY}) {
    for (size_t i = 0; i < std::size(fields); ++i) {
      NavGenParams params;
      params.*fields[i] = bad;
      params.Validate();
      EXPECT_FLOAT_EQ(params.*fields[i], defaults.*fields[i]) << i << " " << bad;
      EXPECT_TRUE(std::isfinite(params.LongestEdgeSquared) && std::isfinite(params.MaxSlopeRadians) &&
                  std::isfinite(params.CosMaxNormalChange) && std::isfinite(params.HalfWeldDistance))
          << i << " " << bad;
    }
  }
}

TEST_F(NavMeshGenerationSettingsTest, AFieldOfEitherDialogReadingNoFiniteNumberKeepsItsLastGoodValue) {
  const struct {
    int id;
    float NavGenParams::*field;
    float good;
    const char* shown;
  } generationFields[] = {{2452, &NavGenParams::WieldVertexDistance, 3.0f, "3.0000"},
                          {1014, &NavGenParams::OverlapDistance, 200.0f, "200.0"},
                          {2454, &NavGenParams::MinIslandArea, 100.0f, "100.0"},
                          {2453, &NavGenParams::SimplificationLevel, 4.0f, "4.00"},
                          {2469, &NavGenParams::CornerSimplifyThreshold, 0.75f, "0.75"},
                          {2466, &NavGenParams::MaxWalkableAngle, 50.0f, "50.0"},
                          {2467, &NavGenParams::ShortestEdgeLength, 12.0f, "12.00"},
                          {2468, &NavGenParams::LongestEdge, 700.0f, "700.00"},
                          {2471, &NavGenParams::StepHeight, 30.0f, "30.00"},
                          {2470, &NavGenParams::HeightmapResolution, 32.0f, "32.0"}};
  for (const char* bad : {"nan", "inf", "-inf"}) {
    NavGenParams& params = NavGenParams::Get();
    params.SetDefaults(false);
    for (const auto& f : generationFields) params.*f.field = f.good;
    ASSERT_TRUE(Run(&OpenNavMeshGenerationDialog, [&](HWND dialog) {
      for (const auto& f : generationFields) DialogDriving::Type(dialog, f.id, bad);
      DialogDriving::Command(dialog, IDOK, BN_CLICKED);
    })) << bad;
    for (const auto& f : generationFields) EXPECT_FLOAT_EQ(params.*f.field, f.good) << f.id << " " << bad;
    std::vector<std::string> shown;
    ASSERT_TRUE(Run(&OpenNavMeshGenerationDialog, [&](HWND dialog) {
      for (const auto& f : generationFields) shown.push_back(Text(dialog, f.id));
      DialogDriving::Command(dialog, IDCANCEL, BN_CLICKED);
    })) << bad;
    for (size_t i = 0; i < std::size(generationFields); ++i) {
      EXPECT_EQ(shown[i], generationFields[i].shown) << generationFields[i].id << " " << bad;
    }
  }

  // The Recast settings keep theirs, the two counts too.
  for (const char* bad : {"nan", "inf", "-inf"}) {
    for (size_t i = 0; i < std::size(kRecastFields); ++i) {
      Setting* setting = RecastSettings::GetSettingOfField(kRecastFields[i]);
      if (kRecastFields[i] == 5501 || kRecastFields[i] == 2471) {
        setting->SetUnsigned(uint32_t(i + 3));
      } else {
        setting->SetFloat(float(i) + 3.5f);
      }
    }
    std::vector<std::string> before;
    std::vector<std::string> after;
    ASSERT_TRUE(Run(&OpenRecastGenerationDialog, [&](HWND dialog) {
      for (int id : kRecastFields) before.push_back(Text(dialog, id));
      for (int id : kRecastFields) DialogDriving::Type(dialog, id, bad);
      DialogDriving::Command(dialog, IDOK, BN_CLICKED);
    })) << bad;
    for (size_t i = 0; i < std::size(kRecastFields); ++i) {
      Setting* setting = RecastSettings::GetSettingOfField(kRecastFields[i]);
      if (kRecastFields[i] == 5501 || kRecastFields[i] == 2471) {
        EXPECT_EQ(setting->GetUnsigned(), uint32_t(i + 3)) << kRecastFields[i] << " " << bad;
      } else {
        EXPECT_FLOAT_EQ(setting->GetFloat(), float(i) + 3.5f) << kRecastFields[i] << " " << bad;
      }
    }
    ASSERT_TRUE(Run(&OpenRecastGenerationDialog, [&](HWND dialog) {
      for (int id : kRecastFields) after.push_back(Text(dialog, id));
      DialogDriving::Command(dialog, IDCANCEL, BN_CLICKED);
    })) << bad;
    EXPECT_EQ(after, before) << bad;
  }
}
