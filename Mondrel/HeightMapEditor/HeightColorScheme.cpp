// The heightmap editor's colours and height locks (see HeightColorScheme.h).

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"

#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

using PrefSetting = SettingT<INIPrefSettingCollection>;

// Default colours are packed as PackRGBA does, red in the top byte and alpha in the lowest:
// 0x000080FF is an opaque dark blue.
PrefSetting rColorScheme0(0x000000FFu, "rColorScheme0:HeightMapEditor");
PrefSetting rColorScheme1(0x000080FFu, "rColorScheme1:HeightMapEditor");
PrefSetting rColorScheme2(0x00FFFFFFu, "rColorScheme2:HeightMapEditor");
PrefSetting rColorScheme3(0x800000FFu, "rColorScheme3:HeightMapEditor");
PrefSetting rColorScheme4(0xFFFF00FFu, "rColorScheme4:HeightMapEditor");
PrefSetting rColorScheme5(0xFF0000FFu, "rColorScheme5:HeightMapEditor");
PrefSetting rColorScheme6(0xFF80C0FFu, "rColorScheme6:HeightMapEditor");
PrefSetting rColorScheme7(0x800080FFu, "rColorScheme7:HeightMapEditor");
PrefSetting rColorScheme8(0x66FF33FFu, "rColorScheme8:HeightMapEditor");
PrefSetting rColorScheme9(0x808080FFu, "rColorScheme9:HeightMapEditor");
PrefSetting rColorSchemeGrid(0x00FF00FFu, "rColorSchemeGrid:HeightMapEditor");
PrefSetting rColorSchemeBrush(0x00FF00FFu, "rColorSchemeBrush:HeightMapEditor");
// The default thresholds rise from stop to stop, as ColourAt needs. They span 0 to 65535, so with
// them IsEditable accepts that whole range.
PrefSetting iColorSchemeHeight0(int32_t(0), "iColorSchemeHeight0:HeightMapEditor");
PrefSetting iColorSchemeHeight1(int32_t(4096), "iColorSchemeHeight1:HeightMapEditor");
PrefSetting iColorSchemeHeight2(int32_t(8192), "iColorSchemeHeight2:HeightMapEditor");
PrefSetting iColorSchemeHeight3(int32_t(16384), "iColorSchemeHeight3:HeightMapEditor");
PrefSetting iColorSchemeHeight4(int32_t(24576), "iColorSchemeHeight4:HeightMapEditor");
PrefSetting iColorSchemeHeight5(int32_t(32768), "iColorSchemeHeight5:HeightMapEditor");
PrefSetting iColorSchemeHeight6(int32_t(40960), "iColorSchemeHeight6:HeightMapEditor");
PrefSetting iColorSchemeHeight7(int32_t(49152), "iColorSchemeHeight7:HeightMapEditor");
PrefSetting iColorSchemeHeight8(int32_t(57344), "iColorSchemeHeight8:HeightMapEditor");
PrefSetting iColorSchemeHeight9(int32_t(65535), "iColorSchemeHeight9:HeightMapEditor");

// Position i in this table and in the next one belongs to stop i; loading and saving pair colours
// with thresholds by that index alone.
Setting* const kColourSettings[HeightColorScheme::kStopCount] = {
    &rColorScheme0, &rColorScheme1, &rColorScheme2, &rColorScheme3, &rColorScheme4,
    &rColorScheme5, &rColorScheme6, &rColorScheme7, &rColorScheme8, &rColorScheme9};
Setting* const kThresholdSettings[HeightColorScheme::kStopCount] = {
    &iColorSchemeHeight0, &iColorSchemeHeight1, &iColorSchemeHeight2, &iColorSchemeHeight3, &iColorSchemeHeight4,
    &iColorSchemeHeight5, &iColorSchemeHeight6, &iColorSchemeHeight7, &iColorSchemeHeight8, &iColorSchemeHeight9};

// The reverse of PackRGBA: 0xFF80C0FF gives about (1.0, 0.502, 0.753, 1.0).
HeightColour Unpack(uint32_t value) {
  return HeightColour{float((value >> 24) & 0xFF) / 255.0f, float((value >> 16) & 0xFF) / 255.0f,
                      float((value >> 8) & 0xFF) / 255.0f, float(value & 0xFF) / 255.0f};
}

