/*
 * Maps entry numbers to the image-space shaders: entry 3 is the FXAA class, entries 32 to 89 are
 * the 58 rows of the table below. The table says what each shader is made of, the order array says
 * in which turn they are made, and CreateImagespaceShader turns an entry into an object whose base
 * constructor reads its programs from the package. The three must stay in step, since a row, a
 * case and a place in the order are tied only by the number. The last part holds render states
 * that a few of the shaders need around their draw.
 */
#include "QXShader/QXImagespaceShaderClasses.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXImagespaceShaderFXAA.h"

namespace {

using Description = QXImagespaceShader::Description;

// Entries 32-89: class, FX file, technique, textures (output included), vertex
// constants after "GeometryOffset", pixel constants, samplers, macros.
const Description kDescriptions[] = {
    {"QXImagespaceShaderCopy", "ISCopy.fx", "ISCopy", 2, {},
     {},
     {"Image"}, {}},
    {"QXImagespaceShaderCopyScaleBias", "ISCopy.fx", "ISCopyScaleBias", 2, {"ScaleBias"},
     {},
     {"Image"}, {{"SCALE_BIAS", ""}}},
    {"QXImagespaceShaderGreyScale", "ISCopy.fx", "ISCopyGreyScale", 2, {},
     {"ColorSelect"},
     {"Image"}, {{"GREYSCALE", ""}}},
    {"QXImagespaceShaderRefraction", "ISRefraction.fx", "ISRefraction", 3, {},
     {"Tint"},
     {"Src0", "Src1"}, {}},
    {"QXImagespaceShaderDoubleVision", "ISDoubleVision.fx", "ISDoubleVision", 3, {},
     {"blurParams", "doubleVisParams"},
     {"Src0", "Src1"}, {}},
    {"QXImagespaceShaderTextureMask", "ISCopy.fx", "ISCopyTextureMask", 2, {"RotationMatrix"},
     {},
     {"Image"}, {{"MASK", ""}}},
    {"QXImagespaceShaderMap", "ISMap.fx", "ISMap", 2, {},
     {"CameraPos"},
     {"Src0"}, {}},
    {"QXImagespaceShaderWorldMap", "ISWorldMap.fx", "ISWorldMap", 3, {},
     {"CameraParams", "DepthParams", "TexelSize", "InvViewProj", "InvViewProj[1]", "InvViewProj[2]", "InvViewProj[3]", "PrevViewProj", "PrevViewProj[1]", "PrevViewProj[2]", "PrevViewProj[3]"},
     {"Image", "Depth"}, {{"_NOTHING", ""}}},
    {"QXImagespaceShaderWorldMapNoSkyBlur", "ISWorldMap.fx", "ISWorldMapNoSkyBlur", 3, {},
     {"CameraParams", "DepthParams", "TexelSize", "InvViewProj", "InvViewProj[1]", "InvViewProj[2]", "InvViewProj[3]", "PrevViewProj", "PrevViewProj[1]", "PrevViewProj[2]", "PrevViewProj[3]"},
     {"Image", "Depth"}, {{"_NOTHING", ""}, {"NO_SKY", ""}}},
    {"QXImagespaceShaderDepthOfField", "ISDepthOfField.fx", "ISDepthOfField", 4, {},
     {"params", "params2", "params3"},
     {"Image", "Blurred", "Depth"}, {}},
    {"QXImagespaceShaderDistantBlur", "ISDepthOfField.fx", "ISDistantBlur", 4, {},
     {"params", "params2", "params3"},
     {"Image", "Blurred", "Depth"}, {{"DISTANT", ""}}},
    {"QXImagespaceShaderRadialBlur", "ISRadialBlur.fx", "ISRadialBlur", 2, {},
     {"Params", "Center"},
     {"Image"}, {{"NUM_STEPS", "2"}}},
    {"QXImagespaceShaderRadialBlurMedium", "ISRadialBlur.fx", "ISRadialBlurMedium", 2, {},
     {"Params", "Center"},
     {"Image"}, {{"NUM_STEPS", "6"}}},
    {"QXImagespaceShaderRadialBlurHigh", "ISRadialBlur.fx", "ISRadialBlurHigh", 2, {},
     {"Params", "Center"},
     {"Image"}, {{"NUM_STEPS", "10"}}},
    {"QXImagespaceShaderHDRTonemapBlendCinematic", "ISHDR.fx", "ISHDRTonemapBlendCinematic", 4, {},
     {"ColorRange", "Param", "Cinematic", "Tint"},
     {"Image", "Blend", "Avg"}, {{"BLEND", "4"}}},
    {"QXImagespaceShaderHDRTonemapBlendCinematicFade", "ISHDR.fx", "ISHDRTonemapBlendCinematicFade", 4, {},
     {"ColorRange", "Param", "Cinematic", "Tint", "Fade"},
     {"Image", "Blend", "Avg"}, {{"BLEND", "4"}, {"FADE", ""}}},
    {"QXImagespaceShaderHDRDownSample16", "ISHDR.fx", "ISHDRDownSample16", 2, {},
     {"ColorRange", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]", "BlurOffsets[13]", "BlurOffsets[14]", "BlurOffsets[15]"},
     {"Image"}, {{"DOWNSAMPLE", "16"}}},
    {"QXImagespaceShaderHDRDownSample4", "ISHDR.fx", "ISHDRDownSample4", 2, {},
     {"ColorRange", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]"},
     {"Image"}, {{"DOWNSAMPLE", "4"}}},
    {"QXImagespaceShaderHDRDownSample16Lum", "ISHDR.fx", "ISHDRDownSample16Lum", 2, {},
     {"ColorRange", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]", "BlurOffsets[13]", "BlurOffsets[14]", "BlurOffsets[15]"},
     {"Image"}, {{"DOWNSAMPLE", "16"}, {"LUM", ""}}},
    {"QXImagespaceShaderHDRDownSample4RGB2Lum", "ISHDR.fx", "ISHDRDownSample4RGB2Lum", 2, {},
     {"ColorRange", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]"},
     {"Image"}, {{"DOWNSAMPLE", "4"}, {"LUM", ""}, {"RGB2LUM", ""}}},
    {"QXImagespaceShaderHDRDownSample4LumClamp", "ISHDR.fx", "ISHDRDownSample4LumClamp", 2, {},
     {"ColorRange", "Param", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]"},
     {"Image"}, {{"DOWNSAMPLE", "4"}, {"LUMCLAMP", ""}}},
    {"QXImagespaceShaderHDRDownSample4LightAdapt", "ISHDR.fx", "ISHDRDownSample4LightAdapt", 3, {},
     {"ColorRange", "TimingData", "Param", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]"},
     {"Image", "Adapt"}, {{"DOWNSAMPLE", "4"}, {"DOWNADAPT", ""}}},
    {"QXImagespaceShaderHDRDownSample16LumClamp", "ISHDR.fx", "ISHDRDownSample16LumClamp", 2, {},
     {"ColorRange", "Param", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]", "BlurOffsets[13]", "BlurOffsets[14]", "BlurOffsets[15]"},
     {"Image"}, {{"DOWNSAMPLE", "16"}, {"LUMCLAMP", ""}, {"LUM", ""}}},
    {"QXImagespaceShaderHDRDownSample16LightAdapt", "ISHDR.fx", "ISHDRDownSample16LightAdapt", 3, {},
     {"ColorRange", "TimingData", "Param", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]", "BlurOffsets[13]", "BlurOffsets[14]", "BlurOffsets[15]"},
     {"Image", "Adapt"}, {{"DOWNSAMPLE", "16"}, {"DOWNADAPT", ""}, {"LUM", ""}}},
    {"QXImagespaceShaderBlur3", "ISBlur.fx", "ISBlur3", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]"},
     {"Image"}, {{"TEXTAP", "3"}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBlur5", "ISBlur.fx", "ISBlur5", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]"},
     {"Image"}, {{"TEXTAP", "5"}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBlur7", "ISBlur.fx", "ISBlur7", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]"},
     {"Image"}, {{"TEXTAP", "7"}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBlur9", "ISBlur.fx", "ISBlur9", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]"},
     {"Image"}, {{"TEXTAP", "9"}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBlur11", "ISBlur.fx", "ISBlur11", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]"},
     {"Image"}, {{"TEXTAP", "11"}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBlur13", "ISBlur.fx", "ISBlur13", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]"},
     {"Image"}, {{"TEXTAP", "13"}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBlur15", "ISBlur.fx", "ISBlur15", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]", "BlurOffsets[13]", "BlurOffsets[14]"},
     {"Image"}, {{"TEXTAP", "15"}, {"COLORRANGE", ""}}},
    {"QXImageSpaceShaderNonHDRBlur3", "ISBlur.fx", "ISNonHDRBlur3", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]"},
     {"Image"}, {{"TEXTAP", "3"}}},
    {"QXImageSpaceShaderNonHDRBlur5", "ISBlur.fx", "ISNonHDRBlur5", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]"},
     {"Image"}, {{"TEXTAP", "5"}}},
    {"QXImageSpaceShaderNonHDRBlur7", "ISBlur.fx", "ISNonHDRBlur7", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]"},
     {"Image"}, {{"TEXTAP", "7"}}},
    {"QXImageSpaceShaderNonHDRBlur9", "ISBlur.fx", "ISNonHDRBlur9", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]"},
     {"Image"}, {{"TEXTAP", "9"}}},
    {"QXImageSpaceShaderNonHDRBlur11", "ISBlur.fx", "ISNonHDRBlur11", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]"},
     {"Image"}, {{"TEXTAP", "11"}}},
    {"QXImageSpaceShaderNonHDRBlur13", "ISBlur.fx", "ISNonHDRBlur13", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]"},
     {"Image"}, {{"TEXTAP", "13"}}},
    {"QXImageSpaceShaderNonHDRBlur15", "ISBlur.fx", "ISNonHDRBlur15", 2, {},
     {"BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]", "BlurOffsets[13]", "BlurOffsets[14]"},
     {"Image"}, {{"TEXTAP", "15"}}},
    {"QXImagespaceShaderBrightPassBlur3", "ISBlur.fx", "ISBrightPassBlur3", 3, {},
     {"BlurBrightPass", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]"},
     {"Image", "AvgLum"}, {{"TEXTAP", "3"}, {"BRIGHTPASS", ""}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBrightPassBlur5", "ISBlur.fx", "ISBrightPassBlur5", 3, {},
     {"BlurBrightPass", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]"},
     {"Image", "AvgLum"}, {{"TEXTAP", "5"}, {"BRIGHTPASS", ""}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBrightPassBlur7", "ISBlur.fx", "ISBrightPassBlur7", 3, {},
     {"BlurBrightPass", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]"},
     {"Image", "AvgLum"}, {{"TEXTAP", "7"}, {"BRIGHTPASS", ""}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBrightPassBlur9", "ISBlur.fx", "ISBrightPassBlur9", 3, {},
     {"BlurBrightPass", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]"},
     {"Image", "AvgLum"}, {{"TEXTAP", "9"}, {"BRIGHTPASS", ""}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBrightPassBlur11", "ISBlur.fx", "ISBrightPassBlur11", 3, {},
     {"BlurBrightPass", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]"},
     {"Image", "AvgLum"}, {{"TEXTAP", "11"}, {"BRIGHTPASS", ""}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBrightPassBlur13", "ISBlur.fx", "ISBrightPassBlur13", 3, {},
     {"BlurBrightPass", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]"},
     {"Image", "AvgLum"}, {{"TEXTAP", "13"}, {"BRIGHTPASS", ""}, {"COLORRANGE", ""}}},
    {"QXImagespaceShaderBrightPassBlur15", "ISBlur.fx", "ISBrightPassBlur15", 3, {},
     {"BlurBrightPass", "BlurScale", "BlurOffsets", "BlurOffsets[1]", "BlurOffsets[2]", "BlurOffsets[3]", "BlurOffsets[4]", "BlurOffsets[5]", "BlurOffsets[6]", "BlurOffsets[7]", "BlurOffsets[8]", "BlurOffsets[9]", "BlurOffsets[10]", "BlurOffsets[11]", "BlurOffsets[12]", "BlurOffsets[13]", "BlurOffsets[14]"},
     {"Image", "AvgLum"}, {{"TEXTAP", "15"}, {"BRIGHTPASS", ""}, {"COLORRANGE", ""}}},
    {"QXISWaterDisplacementClearSimulation", "ISWaterDisplacement.fx", "ISWaterDisplacementClearSimulation", 1, {},
     {},
     {}, {{"CLEAR_SIMULATION", ""}}},
    {"QXISWaterDisplacementTexOffset", "ISWaterDisplacement.fx", "ISWaterDisplacementTexOffset", 2, {},
     {"时间", "BlendAmount", "TextureOffset", "fDamp", "RainVars", "WadingVars"},
     {"DisplaySampler"}, {{"TEXCOORD_OFFSET", ""}}},
    {"QXISWaterDisplacementWadingRipple", "ISWaterDisplacement.fx", "ISWaterDisplacementWadingRipple", 1, {"TranslationMatrix0", "TranslationMatrix1"},
     {},
     {}, {{"RIPPLE_MAKER_WADING", ""}}},
    {"QXISWaterDisplacementRainRipple", "ISWaterDisplacement.fx", "ISWaterDisplacementRainRipple", 1, {},
     {},
     {}, {{"RIPPLE_MAKER_RAIN", ""}}},
    {"QXISWaterWadingHeightmap", "ISWaterDisplacement.fx", "ISWaterWadingHeightmap", 2, {},
     {"时间", "BlendAmount", "TextureOffset", "fDamp", "RainVars", "WadingVars"},
     {"HeightMap"}, {{"HEIGHTMAP_WADING", ""}}},
    {"QXISWaterRainHeightmap", "ISWaterDisplacement.fx", "ISWaterRainHeightmap", 2, {},
     {"时间", "BlendAmount", "TextureOffset", "fDamp", "RainVars", "WadingVars"},
     {"HeightMap"}, {{"HEIGHTMAP_RAIN", ""}}},
    {"QXISWaterBlendHeightmaps", "ISWaterDisplacement.fx", "ISWaterBlendHeightmaps", 3, {},
     {"时间", "BlendAmount", "TextureOffset", "fDamp", "RainVars", "WadingVars"},
     {"HeightMap01", "HeightMap02"}, {{"BLEND_HEIGHTMAPS", ""}}},
    {"QXISWaterSmoothHeightmap", "ISWaterDisplacement.fx", "ISWaterSmoothHeightmap", 2, {},
     {"时间", "BlendAmount", "TextureOffset", "fDamp", "RainVars", "WadingVars"},
     {"HeightMap"}, {{"HEIGHTMAP_SMOOTH", ""}}},
    {"QXISWaterDisplacementNormals", "ISWaterDisplacement.fx", "ISWaterDisplacementNormals", 2, {},
     {"时间", "BlendAmount", "TextureOffset", "fDamp", "RainVars", "WadingVars"},
     {"DisplaceMap"}, {{"NORMALS", ""}}},
    {"QXImagespaceShaderNoiseScrollAndBlend", "ISNoise.fx", "ISNoiseScrollAndBlend", 2, {},
     {"fTexScroll0", "fTexScroll1", "fTexScroll2", "fNoiseScale", "fTexScale", "fAmplitude"},
     {"NoiseMap"}, {{"SCROLL_AND_BLEND", ""}}},
    {"QXImagespaceShaderNoiseNormalmap", "ISNoise.fx", "ISNoiseNormalmap", 2, {},
     {"fTexScroll0", "fTexScroll1", "fTexScroll2", "fNoiseScale", "fTexScale", "fAmplitude"},
     {"NoiseMap"}, {{"NORMALMAP", ""}}},
    {"QXImagespaceShaderLocalMap", "ISLocalMap.fx", "ISLocalMap", 2, {},
     {"TexelSize"},
     {"Image"}, {}},
    {"QXImagespaceShaderAlphaBlend", "ISAlphaBlend.fx", "ISAlphaBlend", 17, {},
     {"颜色", "Color[1]", "Color[2]", "Color[3]", "Color[4]", "Color[5]", "Color[6]", "Color[7]", "Color[8]", "Color[9]", "Color[10]", "Color[11]", "Color[12]", "Color[13]", "Color[14]", "Color[15]"},
     {"TintMask0", "TintMask1", "TintMask2", "TintMask3", "TintMask4", "TintMask5", "TintMask6", "TintMask7", "TintMask8", "TintMask9", "TintMask10", "TintMask11", "TintMask12", "TintMask13", "TintMask14", "TintMask15"}, {}},
};

// Each shader takes its program pair from the package as it is made, so this order has to match
// the package's records, not the entry numbers. After 37 come 41 and 42, then 38; 34 follows 45;
// 53 and 55 come before 52 and 54. Swapping two entries would hand each the other's programs, and
// the technique check in LoadShaders would refuse both. The 59 values are entry 3 and 32 to 89,
// each once. A list shorter than the array would leave zeros at its end, for which
// CreateImagespaceShader returns null.
const int32_t kCreationOrder[kImagespaceShaderCount] = {3, 32, 33, 35, 36, 37, 41, 42, 38, 39, 40, 43, 44, 45, 34, 46, 47, 48, 49, 50, 51, 53, 52, 55, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89};

void SetState(D3DRENDERSTATETYPE state, uint32_t value) { QXImagespaceShader::SetRenderState(state, value); }

// The wading passes draw only where the ripple geometry marked the stencil.
void StencilEqualOne() {
  SetState(D3DRS_STENCILENABLE, 1);
  // With the mask at 255 the test compares 1 with the low eight bits of the stencil: a pixel
  // holding 1 is drawn, one holding 0 or 2 is not.
  SetState(D3DRS_STENCILFUNC, D3DCMP_EQUAL);
  SetState(D3DRS_STENCILREF, 1);
  SetState(D3DRS_STENCILMASK, 255);
}

// Ends what StencilEqualOne began. The values are fixed, not those the scene had, so stencil
// settings made before the pass are lost. D3DCMP_NEVER has no effect while the test is off, but a
// later draw that only turned the test on would have all its pixels rejected; it has to set its
// own function and reference.
void StencilOff() {
  SetState(D3DRS_STENCILENABLE, 0);
  SetState(D3DRS_STENCILFUNC, D3DCMP_NEVER);
  SetState(D3DRS_STENCILREF, 0);
  SetState(D3DRS_STENCILMASK, 255);
}

}  // namespace

// Entry n is row n - 32: 32 gives row 0 (ISCopy), 59 gives row 27 (ISBlur9) and 89 the last row,
// 57 (ISAlphaBlend). Other numbers give null, entry 3 among them, because FXAA has no row here.
// The pointer leads into the static table and must not be freed. The rows hold strings and vectors
// that are built during static initialisation, so another file's static initialiser must not count
// on them.
const QXImagespaceShader::Description* GetImagespaceShaderDescription(int32_t entry) {
  return entry >= 32 && entry <= 89 ? &kDescriptions[entry - 32] : nullptr;
}

// The array carries no end mark, so a caller has to stop after kImagespaceShaderCount values.
const int32_t* GetImagespaceShaderCreationOrder() { return kCreationOrder; }

// The new object already has one reference, taken by the base constructor for the manager's table,
// so the table must not add another for its hold. The base's destructor is protected: the object
// goes away by giving up references, not by a delete through this pointer. SetPackage has to come
// before the call, because the programs are read during construction, and the calls have to follow
// kCreationOrder. With no package set the object is still made, but its passes are skipped.
QXImagespaceShader* CreateImagespaceShader(int32_t entry) {
  switch (entry) {
    // Stands apart from the rest: the class has its own header and no row in kDescriptions.
    case 3: return new QXImagespaceShaderFXAA;
    // From here to 89 the case number less 32 is the row that names the class. A row put in the
    // middle of the table would shift all later ones away from their cases.
    case 32: return new QXImagespaceShaderCopy;
    case 33: return new QXImagespaceShaderCopyScaleBias;
    case 34: return new QXImagespaceShaderGreyScale;
    // Entries 35 and 36 read two inputs: Src0 is texture 1 and Src1 is texture 2, texture 0 being
    // the output.
    case 35: return new QXImagespaceShaderRefraction;
    case 36: return new QXImagespaceShaderDoubleVision;
    case 37: return new QXImagespaceShaderTextureMask;
    case 38: return new QXImagespaceShaderMap;
    // Entries 39 and 40 take eleven pixel constants, four places for each matrix: InvViewProj
    // fills 3 to 6 and PrevViewProj 7 to 10. A block must keep this order, since constants are
    // matched by position and not by name.
    case 39: return new QXImagespaceShaderWorldMap;
    case 40: return new QXImagespaceShaderWorldMapNoSkyBlur;
    // Entries 41 and 42 share effect file, constants and samplers and differ by the DISTANT macro,
    // so one block layout fits both.
    case 41: return new QXImagespaceShaderDepthOfField;
    case 42: return new QXImagespaceShaderDistantBlur;
    // Entries 43 to 45 take the same block layout; the NUM_STEPS macro (2, 6 and 10) tells them
    // apart.
    case 43: return new QXImagespaceShaderRadialBlur;
    case 44: return new QXImagespaceShaderRadialBlurMedium;
    case 45: return new QXImagespaceShaderRadialBlurHigh;
    // Entry 46 takes four pixel constants, entry 47 a fifth, Fade, at index 4. Given a block of
    // four, SetupGeometry stops before Fade and its register keeps the staging area's old value.
    case 46: return new QXImagespaceShaderHDRTonemapBlendCinematic;
    case 47: return new QXImagespaceShaderHDRTonemapBlendCinematicFade;
    // In entries 48 to 51 ColorRange and BlurScale come first, so the offsets start at index 2: 16
    // samples make 18 pixel constants, 4 samples make 6.
    case 48: return new QXImagespaceShaderHDRDownSample16;
    case 49: return new QXImagespaceShaderHDRDownSample4;
    case 50: return new QXImagespaceShaderHDRDownSample16Lum;
    case 51: return new QXImagespaceShaderHDRDownSample4RGB2Lum;
    // Param moves the offsets of entries 52 and 54 to index 3, for 7 and 19 constants in all.
    // Entries 53 and 55 have TimingData before Param, so their offsets start at index 4, for 8 and
    // 20, and they read a second input, Adapt, as texture 2.
    case 52: return new QXImagespaceShaderHDRDownSample4LumClamp;
    case 53: return new QXImagespaceShaderHDRDownSample4LightAdapt;
    case 54: return new QXImagespaceShaderHDRDownSample16LumClamp;
    case 55: return new QXImagespaceShaderHDRDownSample16LightAdapt;
    // For n taps, n odd from 3 to 15, the entry is 56 + (n - 3) / 2: nine taps give 56 + 3 = 59.
    // Each takes n + 1 pixel constants, BlurScale first and then the n offsets.
    case 56: return new QXImagespaceShaderBlur3;
    case 57: return new QXImagespaceShaderBlur5;
    case 58: return new QXImagespaceShaderBlur7;
    case 59: return new QXImagespaceShaderBlur9;
    case 60: return new QXImagespaceShaderBlur11;
    case 61: return new QXImagespaceShaderBlur13;
    case 62: return new QXImagespaceShaderBlur15;
    // Entries 63 to 69 use the block layout of 56 to 62, seven numbers further on (nine taps: 66),
    // but without the COLORRANGE macro.
    case 63: return new QXImageSpaceShaderNonHDRBlur3;
    case 64: return new QXImageSpaceShaderNonHDRBlur5;
    case 65: return new QXImageSpaceShaderNonHDRBlur7;
    case 66: return new QXImageSpaceShaderNonHDRBlur9;
    case 67: return new QXImageSpaceShaderNonHDRBlur11;
    case 68: return new QXImageSpaceShaderNonHDRBlur13;
    case 69: return new QXImageSpaceShaderNonHDRBlur15;
    // BlurBrightPass goes in front, so the offsets start at index 2 and n taps take n + 2
    // constants: 17 for entry 76. A block laid out for the plain blurs would be read one place
    // out. AvgLum is texture 2.
    case 70: return new QXImagespaceShaderBrightPassBlur3;
    case 71: return new QXImagespaceShaderBrightPassBlur5;
    case 72: return new QXImagespaceShaderBrightPassBlur7;
    case 73: return new QXImagespaceShaderBrightPassBlur9;
    case 74: return new QXImagespaceShaderBrightPassBlur11;
    case 75: return new QXImagespaceShaderBrightPassBlur13;
    case 76: return new QXImagespaceShaderBrightPassBlur15;
    // Entries 77, 79 and 80 have no samplers and a single texture, the output, so no input is
    // bound for them.
    case 77: return new QXISWaterDisplacementClearSimulation;
    // Entries 78 and 81 to 85 name the same six pixel constants in the same order, so one block
    // layout serves them all. GetSourceConstantName turns the first name into "Time".
    case 78: return new QXISWaterDisplacementTexOffset;
    // The two matrix names are vertex constants 1 and 2, four floats each, filled from the block's
    // vertex constants 0 and 1.
    case 79: return new QXISWaterDisplacementWadingRipple;
    case 80: return new QXISWaterDisplacementRainRipple;
    case 81: return new QXISWaterWadingHeightmap;
    case 82: return new QXISWaterRainHeightmap;
    case 83: return new QXISWaterBlendHeightmaps;
    case 84: return new QXISWaterSmoothHeightmap;
    case 85: return new QXISWaterDisplacementNormals;
    // Entries 86 and 87 share their six pixel constants and the NoiseMap input; only the technique
    // and its macro differ.
    case 86: return new QXImagespaceShaderNoiseScrollAndBlend;
    case 87: return new QXImagespaceShaderNoiseNormalmap;
    case 88: return new QXImagespaceShaderLocalMap;
    // Has the most textures in the table, 17: the output and sixteen masks, so TintMask0 is
    // texture 1 and TintMask15 is texture 16. It also takes sixteen pixel constants, one colour
    // for each mask.
    case 89: return new QXImagespaceShaderAlphaBlend;
    // Numbers without a class, such as 4 or 90, give null, which a caller has to check for.
    default: return nullptr;
  }
}

// The mode is set ahead of the draw, since SetupGeometry binds the input later. It is a change to
// the texture object, not to a render state, and nothing here puts the former mode back, so a
// later user of the same texture has to set the mode it needs. Without an input the step is
// skipped.
void QXImagespaceShaderCopyScaleBias::SetupPassStates() {
  if (ImageSpaceTexture* input = GetTexture(1)) input->SetAddressMode(3);
}

// 15 lets red, green, blue and alpha through (1 + 2 + 4 + 8), the same value SetupTechnique
// writes.
void QXImagespaceShaderMap::SetupPassStates() { SetState(D3DRS_COLORWRITEENABLE, 15); }
// 7 leaves out alpha and equals what RestoreTechnique writes, so alpha writes are off after the
// pass whatever they were before it.
void QXImagespaceShaderMap::RestorePassStates() { SetState(D3DRS_COLORWRITEENABLE, 7); }

// Render calls this after the output's group has begun, so the marks must still be in the stencil
// at that point; this pass sets the test but no stencil operation of its own.
void QXISWaterDisplacementWadingRipple::SetupPassStates() { StencilEqualOne(); }
void QXISWaterDisplacementWadingRipple::RestorePassStates() { StencilOff(); }

void QXISWaterWadingHeightmap::SetupPassStates() { StencilEqualOne(); }
// Has to follow each setup, or the stencil test would stay on and cut the draws that come after.
void QXISWaterWadingHeightmap::RestorePassStates() { StencilOff(); }

// The same pair of values as for the map shader, around a pass whose output alpha is written too.
void QXImagespaceShaderNoiseScrollAndBlend::SetupPassStates() { SetState(D3DRS_COLORWRITEENABLE, 15); }
void QXImagespaceShaderNoiseScrollAndBlend::RestorePassStates() { SetState(D3DRS_COLORWRITEENABLE, 7); }

void QXImagespaceShaderNoiseNormalmap::SetupPassStates() { SetState(D3DRS_COLORWRITEENABLE, 15); }
void QXImagespaceShaderNoiseNormalmap::RestorePassStates() { SetState(D3DRS_COLORWRITEENABLE, 7); }
