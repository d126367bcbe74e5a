#pragma once
// The collision display services of the shape wrappers: the display mode,
// the editor's callbacks for material colours, names and the display of
// built geometry, and the set-up every display geometry goes through. The
// mode and callbacks are set at start-up and by the editor's commands on
// the main thread; building display geometry reads them.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Havok/hkpWorld.h"

class NiAVObject;
class NiNode;
class NiTriShapeData;

// How collision geometry is coloured: 1 in the caller's colour, 0 in the
// material colours of the editor's colour callback, 2 stairs materials in
// one colour and all others in another. Initially 1.
int32_t GetCollisionDisplayMode();
void SetCollisionDisplayMode(int32_t mode);

// The editor's callbacks (null: none installed).
using phxMaterialColorCallback = void (*)(uint32_t material, NiColorA& colour);
using phxMaterialNameCallback = bool (*)(uint32_t material, std::string& name);
using phxMaterialStairsCallback = bool (*)(uint32_t material);
using phxCollisionDisplayCallback = void (*)(NiAVObject* geometry, const NiColorA& colour);
void SetMaterialColorCallback(phxMaterialColorCallback callback);
void SetMaterialNameCallback(phxMaterialNameCallback callback);
void SetMaterialStairsCallback(phxMaterialStairsCallback callback);
void SetCollisionDisplayCallback(phxCollisionDisplayCallback callback);

// The colours of mode 2: yellow stairs, everything else black.
constexpr NiColorA kStairsDisplayColour(1.0f, 1.0f, 0.0f, 1.0f);
constexpr NiColorA kOtherDisplayColour(0.0f, 0.0f, 0.0f, 1.0f);

// Mode 0: the colour callback's (the HAVOK warning "phxShape::GetMaterialColor()
// callback function is NULL! " and colour unchanged without one); mode 2:
// the stairs or the other colour; mode 1: colour unchanged.
void GetMaterialColor(uint32_t material, NiColorA& colour);
// The editor's name of a material; false (and a HAVOK warning) without a callback.
bool GetMaterialName(uint32_t material, std::string& name);
bool GetMaterialIsStairs(uint32_t material);
// Colours geometry (GetMaterialColor unless the mode is 1), hands it to the
// display callback and attaches it to parent when one is given.
void SetupCollisionDisplay(NiAVObject* geometry, NiNode* parent, uint32_t material, const NiColorA& colour);
// Display data of kit geometry: vertices x 69.99125 and 16-bit corners, each
// triangle in both windings;
// null with the assertion for geometry without vertices or triangles, or
// with more vertices or triangles than 16 bits count.
NiTriShapeData* BuildCollisionDisplayData(const std::vector<hkVector4>& vertices, const std::vector<uint32_t>& triangles);
