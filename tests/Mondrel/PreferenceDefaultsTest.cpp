// The render window's, the camera's and the editor's preference defaults:
// every setting is registered once, in its collection, with its default.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QXMain/SettingDefaultsTestSupport.h"

namespace {

using SettingDefaultsTest::DefaultCase;
using SettingDefaultsTest::Where;

// The defaults, collection by collection, as the render window, its camera,
// the gizmos, the preferences dialog and the editor's preference record give them.
const DefaultCase kDefaults[] = {
    // The camera and its gestures.
    {"fCamera Rotate:Movement", Where::kPreferences, 1.0},
    {"fCamera Zoom:Movement", Where::kPreferences, 0.4},
    {"fCamera Zoom Ortho:Movement", Where::kPreferences, 0.001},
    {"fCamera Pan:Movement", Where::kPreferences, 5.0},
    {"uFlags:Movement", Where::kPreferences, 28},
    {"bInvertCameraRotationX:General", Where::kPreferences, 1},
    {"bInvertCameraRotationY:General", Where::kPreferences, 0},
    {"bInvertCameraPanX:General", Where::kPreferences, 1},
    {"bInvertCameraPanY:General", Where::kPreferences, 1},
    {"bEnableVKeyZoom:General", Where::kPreferences, 1},
    {"bRotateCameraAroundLastSelection:General", Where::kPreferences, 1},
    {"fCellCameraInitialDistance:General", Where::kPreferences, 256.0},
    // The edit modules' movement group.
    {"iSnap Grid:Movement", Where::kPreferences, 64},
    {"iSnap Angle:Movement", Where::kPreferences, 45},
    {"iArrow Snap:Movement", Where::kPreferences, 64},
    {"fObj Rotate:Movement", Where::kPreferences, 1.0},
    {"fObj Move:Movement", Where::kPreferences, 1.0},
    {"fLand Mult:Movement", Where::kPreferences, 1.0},
    {"fClip Dist:Movement", Where::kPreferences, 300000.0},
    {"iAutoSave Time:Movement", Where::kPreferences, 0},
    {"bLight Radius:General", Where::kPreferences, 0},
    {"bMaximize Editor:General", Where::kPreferences, 0},
    {"bPreview:General", Where::kINI, 0},
    {"bShowHide:General", Where::kINI, 0},
    // The landscape brush.
    {"iFlags:Landscape", Where::kPreferences, 1},
    {"iRadius:Landscape", Where::kPreferences, 5},
    {"iFalloff:Landscape", Where::kPreferences, 75},
    {"iOpacity:Landscape", Where::kPreferences, 100},
    {"fDrawHeight:Landscape", Where::kPreferences, 10.0},
    // The render window.
    {"uFPSPollFrameCount:General", Where::kINI, 30},
    {"bBackgroundLoading:General", Where::kPreferences, 1},
    {"bUpdateRenderWindowWater:Water", Where::kINI, 1},
    {"bUnhideAllObjectsOnRefresh:General", Where::kPreferences, 1},
    {"bUpdateMNumberForSelected:General", Where::kINI, 0},
    {"bRenderWindowMemoryUsageFrame:General", Where::kINI, 0},
    {"iBorderColorWarningR:General", Where::kINI, 128},
    {"iBorderColorWarningG:General", Where::kINI, 128},
    {"iBorderColorWarningB:General", Where::kINI, 0},
    {"iBorderColorOverLimitR:General", Where::kINI, 128},
    {"iBorderColorOverLimitG:General", Where::kINI, 0},
    {"iBorderColorOverLimitB:General", Where::kINI, 0},
    {"uGridsToLoad:General", Where::kINI, 5},
    {"iShadowMaskQuarter:Display", Where::kEither, 4},
    // The landscape brush's disc colours and radius hotkeys, the raise by Alt+G.
    {"iLandscapeBrushEditingLandscapeR:General", Where::kINI, 255},
    {"iLandscapeBrushEditingLandscapeG:General", Where::kINI, 0},
    {"iLandscapeBrushEditingLandscapeB:General", Where::kINI, 0},
    {"iLandscapeBrushColoringVerticesR:General", Where::kINI, 255},
    {"iLandscapeBrushColoringVerticesG:General", Where::kINI, 165},
    {"iLandscapeBrushColoringVerticesB:General", Where::kINI, 0},
    {"iLandscapeBrushRadiusHotkey1:General", Where::kINI, 1},
    {"iLandscapeBrushRadiusHotkey5:General", Where::kINI, 5},
    {"iLandscapeBrushRadiusHotkey9:General", Where::kINI, 9},
    {"iLandscapeBrushSizeMax:General", Where::kINI, 60},
    {"fRaiseObjectDistance:General", Where::kINI, 3.0},
    {"bShowLights", Where::kPreferences, 1},
    // Gizmos, drops and the preferences dialog's other pages.
    {"iGizmoRadius:General", Where::kPreferences, 125},
    {"fGizmoMoveSpeed: General", Where::kEither, 1.0},
    {"fPrimitiveScaleFactor:General", Where::kEither, 1.0},
    {"bPlaceCreatedRefsAtTarget:General", Where::kEither, 1},
    {"fLODFadeOutMultActors:LOD", Where::kPreferences, 6.0},
    {"fLODFadeOutMultItems:LOD", Where::kPreferences, 3.0},
    {"fLODFadeOutMultObjects:LOD", Where::kPreferences, 5.0},
    {"bShowLODInEditor:TerrainManager", Where::kPreferences, 0},
    {"bUseMoonSettings:General", Where::kPreferences, 0},
    {"iPellunPhase:General", Where::kPreferences, 0},
    {"iTeviraPhase:General", Where::kPreferences, 0},
    {"fPellunVisibility:General", Where::kPreferences, 0.5},
    {"fTeviraVisibility:General", Where::kPreferences, 0.5},
    {"iOnScriptDblClk:Scripts", Where::kPreferences, 0},
};

}  // namespace

// Checked in a fresh run of this program, so that no earlier test's change
// of a setting can hide or fake a default.
TEST(PreferenceDefaults, EverySettingStartsAtItsDefaultInItsCollection) {
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(SettingDefaultsTest::CountMismatches(kDefaults) == 0 ? 0 : 1), ::testing::ExitedWithCode(0),
              "");
  GTEST_FLAG_SET(death_test_style, style);
}
