/*
 * Squares both fade distances: 10 and 20 become 100 and 400.
 */
#include "QRNShared/Sky/SetLightFadeDistances.h"

#include "QXShader/QXLight.h"

void SetLightFadeDistances(float start, float end) { QXLight::SetFadeValues(start * start, end * end); }