// Truncates, so 0.5 gives 127. The step through int32_t keeps a negative component defined, as
// converting a negative float straight to unsigned is not. Nothing is clamped: 1.1 gives 280,
// which PackRGBA's mask cuts to 24, so callers have to stay within 0..1.
uint32_t ComponentByte(float component) { return uint32_t(int32_t(component * 255.0f)); }

}  // namespace

// Built on the first call, when the constructor reads the settings above. That call must therefore
// not come from another source file's static initialiser, which could run before those settings
// are constructed.
HeightColorScheme& HeightColorScheme::Get() {
  static HeightColorScheme scheme;
  return scheme;
}

HeightColorScheme::HeightColorScheme() { LoadFromSettings(); }

uint32_t HeightColorScheme::PackRGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  return (r & 0xFF) << 24 | (g & 0xFF) << 16 | (b & 0xFF) << 8 | (a & 0xFF);
}

uint32_t HeightColorScheme::PackRGBA(const HeightColour& colour) {
  return PackRGBA(ComponentByte(colour.r), ComponentByte(colour.g), ComponentByte(colour.b), ComponentByte(colour.a));
}

void HeightColorScheme::LoadFromSettings() {
  for (int i = 0; i < kStopCount; ++i) {
    m_colours[i] = Unpack(kColourSettings[i]->GetColor());
    // Taken without the cut to 16 bits that SetStops makes, and without sorting.
    m_thresholds[i] = kThresholdSettings[i]->GetInt();
  }
  m_grid = Unpack(rColorSchemeGrid.GetColor());
  m_brush = Unpack(rColorSchemeBrush.GetColor());
}

// Can be const because it changes the settings, which are globals of this file, and not the
// scheme.
void HeightColorScheme::SaveToSettings() const {
  for (int i = 0; i < kStopCount; ++i) {
    kColourSettings[i]->SetUnsigned(PackRGBA(m_colours[i]));
    kThresholdSettings[i]->SetInt(m_thresholds[i]);
  }
  rColorSchemeBrush.SetUnsigned(PackRGBA(m_brush));
  rColorSchemeGrid.SetUnsigned(PackRGBA(m_grid));
  INIPrefSettingCollection* collection = INIPrefSettingCollection::GetSingleton();
  // Writing starts after all the settings hold their new values, since WriteSetting is handed just
  // the setting itself.
  for (Setting* setting : kColourSettings) collection->WriteSetting(setting);
  collection->WriteSetting(&rColorSchemeBrush);
  collection->WriteSetting(&rColorSchemeGrid);
  for (Setting* setting : kThresholdSettings) collection->WriteSetting(setting);
}

// Expects thresholds in rising order. The tests on both ends come first, so the loop deals just
// with heights from the first threshold up to, but not including, the last. Negative heights take
// the first stop's colour.
bool HeightColorScheme::ColourAt(int32_t height, HeightColour& colour) const {
  if (height > 65535) return false;
  if (height < m_thresholds[0]) {
    colour = m_colours[0];
    return true;
  }
  if (height >= m_thresholds[kStopCount - 1]) {
    colour = m_colours[kStopCount - 1];
    return true;
  }
  for (int k = 1; k < kStopCount; ++k) {
    // Stops at the first threshold above the height. By the defaults, 6144 lies between 4096 and
    // 8192, so k = 2 and f = 0.5, which blends green from 0 to 0.5 and blue from 0.502 to about
    // 0.751. Where two thresholds are equal the first of the pair is passed over, and the colour
    // jumps to the later stop's.
    if (height >= m_thresholds[k]) continue;
    // Thresholds k - 1 <= height < k, so the span is never empty.
    const float f = float(height - m_thresholds[k - 1]) / float(m_thresholds[k] - m_thresholds[k - 1]);
    const HeightColour& low = m_colours[k - 1];
    const HeightColour& high = m_colours[k];
    colour = HeightColour{low.r + (high.r - low.r) * f, low.g + (high.g - low.g) * f, low.b + (high.b - low.b) * f,
                          low.a + (high.a - low.a) * f};
    return true;
  }
  colour = m_colours[kStopCount - 1];
  return true;
}

// Stores the stops in the order given, so the caller has to pass them rising. Nothing is saved
// here; that takes a call to SaveToSettings.
void HeightColorScheme::SetStops(const std::array<Stop, kStopCount>& stops) {
  for (int i = 0; i < kStopCount; ++i) {
    // The cut wraps instead of clamping: 65536 becomes 0 and -1 becomes 65535.
    m_thresholds[i] = int32_t(uint16_t(stops[i].threshold));
    m_colours[i] = stops[i].colour;
  }
}
