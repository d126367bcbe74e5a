#pragma once

// The renderer settings that code outside the renderer reads.

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"

// Where outdoor lights start to fade (the sky adds the fade range to it).
extern SettingT<INIPrefSettingCollection> fLightLODStartFade;
