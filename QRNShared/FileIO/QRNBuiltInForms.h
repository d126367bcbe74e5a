#pragma once
// The process-wide pointers to built-in forms that other code reads (the
// marker statics, the player reference, the default water, the unarmed
// weapon...). QRNDataHandler::CreateDefaultObjects sets them and
// QRNDataHandler::ClearData clears them. UI thread only.

#include <cstdint>

class QRNForm;
class QRNObjectREFR;

enum class BuiltInForm : uint32_t {
  DefaultWaterExplosion,
  GasTrapDummy,
  EyeReanimate,
  DefaultAshPile1,
  DefaultAshPile2,
  AdultMaleVoice,
  AdultFemaleVoice,
  DefaultWater,
  HorseMarker,
  BobbyPin,
  DoorMarker,
  MultiBoundMarker,
  PlaneMarker,
  RoomMarker,
  PortalMarker,
  CollisionMarker,
  XMarker,
  XMarkerHeading,
  COCMarkerHeading,
  MapMarker,
  TravelMarker,
  NorthMarker,
  PrisonMarker,
  TempleMarker,
  DivineMarker,
  WaterCurrentMarker,
  CellWaterCurrentMarker,
  WaterCurrentZoneMarker,
  LootBag,
  Unarmed,
  PlayCredits,
  StoryManagerRoot,
  Count,
};

class QRNBuiltInForms {
 public:
  static QRNForm* Get(BuiltInForm which) { return which < BuiltInForm::Count ? s_forms[uint32_t(which)] : nullptr; }
  static void Set(BuiltInForm which, QRNForm* form) {
    if (which < BuiltInForm::Count) s_forms[uint32_t(which)] = form;
  }
  static QRNObjectREFR* GetPlayerRef() { return s_playerRef; }
  static void SetPlayerRef(QRNObjectREFR* reference) { s_playerRef = reference; }
  // Every pointer becomes null (the forms were destroyed).
  static void ClearPointers() {
    for (QRNForm*& form : s_forms) form = nullptr;
    s_playerRef = nullptr;
  }

 private:
  inline static QRNForm* s_forms[uint32_t(BuiltInForm::Count)] = {};
  inline static QRNObjectREFR* s_playerRef = nullptr;
};
