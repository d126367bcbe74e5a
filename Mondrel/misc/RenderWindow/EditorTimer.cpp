/*
 * Reads the shared frame timer, so callers see frame time.
 */
#include "Mondrel/misc/RenderWindow/EditorTimer.h"

#include "QXCore/FrameTimer.h"

uint32_t EditorTimer::GetCurrentTimeMs() { return GetFrameTimer().GetCurrentTimeMs(); }
