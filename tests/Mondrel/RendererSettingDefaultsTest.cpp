// The renderer's and shaders' settings: each registered once, in its
// collection (INI or preferences), with its compiled default; the two bare
// names are looked up as written.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingDefaultsTestSupport.h"

namespace {

using SettingDefaultsTest::DefaultCase;
using SettingDefaultsTest::Where;

// One row for a setting: the name it is looked up by, the collection that must hold it, and the
// value it must start with. A name is the key, a colon and its section, and spaces inside a key
// count, as in "iSize W:Display". Two rows have no colon and no section, "iLastHDRSetting" and
// "fSkyCellRefFadeDistance"; the second test below pins that spelling. Changing a compiled
// default, or moving a setting between the INI and the preferences, needs the same change here.
// Related settings can sit in different collections: "fDecalLOD0:Display" is in the INI, while
// "fDecalLOD1:Display" and "fDecalLOD2:Display" are preferences.
const DefaultCase kDefaults[] = {
    {"bDo30VFog:Display", Where::kINI, 1},
    {"bImageSpaceEffects:Display", Where::kINI, 1},
    {"iMaxAnisotropy:Display", Where::kPreferences, 8},
    {"iTrilinearThreshold:Display", Where::kINI, 3},
    {"bDoTestHDR:Display", Where::kINI, 0},
    {"fMipBias:Display", Where::kINI, 0.0},
    {"bFXAAEnabled:Display", Where::kPreferences, 0},
    {"fSpecularLODFadeStart:LightingShader", Where::kINI, 0.09},
    {"fSpecularLODFadeEnd:LightingShader", Where::kINI, 0.1},
    {"fEnvmapLODFadeStart:LightingShader", Where::kINI, 0.09},
    {"fEnvmapLODFadeEnd:LightingShader", Where::kINI, 0.1},
    {"fDecalLODFadeStart:LightingShader", Where::kINI, 0.05},
    {"fDecalLODFadeEnd:LightingShader", Where::kINI, 0.06},
    {"fRefractionLODFadeStart:LightingShader", Where::kINI, 0.025},
    {"fRefractionLODFadeEnd:LightingShader", Where::kINI, 0.03},
    {"fEyeEnvmapLODEnd:LightingShader", Where::kINI, 0.05},
    {"iAdapter:Display", Where::kINI, 0},
    {"iSize W:Display", Where::kPreferences, 640},
    {"iSize H:Display", Where::kPreferences, 480},
    {"bIgnoreResolutionCheck:Display", Where::kINI, 0},
    {"bFull Screen:Display", Where::kPreferences, 0},
    {"iLocation X:Display", Where::kINI, 5},
    {"iLocation Y:Display", Where::kINI, 5},
    {"iNPatches:Display", Where::kINI, 0},
    {"iNPatchPOrder:Display", Where::kINI, 0},
    {"iNPatchNOrder:Display", Where::kINI, 0},
    {"bUse Shaders:Display", Where::kINI, 1},
    {"bUseRefractionShader:Display", Where::kINI, 1},
    {"bDrawShadows:Display", Where::kPreferences, 1},
    {"bDrawLandShadows:Display", Where::kPreferences, 0},
    {"bTreesReceiveShadows:Display", Where::kPreferences, 0},
    {"iShadowMode:Display", Where::kPreferences, 3},
    {"bDoAmbientPass:Display", Where::kINI, 1},
    {"bDoDiffusePass:Display", Where::kINI, 1},
    {"bDoSpecularPass:Display", Where::kINI, 1},
    {"bDoTexturePass:Display", Where::kINI, 1},
    {"bForceMultiPass:Display", Where::kINI, 1},
    {"bDoTallGrassEffect:Display", Where::kINI, 1},
    {"iMultiSample:Display", Where::kPreferences, 0},
    {"iWaterMultiSamples:Display", Where::kPreferences, 0},
    {"iWaterReflectWidth:Water", Where::kPreferences, 512},
    {"iWaterReflectHeight:Water", Where::kPreferences, 512},
    {"bTransparencyMultisampling:Display", Where::kPreferences, 0},
    {"bAllowScreenShot:Display", Where::kINI, 0},
    {"iTexMipMapSkip:Display", Where::kPreferences, 0},
    {"iTexMipMapMinimum:Display", Where::kPreferences, 0},
    {"fHitTexOffset:GethitShader", Where::kINI, 0.005},
    {"fBlockedTexOffset:GethitShader", Where::kINI, 0.001},
    {"fBlurAmmount:GethitShader", Where::kINI, 0.5},
    {"bAllow20HairShader:Display", Where::kINI, 1},
    {"bAllow30Shaders:Display", Where::kINI, 0},
    {"bForce1XShaders:Display", Where::kINI, 0},
    {"bForcePow2Textures:Display", Where::kINI, 0},
    {"bStaticMenuBackground:Display", Where::kINI, 1},
    {"bReportBadTangentSpace:Display", Where::kINI, 0},
    {"bEquippedTorchesCastShadows:Display", Where::kINI, 0},
    {"fLightLODDefaultStartFade:Display", Where::kINI, 1000.0},
    {"fLightLODStartFade:Display", Where::kPreferences, 0.0},
    {"fLightLODRange:Display", Where::kINI, 500.0},
    {"fLightLODMinStartFade:Display", Where::kINI, 200.0},
    {"fLightLODMaxStartFade:Display", Where::kINI, 1200.0},
    {"fShadowLODDefaultStartFade:Display", Where::kINI, 200.0},
    {"fShadowLODStartFade:Display", Where::kPreferences, 0.0},
    {"fShadowLODRange:Display", Where::kINI, 200.0},
    {"fShadowLODMinStartFade:Display", Where::kINI, 100.0},
    {"fShadowLODMaxStartFade:Display", Where::kINI, 300.0},
    {"fSpecularLODDefaultStartFade:Display", Where::kINI, 500.0},
    {"fSpecularLODStartFade:Display", Where::kPreferences, 0.0},
    {"fSpecularLODRange:Display", Where::kINI, 300.0},
    {"fSpecularLODMinStartFade:Display", Where::kINI, 200.0},
    {"fSpecularLODMaxStartFade:Display", Where::kINI, 600.0},
    {"fEnvMapLOD1:Display", Where::kINI, 1500.0},
    {"fEnvMapLOD2:Display", Where::kINI, 1800.0},
    {"fEyeEnvMapLOD1:Display", Where::kINI, 500.0},
    {"fEyeEnvMapLOD2:Display", Where::kINI, 800.0},
    {"fDecalLOD0:Display", Where::kINI, 800.0},
    {"fDecalLOD1:Display", Where::kPreferences, 1000.0},
    {"fDecalLOD2:Display", Where::kPreferences, 1500.0},
    {"fSkinnedDecalLOD0:Display", Where::kINI, 300.0},
    {"fSkinnedDecalLOD1:Display", Where::kINI, 500.0},
    {"fSkinnedDecalLOD2:Display", Where::kINI, 800.0},
    {"bMTRendering:Display", Where::kINI, 0},
    {"bLODNoiseAniso:Display", Where::kINI, 1},
    {"fLODNoiseMipBias:Display", Where::kINI, 0.0},
    {"fLandLOFadeSeconds:Display", Where::kINI, 15.0},
    {"bActorSelfShadowing:Display", Where::kINI, 0},
    {"bShadowsOnGrass:Display", Where::kINI, 0},
    {"bAllowPartialPrecision:Display", Where::kINI, 1},
    {"iShadowFilter:Display", Where::kPreferences, 3},
    {"bUseFakeFullScreenMotionBlur:Display", Where::kINI, 0},
    {"b30GrassVS:Grass", Where::kPreferences, 0},
    {"uVideoDeviceIdentifierPart1:Display", Where::kINI, 0},
    {"uVideoDeviceIdentifierPart2:Display", Where::kINI, 0},
    {"uVideoDeviceIdentifierPart3:Display", Where::kINI, 0},
    {"uVideoDeviceIdentifierPart4:Display", Where::kINI, 0},
    {"iLastHDRSetting", Where::kINI, -1},
    {"bDecalsOnSkinnedGeometry:Display", Where::kINI, 1},
    {"fGamma:Display", Where::kPreferences, 1.0},
    {"iPresentInterval:Display", Where::kINI, 1},
    {"fShadowFadeTime:Display", Where::kINI, 1.0},
    {"bTintMipMaps:General", Where::kINI, 0},
    {"bDirectionalMaterial:General", Where::kINI, 1},
    {"fInterfaceTintR:Interface", Where::kINI, 0.6314},
    {"fInterfaceTintG:Interface", Where::kINI, 0.9843},
    {"fInterfaceTintB:Interface", Where::kINI, 0.8824},
    {"bDynamicWindowReflections:Display", Where::kINI, 1},
    {"iFadeNodeMinNearDistance:LOD", Where::kINI, 500},
    {"fMeshLODLevel1FadeDist:Display", Where::kPreferences, 4096.0},
    {"fMeshLODLevel2FadeDist:Display", Where::kPreferences, 3072.0},
    {"fMeshLODLevel1FadeTreeDistance:Display", Where::kPreferences, 2844.0},
    {"fMeshLODLevel2FadeTreeDistance:Display", Where::kPreferences, 2048.0},
    {"fMeshLODFadeBoundDefault:Display", Where::kPreferences, 256.0},
    {"fMeshLODFadePercentDefault:Display", Where::kPreferences, 1.2},
    {"fMeshLODFadeTime:Display", Where::kINI, 1.0},
    {"fSkyCellRefFadeDistance", Where::kPreferences, 150000.0},
    {"fLODMultTrees:LOD", Where::kINI, 0.5},
    {"iShadowMapResolution:Display", Where::kPreferences, 1024},
    {"iShadowMaskQuarter:Display", Where::kPreferences, 4},
    {"bFloatPointRenderTarget:Display", Where::kPreferences, 1},
    {"bWarnOnMaterialCollisions:General", Where::kINI, 0},
    {"iBlurDeferredShadowMask:Display", Where::kPreferences, 5},
    {"fShadowDistance:Display", Where::kPreferences, 2500.0},
    {"fInteriorShadowDistance:Display", Where::kPreferences, 3000.0},
    {"fSunUpdateThreshold:Display", Where::kINI, 0.5},
    {"fSunShadowUpdateTime:Display", Where::kINI, 1.0},
    {"fShadowBiasScale:Display", Where::kPreferences, 1.0},
    {"iShaderPackageMemoryCap:Display", Where::kINI, 409600},
    {"fBrightLightColorR:General", Where::kPreferences, 1.0},
    {"fBrightLightColorG:General", Where::kPreferences, 1.0},
    {"fBrightLightColorB:General", Where::kPreferences, 1.0},
    {"fTreesMidLODSwitchDist:Display", Where::kPreferences, 3600.0},
    {"fLeafAnimDampenDistStart:Display", Where::kPreferences, 3600.0},
    {"fLeafAnimDampenDistEnd:Display", Where::kPreferences, 4600.0},
    {"bForceLowDetailWater:Water", Where::kINI, 0},
    {"iRenderingThread1HWThread:General", Where::kINI, 0},
    {"iRenderingThread2HWThread:General", Where::kINI, 1},
    {"bSimpleLighting:Display", Where::kINI, 0},
    {"bCompileOnRender:Display", Where::kINI, 1},
    {"bDoRadialBlur:Imagespace", Where::kINI, 1},
    {"iRadialBlurLevel:Imagespace", Where::kINI, 0},
    {"bWorldMapNoSkyDepthBlur:MapMenu", Where::kINI, 0},
    {"bDoDepthOfField:Imagespace", Where::kPreferences, 1},
    {"fRenderDepthMaxDepth:Imagespace", Where::kINI, 10000.0},
};

}  // namespace

