#include "QXShader/QXShadowParabolicLight.h"

QXShadowParabolicLight::QXShadowParabolicLight(bool bothHemispheres) { SetShadowMapCount(bothHemispheres ? 2 : 1); }
