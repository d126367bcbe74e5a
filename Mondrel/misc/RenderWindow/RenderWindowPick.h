#pragma once
// Picks in the render window: a ray from its view camera through a client
// point, cast into its pick root, and the reference that owns a hit.
// UI thread only.

#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Win32/Win32Window.h"

class QRNObjectREFR;

// The objects the ray through client point hits, nearest first; empty without
// a render window, its camera, its pick root or a client area.
std::vector<NiAVObjectPtr> RenderWindowPick(POINT clientPoint);
// The reference of the render window's shown cell whose 3D holds object, or null.
QRNObjectREFR* FindReferenceForGeometry(NiAVObject* object);