// Checked in a fresh run of this program, so that no earlier test's change
// of a setting can hide or fake a default.
TEST(RendererSettingDefaults, EverySettingStartsAtItsDefaultInItsCollection) {
  // The style is a flag of the whole process, shared with the other tests in this program. It is
  // copied into a string of its own before the next line overwrites it, so that the end of this
  // test can put back whatever was chosen, on the command line for example.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  // In this style GoogleTest starts the test program again for the death test and runs it up to
  // the statement below, so the child gets its settings from its own startup. The "fast" style,
  // where the platform forks, would instead give the child a copy of this process's memory,
  // including each setting an earlier test had changed. The flag has to be set before EXPECT_EXIT,
  // which reads it when it creates the child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child alone runs the exit statement and compares the table; this process sees just how the
  // child ended. Any number of mismatches becomes exit code 1, since the count itself would be
  // unreliable: where an exit status keeps only its low 8 bits, 256 mismatches would arrive as 0
  // and pass. With 3 mismatches the child exits with 1, the predicate for code 0 fails, and so
  // does the test. As an EXPECT and not an ASSERT, a failure here still lets the next line restore
  // the style.
  EXPECT_EXIT(std::exit(SettingDefaultsTest::CountMismatches(kDefaults) == 0 ? 0 : 1), ::testing::ExitedWithCode(0),
              "");
  // Reached in the parent only, because the child has left through std::exit. Without it, later
  // death tests in this run would inherit the "threadsafe" style.
  GTEST_FLAG_SET(death_test_style, style);
}

// Checks the lookup by name and not the values, so it can run in this process: an earlier test
// that changed either setting does not alter the result. Each name is asked for twice in the
// collection its table row gives, first bare and then with a section added.
TEST(RendererSettingDefaults, TheBareNamesAreFoundAsWritten) {
  // A missing setting ends the test here, as the null results expected further down would mean
  // little if the setting were not registered at all.
  ASSERT_NE(INISettingCollection::GetSingleton()->Find("iLastHDRSetting"), nullptr);
  ASSERT_NE(INIPrefSettingCollection::GetSingleton()->Find("fSkyCellRefFadeDistance"), nullptr);
  // Most rows of the table end in ":Display", so that is the likely slip for these two. A null
  // result shows that the section is part of the name: Find neither drops it to reach the bare
  // setting, nor is the setting also registered under the longer name.
  EXPECT_EQ(INISettingCollection::GetSingleton()->Find("iLastHDRSetting:Display"), nullptr);
  EXPECT_EQ(INIPrefSettingCollection::GetSingleton()->Find("fSkyCellRefFadeDistance:Display"), nullptr);
}
