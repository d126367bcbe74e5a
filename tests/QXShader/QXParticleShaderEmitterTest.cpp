// The precipitation emitters: their kinds, and the passes and pass opacities
// that their instance count gives the particle shader.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QXShader/Shaders/QXParticleShaderRainEmitter.h"
#include "QXShader/Shaders/QXParticleShaderSnowEmitter.h"

// Checks how a pass value becomes whole passes: the count rounds up and stops at 10, and zero,
// negative and NaN values give none.
TEST(QXParticleShaderEmitter, TheInstanceCountGivesCappedPassesWithAFractionalLastOpacity) {
  struct Case {
    float passValue;
    uint32_t passes;
  };
  const Case cases[] = {{2.5f, 3}, {1.0f, 1}, {0.0f, 0}, {-1.0f, 0}, {10.0f, 10}, {11.5f, 10}, {1.0e9f, 10},
                        {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    NiPointer<QXParticleShaderRainEmitter> rain = new QXParticleShaderRainEmitter;
    rain->SetPassValue(c.passValue);
    EXPECT_EQ(rain->GetPassCount(), c.passes) << c.passValue;
  }
  NiPointer<QXParticleShaderSnowEmitter> snow = new QXParticleShaderSnowEmitter;
  EXPECT_EQ(snow->GetKind(), QXParticleShaderEmitter::kKindSnow);
  snow->SetPassValue(2.5f);
  EXPECT_EQ(snow->GetPassOpacity(0), 1.0f);
  EXPECT_EQ(snow->GetPassOpacity(1), 1.0f);
  // A value of 2.5 makes three passes: two at full opacity and a third with the remaining 0.5. An
  // index past the last pass gives 0 instead of failing.
  EXPECT_EQ(snow->GetPassOpacity(2), 0.5f);
  EXPECT_EQ(snow->GetPassOpacity(3), 0.0f);
}
