// The renderer's display, lighting, shadow, level-of-detail, water and
// image-space settings that no single renderer class owns, registered with
// their compiled defaults before any INI file is read. The settings a class
// reads itself are registered in that class's unit.

#include "QXShader/QXRendererSettings.h"

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

#include <cstdint>

namespace {

using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;

// The text is the lookup key: the setting's name, then the INI section after the colon. These
// objects sit in an unnamed namespace, so other units cannot refer to them directly and have to go
// through a collection by key. A changed key would no longer match entries already written in INI
// files.
INI bDo30VFog(true, "bDo30VFog:Display");
INI bImageSpaceEffects(true, "bImageSpaceEffects:Display");
INI bDoTestHDR(false, "bDoTestHDR:Display");
INI fEyeEnvmapLODEnd(0.05f, "fEyeEnvmapLODEnd:LightingShader");
INI bIgnoreResolutionCheck(false, "bIgnoreResolutionCheck:Display");
// The explicit int32_t fixes the default's type. The leading letter of a name agrees with that
// type: b for bool, f for float, i for int32_t, u for uint32_t.
INI iNPatchPOrder(int32_t(0), "iNPatchPOrder:Display");
INI iNPatchNOrder(int32_t(0), "iNPatchNOrder:Display");
INI bUseRefractionShader(true, "bUseRefractionShader:Display");
// Pref settings belong to the preference collection and INI ones to the other, so changing the
// alias changes where a lookup finds the setting.
Pref bDrawLandShadows(false, "bDrawLandShadows:Display");
Pref iShadowMode(int32_t(3), "iShadowMode:Display");
Pref iMultiSample(int32_t(0), "iMultiSample:Display");
Pref iWaterMultiSamples(int32_t(0), "iWaterMultiSamples:Display");
// Both reflection sizes are in the Water section, while the water sample count above is in
// Display.
Pref iWaterReflectWidth(int32_t(512), "iWaterReflectWidth:Water");
Pref iWaterReflectHeight(int32_t(512), "iWaterReflectHeight:Water");
Pref bTransparencyMultisampling(false, "bTransparencyMultisampling:Display");
INI bAllowScreenShot(false, "bAllowScreenShot:Display");
Pref iTexMipMapSkip(int32_t(0), "iTexMipMapSkip:Display");
Pref iTexMipMapMinimum(int32_t(0), "iTexMipMapMinimum:Display");
// The three settings from here share a section of their own, and its spelling is part of their
// keys.
INI fHitTexOffset(0.005f, "fHitTexOffset:GethitShader");
INI fBlockedTexOffset(0.001f, "fBlockedTexOffset:GethitShader");
INI fBlurAmmount(0.5f, "fBlurAmmount:GethitShader");
INI bAllow20HairShader(true, "bAllow20HairShader:Display");
INI bAllow30Shaders(false, "bAllow30Shaders:Display");
INI bForce1XShaders(false, "bForce1XShaders:Display");
INI bForcePow2Textures(false, "bForcePow2Textures:Display");
INI bStaticMenuBackground(true, "bStaticMenuBackground:Display");
INI bReportBadTangentSpace(false, "bReportBadTangentSpace:Display");
INI bEquippedTorchesCastShadows(false, "bEquippedTorchesCastShadows:Display");
// The defaults are ordered: minimum 200, default start 1000, maximum 1200. The matching
// fLightLODStartFade is defined at the end, outside the unnamed namespace.
INI fLightLODDefaultStartFade(1000.0f, "fLightLODDefaultStartFade:Display");
INI fLightLODMinStartFade(200.0f, "fLightLODMinStartFade:Display");
INI fLightLODMaxStartFade(1200.0f, "fLightLODMaxStartFade:Display");
INI fShadowLODDefaultStartFade(200.0f, "fShadowLODDefaultStartFade:Display");
// A preference, although the range and limits beside it are not; code that reads them together
// needs both collections.
Pref fShadowLODStartFade(0.0f, "fShadowLODStartFade:Display");
INI fShadowLODRange(200.0f, "fShadowLODRange:Display");
INI fShadowLODMinStartFade(100.0f, "fShadowLODMinStartFade:Display");
INI fShadowLODMaxStartFade(300.0f, "fShadowLODMaxStartFade:Display");
// Ordered like the light and shadow values: minimum 200, default start 500, maximum 600.
INI fSpecularLODDefaultStartFade(500.0f, "fSpecularLODDefaultStartFade:Display");
Pref fSpecularLODStartFade(0.0f, "fSpecularLODStartFade:Display");
INI fSpecularLODRange(300.0f, "fSpecularLODRange:Display");
INI fSpecularLODMinStartFade(200.0f, "fSpecularLODMinStartFade:Display");
INI fSpecularLODMaxStartFade(600.0f, "fSpecularLODMaxStartFade:Display");
// In each pair from here to the decals the first value is below the second: 1500 and 1800, 500 and
// 800, 1000 and 1500.
INI fEnvMapLOD1(1500.0f, "fEnvMapLOD1:Display");
INI fEnvMapLOD2(1800.0f, "fEnvMapLOD2:Display");
INI fEyeEnvMapLOD1(500.0f, "fEyeEnvMapLOD1:Display");
INI fEyeEnvMapLOD2(800.0f, "fEyeEnvMapLOD2:Display");
Pref fDecalLOD1(1000.0f, "fDecalLOD1:Display");
Pref fDecalLOD2(1500.0f, "fDecalLOD2:Display");
// Skinned decals have three rising values, 300, 500 and 800, and are not preferences, unlike the
// two decal values above.
INI fSkinnedDecalLOD0(300.0f, "fSkinnedDecalLOD0:Display");
INI fSkinnedDecalLOD1(500.0f, "fSkinnedDecalLOD1:Display");
INI fSkinnedDecalLOD2(800.0f, "fSkinnedDecalLOD2:Display");
INI bMTRendering(false, "bMTRendering:Display");
INI bLODNoiseAniso(true, "bLODNoiseAniso:Display");
INI fLODNoiseMipBias(0.0f, "fLODNoiseMipBias:Display");
INI fLandLOFadeSeconds(15.0f, "fLandLOFadeSeconds:Display");
INI bActorSelfShadowing(false, "bActorSelfShadowing:Display");
INI bShadowsOnGrass(false, "bShadowsOnGrass:Display");
INI bAllowPartialPrecision(true, "bAllowPartialPrecision:Display");
INI bUseFakeFullScreenMotionBlur(false, "bUseFakeFullScreenMotionBlur:Display");
Pref b30GrassVS(false, "b30GrassVS:Grass");
// Four unsigned 32-bit parts, 128 bits together, zero by default.
INI uVideoDeviceIdentifierPart1(uint32_t(0), "uVideoDeviceIdentifierPart1:Display");
INI uVideoDeviceIdentifierPart2(uint32_t(0), "uVideoDeviceIdentifierPart2:Display");
INI uVideoDeviceIdentifierPart3(uint32_t(0), "uVideoDeviceIdentifierPart3:Display");
INI uVideoDeviceIdentifierPart4(uint32_t(0), "uVideoDeviceIdentifierPart4:Display");
// Looked up by its bare name.
INI iLastHDRSetting(int32_t(-1), "iLastHDRSetting");
INI bDecalsOnSkinnedGeometry(true, "bDecalsOnSkinnedGeometry:Display");
Pref fGamma(1.0f, "fGamma:Display");
INI iPresentInterval(int32_t(1), "iPresentInterval:Display");
INI fShadowFadeTime(1.0f, "fShadowFadeTime:Display");
INI bTintMipMaps(false, "bTintMipMaps:General");
INI bDirectionalMaterial(true, "bDirectionalMaterial:General");
// Channels as fractions of 255: 0.6314 is about 161, 0.9843 about 251 and 0.8824 about 225.
INI fInterfaceTintR(0.6314f, "fInterfaceTintR:Interface");
INI fInterfaceTintG(0.9843f, "fInterfaceTintG:Interface");
INI fInterfaceTintB(0.8824f, "fInterfaceTintB:Interface");
INI bDynamicWindowReflections(true, "bDynamicWindowReflections:Display");
// Looked up by its bare name: the far fade distance of the sky's references.
Pref fSkyCellRefFadeDistance(150000.0f, "fSkyCellRefFadeDistance");
INI fLODMultTrees(0.5f, "fLODMultTrees:LOD");
INI iShaderPackageMemoryCap(int32_t(409600), "iShaderPackageMemoryCap:Display");
// The two thread settings start with different numbers, 0 and 1.
INI iRenderingThread1HWThread(int32_t(0), "iRenderingThread1HWThread:General");
INI iRenderingThread2HWThread(int32_t(1), "iRenderingThread2HWThread:General");
INI bCompileOnRender(true, "bCompileOnRender:Display");

}  // namespace

// Defined outside the unnamed namespace, so it has external linkage: a unit that declares it can
// use the object directly, without a lookup by key.
SettingT<INIPrefSettingCollection> fLightLODStartFade(0.0f, "fLightLODStartFade:Display");
