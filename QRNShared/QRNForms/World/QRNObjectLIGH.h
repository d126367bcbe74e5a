#pragma once
// QRNObjectLIGH: the light base object. Until its own record layout is built
// it keeps its sub-records as read (QRNPlaceholderForm) and carries the
// editor's radius display switch, which command 40031 sets on every light
// from "bLight Radius:General". UI thread.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class NiLight;
class QRNObjectREFR;

class QRNObjectLIGH : public QRNPlaceholderForm {
 public:
  QRNObjectLIGH();

  // The light's radius display switch (off for a new light).
  void SetRadiusDisplay(bool on) { m_radiusDisplay = on; }
  bool IsRadiusDisplayed() const { return m_radiusDisplay; }

 private:
  bool m_radiusDisplay = false;

 public:
  // Light flags: carried lights load with the items (0x2); any of the three
  // shadow-light types (0x400, 0x800, 0x1000) tints the light's marker.
  static constexpr uint32_t kFlagCanBeCarried = 0x2;
  static constexpr uint32_t kShadowLightTypeFlags = 0x400 | 0x800 | 0x1000;
  // The flag word of a light form (type 31): offset 12 of its DATA
  // sub-record as the file holds it (in the file's byte order undone for a
  // loaded light); 0 for any other form or a DATA shorter than 16 bytes.
  static uint32_t GetLightFlags(const QRNForm* light);
  // Whether a light form can be carried (flag 0x2): false for any other form.
  static bool CanBeCarried(const QRNForm* light) { return (GetLightFlags(light) & kFlagCanBeCarried) != 0; }
  // The light's rebuild of a reference's light: a point light whose radius
  // (specular red) is the reference's radius and whose dimmer is its fade,
  // named "ReferenceLight" under the reference's 3D root (replacing one
  // built before), held by ExtraLight and added to the main
  // shadow scene when there is one. The old light goes first. Null (nothing
  // built) without 3D or for a base that is not a light.
  static NiLight* BuildReferenceLight(QRNObjectREFR* reference);
  // A reference of this light got its 3D: its light is built (BuildReferenceLight).
  void AddLightReference(QRNObjectREFR* reference) { BuildReferenceLight(reference); }
};
