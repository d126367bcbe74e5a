// The sky's wind: its speed and direction from the current weather.

#include <cmath>

#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Sky.h"
#include "QXCore/QXMathConstants.h"

namespace {

// The weather's DATA bytes the wind reads.
constexpr uint32_t kWindSpeedByte = 0;
constexpr uint32_t kWindDirectionByte = 17;
constexpr uint32_t kWindDirectionRangeByte = 18;

}  // namespace

void Sky::UpdateWind() {
  if (m_mode != 3 || m_currentWeather == nullptr) return;
  const uint8_t* data = m_currentWeather->GetData();
  // 1
  const float speed = float(data[kWindSpeedByte]) / 255.0f;
  if (speed != m_windSpeed) {
    m_windSpeed = speed;
    m_flags |= kFlagWindChanged;
  }
  // 2, 3: a new direction only when the weather changed or was set.
  if ((m_flags & (kFlagWeatherChanged | kFlagWeatherSet)) == 0) return;
  const float d = float(data[kWindDirectionRangeByte]) / 255.0f * 180.0f / 2.0f;
  const float f = float(data[kWindDirectionByte]) / 255.0f * 360.0f;
  float offset = 0.0f;
  if (d > 0.0f) {
    // The smallest of four draws in -d..d: the direction keeps near its base.
    offset = d;
    for (int i = 0; i < 4; ++i) {
      const float o = -d + 2.0f * d * float(double(DrawRandom()) * (1.0 / 4294967296.0));
      if (std::fabs(o) < std::fabs(offset)) offset = o;
    }
  }
  float direction = (f + offset) * QXMath::kPi / 180.0f;
  if (direction >= 2.0f * QXMath::kPi) {
    direction -= 2.0f * QXMath::kPi;
  } else if (direction < 0.0f) {
    direction += 2.0f * QXMath::kPi;
  }
  m_flags |= kFlagWindChanged;
  m_windDirection = direction;
}
