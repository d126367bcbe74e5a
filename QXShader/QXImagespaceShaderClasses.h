/*
 * Gives the image-space shaders of entries 32 to 89 one class each, so that a pass can be picked
 * by its entry number and still override virtual hooks. A constructor fetches its entry's
 * description and hands it to the base, which does the rest of the work. No class here adds a data
 * member, so what sets one apart is its description and, for six of them, the overridden hooks.
 * The number in a constructor is the sole link between class and table entry, so it must agree
 * with both the table and CreateImagespaceShader.
 */
#pragma once
// The image-space shader classes besides FXAA (QXImagespaceShaderFXAA.h).
// Each differs from the base only in its names, texture count and macros and,
// for a few, a pair of render-state hooks around the pass; the descriptions
// are in the table of QXImagespaceShaderClasses.cpp.

#include <cstdint>

#include "QXShader/QXImagespaceShader.h"

// The description of a table entry 32-89 (null outside); FXAA (entry 3) has its own.
const QXImagespaceShader::Description* GetImagespaceShaderDescription(int32_t entry);
// The manager entries of the 59 shaders in creation order, which is the order
// of their records in the image-space package (3 is FXAA).
const int32_t* GetImagespaceShaderCreationOrder();
// Entries 32 to 89 make 89 - 32 + 1 = 58 shaders, and FXAA at entry 3 makes 59.
// GetImagespaceShaderCreationOrder returns a bare pointer that carries no length, so a loop over
// it needs this bound, and a new shader must raise it together with the order list.
constexpr uint32_t kImagespaceShaderCount = 59;
// A new shader of the entry (3 or 32-89), reading its programs; null for other entries.
QXImagespaceShader* CreateImagespaceShader(int32_t entry);

// The plain form that most classes below follow: a default constructor that names the entry, with
// both pass hooks left to the base.
class QXImagespaceShaderCopy : public QXImagespaceShader {
 public:
  // The lookup result is dereferenced before the base is constructed, so no check in a constructor
  // body could catch a null. The number must therefore stay within 32 to 89, the range for which a
  // description is returned.
  QXImagespaceShaderCopy() : QXImagespaceShader(*GetImagespaceShaderDescription(32)) {}
};

// Overrides the setup hook alone, unlike the other classes with hooks, so after its pass the base
// version of RestorePassStates applies.
class QXImagespaceShaderCopyScaleBias : public QXImagespaceShader {
 public:
  QXImagespaceShaderCopyScaleBias() : QXImagespaceShader(*GetImagespaceShaderDescription(33)) {}
  // The hook takes no arguments, so the states it sets can't depend on the geometry or parameters
  // of a particular draw unless they are reached some other way.
  void SetupPassStates() override;
};

class QXImagespaceShaderGreyScale : public QXImagespaceShader {
 public:
  QXImagespaceShaderGreyScale() : QXImagespaceShader(*GetImagespaceShaderDescription(34)) {}
};

class QXImagespaceShaderRefraction : public QXImagespaceShader {
 public:
  QXImagespaceShaderRefraction() : QXImagespaceShader(*GetImagespaceShaderDescription(35)) {}
};

class QXImagespaceShaderDoubleVision : public QXImagespaceShader {
 public:
  QXImagespaceShaderDoubleVision() : QXImagespaceShader(*GetImagespaceShaderDescription(36)) {}
};

class QXImagespaceShaderTextureMask : public QXImagespaceShader {
 public:
  QXImagespaceShaderTextureMask() : QXImagespaceShader(*GetImagespaceShaderDescription(37)) {}
};

// The first class that overrides both hooks. They belong together: a state changed in
// SetupPassStates needs its counterpart in RestorePassStates, or it would carry over into whatever
// is drawn next.
class QXImagespaceShaderMap : public QXImagespaceShader {
 public:
  QXImagespaceShaderMap() : QXImagespaceShader(*GetImagespaceShaderDescription(38)) {}
  // The override keyword ties this to the base signature, so a change to the hook there fails to
  // compile here instead of silently leaving the pass without its states.
  void SetupPassStates() override;
  void RestorePassStates() override;
};

