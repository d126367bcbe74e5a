/*
 * Forwards the transform conversion to the scene utilities' HavokToSceneTransform and adds nothing
 * itself.
 */
#include "QXHavok/phxConvert.h"

#include <cmath>

#include "Platform/Gamebryo/NiQuaternion.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SceneGraphUtilities.h"

void phxConvert::HK2NINS(const hkQsTransform& in, NiTransform& out) { HavokToSceneTransform(in, out); }
