#pragma once
// DialogExtraWeather: the weather dialog's working state in its window's
// dialog extra-data list (type 26): the colour type and time of day the
// general page shows, and a flag that holds back the read-back of the
// directional-ambient page while that page is being filled. UI thread only.

#include <cstdint>

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"

class DialogExtraWeather : public QXExtraData {
 public:
  DialogExtraWeather() : QXExtraData(kDialogExtraWeather) {}
  uint32_t m_colorType = 1;  // "Fog Near"
  uint32_t m_time = 0;       // "Sunrise"
  bool m_holdDirectionalAmbient = false;
};