class QXImagespaceShaderWorldMap : public QXImagespaceShader {
 public:
  QXImagespaceShaderWorldMap() : QXImagespaceShader(*GetImagespaceShaderDescription(39)) {}
};

// A variant is a class and an entry of its own, not a flag on its neighbour, because a constructor
// takes no argument and passes on exactly one description.
class QXImagespaceShaderWorldMapNoSkyBlur : public QXImagespaceShader {
 public:
  QXImagespaceShaderWorldMapNoSkyBlur() : QXImagespaceShader(*GetImagespaceShaderDescription(40)) {}
};

class QXImagespaceShaderDepthOfField : public QXImagespaceShader {
 public:
  QXImagespaceShaderDepthOfField() : QXImagespaceShader(*GetImagespaceShaderDescription(41)) {}
};

class QXImagespaceShaderDistantBlur : public QXImagespaceShader {
 public:
  QXImagespaceShaderDistantBlur() : QXImagespaceShader(*GetImagespaceShaderDescription(42)) {}
};

// This class and the two after it hold the consecutive entries 43, 44 and 45. They are siblings
// under the base, so an override added to one doesn't reach the others.
class QXImagespaceShaderRadialBlur : public QXImagespaceShader {
 public:
  QXImagespaceShaderRadialBlur() : QXImagespaceShader(*GetImagespaceShaderDescription(43)) {}
};

class QXImagespaceShaderRadialBlurMedium : public QXImagespaceShader {
 public:
  QXImagespaceShaderRadialBlurMedium() : QXImagespaceShader(*GetImagespaceShaderDescription(44)) {}
};

class QXImagespaceShaderRadialBlurHigh : public QXImagespaceShader {
 public:
  QXImagespaceShaderRadialBlurHigh() : QXImagespaceShader(*GetImagespaceShaderDescription(45)) {}
};

class QXImagespaceShaderHDRTonemapBlendCinematic : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRTonemapBlendCinematic() : QXImagespaceShader(*GetImagespaceShaderDescription(46)) {}
};

// Derives from the base and not from the class above, so a hook added to that one would have to be
// repeated here.
class QXImagespaceShaderHDRTonemapBlendCinematicFade : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRTonemapBlendCinematicFade() : QXImagespaceShader(*GetImagespaceShaderDescription(47)) {}
};

// The down-sampling classes fill entries 48 to 55, but not in a regular pattern of 16 and 4. An
// entry can't be worked out from the name, so look it up in the constructor.
class QXImagespaceShaderHDRDownSample16 : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRDownSample16() : QXImagespaceShader(*GetImagespaceShaderDescription(48)) {}
};

class QXImagespaceShaderHDRDownSample4 : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRDownSample4() : QXImagespaceShader(*GetImagespaceShaderDescription(49)) {}
};

class QXImagespaceShaderHDRDownSample16Lum : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRDownSample16Lum() : QXImagespaceShader(*GetImagespaceShaderDescription(50)) {}
};

class QXImagespaceShaderHDRDownSample4RGB2Lum : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRDownSample4RGB2Lum() : QXImagespaceShader(*GetImagespaceShaderDescription(51)) {}
};

class QXImagespaceShaderHDRDownSample4LumClamp : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRDownSample4LumClamp() : QXImagespaceShader(*GetImagespaceShaderDescription(52)) {}
};

class QXImagespaceShaderHDRDownSample4LightAdapt : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRDownSample4LightAdapt() : QXImagespaceShader(*GetImagespaceShaderDescription(53)) {}
};

// Entry 54, four after its near namesake at entry 50, since the two LumClamp and LightAdapt
// classes with a 4 in their names come in between.
class QXImagespaceShaderHDRDownSample16LumClamp : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRDownSample16LumClamp() : QXImagespaceShader(*GetImagespaceShaderDescription(54)) {}
};

class QXImagespaceShaderHDRDownSample16LightAdapt : public QXImagespaceShader {
 public:
  QXImagespaceShaderHDRDownSample16LightAdapt() : QXImagespaceShader(*GetImagespaceShaderDescription(55)) {}
};

