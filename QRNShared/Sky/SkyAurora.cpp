// The sky's aurora: the current weather's aurora model, faded in by night.
#include "QRNShared/Sky/Sky.h"

#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QRNShared/Sky/SkyObject.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

constexpr uint8_t kAuroraAlways = 0x10;  // weather flag byte 11
constexpr uint32_t kWeatherFlagsByte = 11;

// Where h lies from a (0) to b (1).
float Fraction(float a, float b, float h) { return a != b ? (h - a) / (b - a) : 1.0f; }

}  // namespace

// Assumes the shown span crosses midnight, with the fade-out hours below the fade-in hours. For
// times 18, 20, 4 and 6, hour 12 gives 0, hour 19 gives 0.5, and hours 22 and 2 give 1.
float Sky::AuroraTimeFactor(float h, const float times[4], bool always) {
  if (always) return 1.0f;
  const float fadeInStart = times[0], fadeInEnd = times[1], fadeOutStart = times[2], fadeOutEnd = times[3];
  if (fadeOutEnd < h && h < fadeInStart) return 0.0f;
  // Fully shown from the fade-in end through the fade-out start, both included.
  if (h >= fadeInEnd || h <= fadeOutStart) return 1.0f;
  if (fadeInStart < h && h < fadeInEnd) return Fraction(fadeInStart, fadeInEnd, h);
  // The ramp is read backwards, 0 at the fade-out end and 1 at its start: with 4 and 6, hour 5
  // gives (5 - 6) / (4 - 6) = 0.5.
  return Fraction(fadeOutEnd, fadeOutStart, h);
}

void Sky::UpdateAurora(const SkyFrame& frame) {
  QRNWeather* weather = frame.m_weather;
  const char* path = weather != nullptr ? weather->GetAuroraModel().GetModelPath() : "";
  float factor = 0.0f;
  if (path != nullptr && path[0] != '\0') {
    const bool always = (weather->GetData()[kWeatherFlagsByte] & kAuroraAlways) != 0;
    factor = AuroraTimeFactor(frame.m_hour, frame.m_auroraTimes, always);
  }
  if (factor > 0.0f) {
    if (m_aurora != nullptr) {
      QXEffectShaderProperty::SetAlphaOnSubtree(m_aurora, factor);
      return;
    }
    if (m_auroraFailed) return;
    if (m_auroraEntry.Get() == nullptr) QXModelDB::DemandEntry(path, m_auroraEntry, SkyObject::ModelOptions());
    // Loading may span several updates: the entry handle is kept and the test repeated on the next
    // update until the model is ready to clone.
    if (m_auroraEntry.Get() != nullptr && !SkyObject::IsEntryReady(m_auroraEntry)) return;
    m_aurora = SkyObject::CloneObject(QXModelDB::GetRoot(m_auroraEntry.Get()));
    m_auroraEntry.Release();
    if (m_aurora == nullptr) {
      m_auroraFailed = true;
      return;
    }
    if (m_root != nullptr) m_root->AttachChild(m_aurora);
    m_aurora->SetName("Aurora Root");
    QXShaderProperty::SetShaderFlagOnSubtree(m_aurora, 31, true, false);
    QXShaderProperty::SetShaderFlagOnSubtree(m_aurora, 32, false, false);
    QXShaderProperty::SetShaderFlagOnSubtree(m_aurora, 45, true, false);
    QXEffectShaderProperty::SetAlphaOnSubtree(m_aurora, factor);
    return;
  }
  // Reached when the weather has no aurora model or the hour hides it. The parent is asked for
  // before the pointer is cleared, and clearing the failure mark lets the next fade-in ask for the
  // model again.
  if (m_aurora != nullptr && m_aurora->GetParent() != nullptr) m_aurora->GetParent()->DetachChild(m_aurora);
  m_aurora = nullptr;
  m_auroraEntry.Release();
  m_auroraFailed = false;
}