// First of three runs of seven blur classes whose names end in the odd numbers 3 to 15. In this
// run the entry is 56 + (n - 3) / 2 for a name ending in n: Blur9 gives 56 + 3 = 59, and Blur15
// gives 56 + 6 = 62.
class QXImagespaceShaderBlur3 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBlur3() : QXImagespaceShader(*GetImagespaceShaderDescription(56)) {}
};

class QXImagespaceShaderBlur5 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBlur5() : QXImagespaceShader(*GetImagespaceShaderDescription(57)) {}
};

class QXImagespaceShaderBlur7 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBlur7() : QXImagespaceShader(*GetImagespaceShaderDescription(58)) {}
};

class QXImagespaceShaderBlur9 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBlur9() : QXImagespaceShader(*GetImagespaceShaderDescription(59)) {}
};

class QXImagespaceShaderBlur11 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBlur11() : QXImagespaceShader(*GetImagespaceShaderDescription(60)) {}
};

class QXImagespaceShaderBlur13 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBlur13() : QXImagespaceShader(*GetImagespaceShaderDescription(61)) {}
};

class QXImagespaceShaderBlur15 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBlur15() : QXImagespaceShader(*GetImagespaceShaderDescription(62)) {}
};

// The second run starts at 63, seven above the first, so a name ending in 9 gives 63 + 3 = 66.
// These seven names spell "ImageSpace" with a capital S where the other classes have "Imagespace";
// C++ names are case-sensitive, so code that uses them must keep the difference.
class QXImageSpaceShaderNonHDRBlur3 : public QXImagespaceShader {
 public:
  QXImageSpaceShaderNonHDRBlur3() : QXImagespaceShader(*GetImagespaceShaderDescription(63)) {}
};

class QXImageSpaceShaderNonHDRBlur5 : public QXImagespaceShader {
 public:
  QXImageSpaceShaderNonHDRBlur5() : QXImagespaceShader(*GetImagespaceShaderDescription(64)) {}
};

class QXImageSpaceShaderNonHDRBlur7 : public QXImagespaceShader {
 public:
  QXImageSpaceShaderNonHDRBlur7() : QXImagespaceShader(*GetImagespaceShaderDescription(65)) {}
};

class QXImageSpaceShaderNonHDRBlur9 : public QXImagespaceShader {
 public:
  QXImageSpaceShaderNonHDRBlur9() : QXImagespaceShader(*GetImagespaceShaderDescription(66)) {}
};

class QXImageSpaceShaderNonHDRBlur11 : public QXImagespaceShader {
 public:
  QXImageSpaceShaderNonHDRBlur11() : QXImagespaceShader(*GetImagespaceShaderDescription(67)) {}
};

class QXImageSpaceShaderNonHDRBlur13 : public QXImagespaceShader {
 public:
  QXImageSpaceShaderNonHDRBlur13() : QXImagespaceShader(*GetImagespaceShaderDescription(68)) {}
};

class QXImageSpaceShaderNonHDRBlur15 : public QXImagespaceShader {
 public:
  QXImageSpaceShaderNonHDRBlur15() : QXImagespaceShader(*GetImagespaceShaderDescription(69)) {}
};

// The third run starts at 70: a name ending in 9 gives 70 + 3 = 73, and the run ends at 76.
// Inserting another size into any run would shift the entries after it, along with the
// constructors that name them.
class QXImagespaceShaderBrightPassBlur3 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBrightPassBlur3() : QXImagespaceShader(*GetImagespaceShaderDescription(70)) {}
};

class QXImagespaceShaderBrightPassBlur5 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBrightPassBlur5() : QXImagespaceShader(*GetImagespaceShaderDescription(71)) {}
};

class QXImagespaceShaderBrightPassBlur7 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBrightPassBlur7() : QXImagespaceShader(*GetImagespaceShaderDescription(72)) {}
};

class QXImagespaceShaderBrightPassBlur9 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBrightPassBlur9() : QXImagespaceShader(*GetImagespaceShaderDescription(73)) {}
};

class QXImagespaceShaderBrightPassBlur11 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBrightPassBlur11() : QXImagespaceShader(*GetImagespaceShaderDescription(74)) {}
};

class QXImagespaceShaderBrightPassBlur13 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBrightPassBlur13() : QXImagespaceShader(*GetImagespaceShaderDescription(75)) {}
};

class QXImagespaceShaderBrightPassBlur15 : public QXImagespaceShader {
 public:
  QXImagespaceShaderBrightPassBlur15() : QXImagespaceShader(*GetImagespaceShaderDescription(76)) {}
};

// The water classes take entries 77 to 85 and use the shorter QXIS prefix, so a search for the
// long prefix misses them.
class QXISWaterDisplacementClearSimulation : public QXImagespaceShader {
 public:
  QXISWaterDisplacementClearSimulation() : QXImagespaceShader(*GetImagespaceShaderDescription(77)) {}
};

class QXISWaterDisplacementTexOffset : public QXImagespaceShader {
 public:
  QXISWaterDisplacementTexOffset() : QXImagespaceShader(*GetImagespaceShaderDescription(78)) {}
};

// Overrides both hooks, while the rain class after it keeps those of the base; the two passes
// therefore can't be assumed to run under the same render states.
class QXISWaterDisplacementWadingRipple : public QXImagespaceShader {
 public:
  QXISWaterDisplacementWadingRipple() : QXImagespaceShader(*GetImagespaceShaderDescription(79)) {}
  void SetupPassStates() override;
  void RestorePassStates() override;
};

class QXISWaterDisplacementRainRipple : public QXImagespaceShader {
 public:
  QXISWaterDisplacementRainRipple() : QXImagespaceShader(*GetImagespaceShaderDescription(80)) {}
};

// Has hooks of its own, separate from those of the wading class above although both come in a
// setup and restore pair. A change to the states of one has to be considered for the other by
// hand.
class QXISWaterWadingHeightmap : public QXImagespaceShader {
 public:
  QXISWaterWadingHeightmap() : QXImagespaceShader(*GetImagespaceShaderDescription(81)) {}
  void SetupPassStates() override;
  void RestorePassStates() override;
};

class QXISWaterRainHeightmap : public QXImagespaceShader {
 public:
  QXISWaterRainHeightmap() : QXImagespaceShader(*GetImagespaceShaderDescription(82)) {}
};

// From here to entry 85 the water classes again leave both hooks to the base.
class QXISWaterBlendHeightmaps : public QXImagespaceShader {
 public:
  QXISWaterBlendHeightmaps() : QXImagespaceShader(*GetImagespaceShaderDescription(83)) {}
};

class QXISWaterSmoothHeightmap : public QXImagespaceShader {
 public:
  QXISWaterSmoothHeightmap() : QXImagespaceShader(*GetImagespaceShaderDescription(84)) {}
};

class QXISWaterDisplacementNormals : public QXImagespaceShader {
 public:
  QXISWaterDisplacementNormals() : QXImagespaceShader(*GetImagespaceShaderDescription(85)) {}
};

// This class and the next each declare their own pair of hooks, so either pass can be drawn
// without the other having run before it to prepare states.
class QXImagespaceShaderNoiseScrollAndBlend : public QXImagespaceShader {
 public:
  QXImagespaceShaderNoiseScrollAndBlend() : QXImagespaceShader(*GetImagespaceShaderDescription(86)) {}
  void SetupPassStates() override;
  void RestorePassStates() override;
};

// The last class with hooks; entries 88 and 89 after it differ from the base by description alone.
class QXImagespaceShaderNoiseNormalmap : public QXImagespaceShader {
 public:
  QXImagespaceShaderNoiseNormalmap() : QXImagespaceShader(*GetImagespaceShaderDescription(87)) {}
  void SetupPassStates() override;
  void RestorePassStates() override;
};

class QXImagespaceShaderLocalMap : public QXImagespaceShader {
 public:
  QXImagespaceShaderLocalMap() : QXImagespaceShader(*GetImagespaceShaderDescription(88)) {}
};

// Holds the highest entry, 89. A class added after it needs more than a constructor with 90: the
// description lookup returns null past 89, and the factory, the creation order and the count have
// to grow with it.
class QXImagespaceShaderAlphaBlend : public QXImagespaceShader {
 public:
  QXImagespaceShaderAlphaBlend() : QXImagespaceShader(*GetImagespaceShaderDescription(89)) {}
};
