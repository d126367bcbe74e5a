// The built-in forms that exist whatever the data files hold, with their fixed
// form IDs below 0x800. A master that defines one of these IDs loads into the
// built-in form (the record reader finds it by ID) instead of making a second.

#include "QRNShared/FileIO/QRNDataHandler.h"

#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/QRNForms/Character/QRNEyes.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Gameplay/QRNGlobal.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Gameplay/VLTImpactDataSet.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTMessage.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectCONT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QRNShared/QRNForms/World/QRNClimate.h"
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/QRNForms/World/QRNImageSpaceModifier.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTEncounterZone.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {

// What a row does beyond making its form.
enum class Extra : uint8_t { None, ModelWhenEmpty, Weather, Climate, AnimatableModifier };

// One built-in form as data. CreateRow looks formID up, falls back to create when it finds no
// usable form, and then applies the remaining columns. Except for ModelWhenEmpty, the name, model
// and extra columns act on a newly made form alone, so a form that came from a data file keeps its
// own values.
struct DefaultRow {
  uint32_t formID;
  const char* editorID;
  QRNForm* (*create)();
  // Consulted only when the row has a process-wide pointer. A row with kNoPointer accepts whatever
  // form already holds the ID, whatever its class.
  bool (*hasClass)(QRNForm*);
  const char* fullName;   // null: none
  const char* modelPath;  // null: none; "" sets an empty path
  // Also decides how strict the lookup is: with a real pointer here, a found form must pass
  // hasClass before it is used.
  BuiltInForm pointer;    // Count: no process-wide pointer
  // Weather, Climate and AnimatableModifier lead to unchecked casts in CreateRow, so each must
  // stay paired with the class it names. ModelWhenEmpty instead acts on a form that already
  // existed, and needs a non-null modelPath.
  Extra extra;
};

// Gives each class a plain function whose address fits the create column. The form comes back
// without its ID or editor ID; the caller must set both before filing it.
template <class T>
QRNForm* Make() {
  return new T();
}
// A dynamic_cast test, so a class derived from T passes as well. A form of an unrelated class
// gives false, which makes CreateRow build a new one.
template <class T>
bool Is(QRNForm* form) {
  return dynamic_cast<T*>(form) != nullptr;
}
// The persistence forms are plain forms of type 0.
QRNForm* MakePlain() { return new QRNPlaceholderForm(kFormTypeNONE); }

// The enumerator after the real pointers serves as the "none" mark. CreateRow compares against it
// twice: to skip the class check, and to skip QRNBuiltInForms::Set.
constexpr BuiltInForm kNoPointer = BuiltInForm::Count;

// Takes Class once and uses it for both create and hasClass, so the two cannot disagree within a
// row. The persistence forms are written out in full because their constructor takes a form type,
// which Make cannot pass.
#define ROW(id, name, Class, full, model, pointer, extra) {id, name, &Make<Class>, &Is<Class>, full, model, pointer, extra}

// Step 3 of CreateDefaultObjects, in table order (DefaultWorld, PlayerRef, the
// help messages and the image spaces have their own rules below).
const DefaultRow kObjectRows[] = {
    ROW(0x1F5, "Default Water Explosion", VLTExplosion, "Water Explosion", nullptr, BuiltInForm::DefaultWaterExplosion, Extra::None),
    ROW(0x1F6, "GasTrap Dummy", QRNObjectWEAP, "GasTrap Dummy", nullptr, BuiltInForm::GasTrapDummy, Extra::None),
    ROW(0x1A, "eyeReanimate", QRNEyes, "Reanimate Eyes", nullptr, BuiltInForm::EyeReanimate, Extra::None),
    ROW(0x1B, "DefaultAshPile1", QRNObjectACTI, "Ash Pile 1", nullptr, BuiltInForm::DefaultAshPile1, Extra::None),
    ROW(0x22, "DefaultAshPile2", QRNObjectACTI, "Ash Pile 2", nullptr, BuiltInForm::DefaultAshPile2, Extra::None),
    ROW(0x2D, "AdultMaleVoice1", VLTVoiceType, nullptr, nullptr, BuiltInForm::AdultMaleVoice, Extra::None),
    ROW(0x2E, "AdultFemaleVoice1", VLTVoiceType, nullptr, nullptr, BuiltInForm::AdultFemaleVoice, Extra::None),
    ROW(0x18, "DefaultWater", QRNWaterForm, nullptr, nullptr, BuiltInForm::DefaultWater, Extra::None),
    ROW(0x12, "HorseMarker", QRNObjectSTAT, nullptr, "Marker_Horse.nif", BuiltInForm::HorseMarker, Extra::None),
    ROW(0xA, "BobbyPin", QRNObjectMISC, nullptr, nullptr, BuiltInForm::BobbyPin, Extra::None),
    ROW(0x1, "DoorMarker", QRNObjectSTAT, nullptr, "MarkerTeleport.nif", BuiltInForm::DoorMarker, Extra::None),
};
// Must be run before PlayerRef is made: the Player row (0x7) at the end supplies the base object
// that CreateDefaultObjects looks up for the reference.
const DefaultRow kMarkerRows[] = {
    ROW(0x15, "MultiBoundMarker", QRNObjectSTAT, nullptr, "", BuiltInForm::MultiBoundMarker, Extra::None),
    ROW(0x17, "PlaneMarker", QRNObjectSTAT, nullptr, "", BuiltInForm::PlaneMarker, Extra::None),
    ROW(0x1F, "RoomMarker", QRNObjectSTAT, nullptr, "", BuiltInForm::RoomMarker, Extra::None),
    ROW(0x20, "PortalMarker", QRNObjectSTAT, nullptr, "", BuiltInForm::PortalMarker, Extra::None),
    ROW(0x21, "CollisionMarker", QRNObjectSTAT, nullptr, "", BuiltInForm::CollisionMarker, Extra::None),
    ROW(0x3B, "XMarker", QRNObjectSTAT, nullptr, "MarkerX.nif", BuiltInForm::XMarker, Extra::None),
    ROW(0x34, "XMarkerHeading", QRNObjectSTAT, nullptr, "MarkerXHeading.nif", BuiltInForm::XMarkerHeading, Extra::None),
    ROW(0x32, "COCMarkerHeading", QRNObjectSTAT, nullptr, "MarkerCOCHeading.nif", BuiltInForm::COCMarkerHeading, Extra::None),
    ROW(0x10, "MapMarker", QRNObjectSTAT, nullptr, "Marker_Map.NIF", BuiltInForm::MapMarker, Extra::None),
    ROW(0x2, "TravelMarker", QRNObjectSTAT, nullptr, "Marker_Travel.nif", BuiltInForm::TravelMarker, Extra::None),
    ROW(0x3, "NorthMarker", QRNObjectSTAT, nullptr, "Marker_North.nif", BuiltInForm::NorthMarker, Extra::None),
    ROW(0x4, "PrisonMarker", QRNObjectDOOR, nullptr, "Marker_Prison.nif", BuiltInForm::PrisonMarker, Extra::None),
    ROW(0x6, "TempleMarker", QRNObjectSTAT, nullptr, "Marker_Temple.nif", BuiltInForm::TempleMarker, Extra::None),
    ROW(0x5, "DivineMarker", QRNObjectSTAT, nullptr, "Marker_Divine.nif", BuiltInForm::DivineMarker, Extra::None),
    ROW(0x62, "WaterCurrentMarker", QRNObjectSTAT, nullptr, "", BuiltInForm::WaterCurrentMarker, Extra::None),
    ROW(0x61, "CellWaterCurrentMarker", QRNObjectSTAT, nullptr, "", BuiltInForm::CellWaterCurrentMarker, Extra::None),
    ROW(0xC4, "WaterCurrentZoneMarker", QRNObjectSTAT, nullptr, "", BuiltInForm::WaterCurrentZoneMarker, Extra::None),
    ROW(0xF, "Caps001", QRNObjectMISC, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0xE, "LootBag", QRNObjectCONT, nullptr, "Clutter\\Sack01.NIF", BuiltInForm::LootBag, Extra::ModelWhenEmpty),
    ROW(0x1F4, "Unarmed", QRNObjectWEAP, nullptr, nullptr, BuiltInForm::Unarmed, Extra::None),
    {0x28A, "OstrelPersistenceForm", &MakePlain, &Is<QRNForm>, nullptr, nullptr, kNoPointer, Extra::None},
    {0x294, "CommandingActorPersistenceForm", &MakePlain, &Is<QRNForm>, nullptr, nullptr, kNoPointer, Extra::None},
    ROW(0x64, "FurnitureMarker01", QRNObjectSTAT, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x65, "FurnitureMarker02", QRNObjectSTAT, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x66, "FurnitureMarker03", QRNObjectSTAT, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x67, "FurnitureMarker04", QRNObjectSTAT, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x68, "FurnitureMarker05", QRNObjectSTAT, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x35, "GameYear", QRNGlobal, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x36, "GameMonth", QRNGlobal, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x37, "GameDay", QRNGlobal, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x38, "GameHour", QRNGlobal, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x39, "GameDaysPassed", QRNGlobal, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x3A, "TimeScale", QRNGlobal, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x7, "Player", QRNNPC, nullptr, nullptr, kNoPointer, Extra::None),
};
const DefaultRow kWeatherRows[] = {
    ROW(0x15E, "DefaultWeather", QRNWeather, nullptr, nullptr, kNoPointer, Extra::Weather),
    ROW(0x15F, "DefaultClimate", QRNClimate, nullptr, nullptr, kNoPointer, Extra::Climate),
    ROW(0x163, "HelpManualPC", VLTListForm, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x165, "HelpManualXBox", VLTListForm, nullptr, nullptr, kNoPointer, Extra::None),
};
const DefaultRow kImageSpaceRows[] = {
    ROW(0x167, "DefaultImageSpace", QRNImageSpace, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x160, "DefaultImageSpaceInterior", QRNImageSpace, nullptr, nullptr, kNoPointer, Extra::None),
    ROW(0x161, "DefaultImageSpaceExterior", QRNImageSpace, nullptr, nullptr, kNoPointer, Extra::None),
};
const DefaultRow kModifierRows[] = {
    ROW(0x162, "GetHit", QRNImageSpaceModifier, nullptr, nullptr, kNoPointer, Extra::AnimatableModifier),
    ROW(0x166, "ExplosionInFace", QRNImageSpaceModifier, nullptr, nullptr, kNoPointer, Extra::AnimatableModifier),
    ROW(0x164, "ImageSpaceConcussion", QRNImageSpaceModifier, nullptr, nullptr, kNoPointer, Extra::AnimatableModifier),
};
// Stands alone because it is made near the end of CreateDefaultObjects, after the encounter zone.
// Unlike the other globals here it has a process-wide pointer, so a form found at 0x63 must really
// be a QRNGlobal.
const DefaultRow kPlayCreditsRow = ROW(0x63, "PlayCredits", QRNGlobal, nullptr, nullptr, BuiltInForm::PlayCredits, Extra::None);

#undef ROW

// The help messages: form ID 0x168 plus the slot, one per non-empty slot of 32.
const char* const kHelpMessages[32] = {
    nullptr, nullptr, nullptr, nullptr, nullptr, "HelpKelboxItems", "HelpKelboxRepair", nullptr,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "HelpChargenTagSkills", "HelpChargenRace",
    "HelpLeveling", "HelpDialogue", nullptr, "HelpHacking", "HelpLockpickingPC", "HelpZELTPC", "HelpContainer",
    "HelpBarter", "HelpTerminal", "HelpKelboxStats", "HelpKelboxData", "HelpZELTXBox", "HelpLockpickingXBox",
    nullptr, nullptr, nullptr,
};

// Gives a newly made built-in form its identity and files it.
void SetUpNewForm(QRNDataHandler* handler, QRNForm* form, uint32_t formID, const char* editorID, bool file) {
  // Makes no lookup of its own: a caller that wants to keep an existing form of this ID must check
  // first, as the encounter zone and the story root do.
  form->SetFormID(formID, true);
  form->SetEditorID(editorID);
  // Comes after the ID and editor ID are set, so that the finished built-in form does not count as
  // altered, whatever the setters did to the flag.
  form->SetAltered(false);
  if (file) {
    // Filing puts the form among those that ClearData later walks by type and deletes. A form
    // passed with file false stays the caller's to release.
    handler->AddForm(form);
  }
}

// One row: the existing form of the ID is used unchanged; else the row's form is made.
QRNForm* CreateRow(QRNDataHandler* handler, const DefaultRow& row) {
  // On a load that follows ClearData the map holds no such form and the row makes one. On a later
  // call the earlier form is found again, so running the tables twice does not double their forms.
  QRNForm* form = QRNForm::LookupByID(row.formID);
  // Two cases: a form at 0x3B that is not a QRNObjectSTAT is refused, because XMarker has a
  // pointer, and a new one is made. A form at 0x35 is accepted whatever its class, because
  // GameYear has no pointer.
  const bool usable = form != nullptr && (row.pointer == kNoPointer || row.hasClass(form));
  if (!usable) {
    form = row.create();
    form->SetFormID(row.formID, true);
    form->SetEditorID(row.editorID);
    // A bound object can take both a name and a model path. Other forms can still take a name
    // through the QRNFullName branch below, but a modelPath in their row would be ignored.
    if (auto* object = dynamic_cast<QRNBoundObject*>(form)) {
      if (row.fullName != nullptr) {
        object->SetFullName(row.fullName);
      }
      if (row.modelPath != nullptr) {
        object->SetModelPath(row.modelPath);
      }
    } else if (auto* named = dynamic_cast<QRNFullName*>(form); named != nullptr && row.fullName != nullptr) {
      named->SetFullName(row.fullName);
    }
    if (row.extra == Extra::Weather) {
      // The cast is unchecked because this branch runs only for the form that row.create has just
      // returned. It relies on the table giving Extra::Weather to QRNWeather rows alone.
      static_cast<QRNWeather*>(form)->SetDefaults();
    } else if (row.extra == Extra::Climate) {
      static_cast<QRNClimate*>(form)->MakeDefault();
    } else if (row.extra == Extra::AnimatableModifier) {
      // The default tracks come with the construction.
      static_cast<QRNImageSpaceModifier*>(form)->SetAnimatable(true);
    }
    form->SetAltered(false);
    handler->AddForm(form);
  } else if (row.extra == Extra::ModelWhenEmpty) {
    // The one change made to a form that already existed. A LootBag loaded without a model
    // receives Clutter\Sack01.NIF; one that has a model keeps it.
    if (auto* object = dynamic_cast<QRNBoundObject*>(form); object != nullptr && !object->HasModel()) {
      object->SetModelPath(row.modelPath);
    }
  }
  // Done for found and new forms alike. ClearData empties these pointers, so a reused form has to
  // be entered again just as a new one does.
  if (row.pointer != kNoPointer) {
    QRNBuiltInForms::Set(row.pointer, form);
  }
  return form;
}

// N is deduced from the array, so a row can be added to a table without a length to update.
template <size_t N>
void CreateRows(QRNDataHandler* handler, const DefaultRow (&rows)[N]) {
  for (const DefaultRow& row : rows) {
    CreateRow(handler, row);
  }
}

}  // namespace

// Keeps worldspace 0x3C at index 0 of the worldspace array, whether it is made here or came from a
// data file. The array is edited directly because the position matters, so AddForm is not used.
void QRNDataHandler::InsertDefaultWorld() {
  QXTArray<QRNForm*>& worlds = m_formsByType[kFormTypeWRLD];
  QRNForm* world = QRNForm::LookupByID(0x3C);
  if (world == nullptr) {
    world = new QRNWorldSpace();
    world->SetFormID(0x3C, true);
    world->SetEditorID("DefaultWorld");
    world->SetAltered(false);
    worlds.InsertAt(0, world);
    static_cast<QRNWorldSpace*>(world)->SetCountsReferenceUses(true);
    return;
  }
  const uint32_t index = worlds.IndexOf(world);
  // Already in front: the array stays untouched, so a repeated call moves nothing.
  if (index == 0) {
    return;
  }
  // The old entry goes before the new one is inserted, or the world would be listed twice and
  // ClearData would delete it twice. With the world last in [A, B, W], index 2 is removed and the
  // insertion gives [W, A, B]. An invalid index means the form was found by ID but not listed, so
  // there is nothing to remove.
  if (index != QXTArrayBase::kInvalidIndex) {
    worlds.RemoveRange(index, 1);
  }
  worlds.InsertAt(0, world);
  // The lookup was by ID alone, so the class is checked here. The branch above needs no check,
  // having just made the worldspace itself.
  if (auto* worldSpace = dynamic_cast<QRNWorldSpace*>(world)) worldSpace->SetCountsReferenceUses(true);
}

// The order carries dependencies: the Player row comes before PlayerRef, which uses it as its
// base. Most steps look their ID up first and keep what the data files brought; the help messages
// do not.
void QRNDataHandler::CreateDefaultObjects() {
  MemoryContextTracker scope(97, true, __FILE__, __LINE__);
  // The default camera path, the first root of the camera path tree.
  if (m_cameraPaths != nullptr) m_cameraPaths->CreateDefaultPath(this);

  // The table rows in order.
  CreateRows(this, kObjectRows);
  InsertDefaultWorld();
  CreateRows(this, kMarkerRows);

  // PlayerRef: persistent, with a handle, not filed.
  QRNForm* playerForm = QRNForm::LookupByID(0x14);
  // Null both when nothing has ID 0x14 and when the form there is no reference; either way a new
  // PlayerRef is made.
  auto* playerRef = playerForm != nullptr ? playerForm->AsReference() : nullptr;
  if (playerRef == nullptr) {
    playerRef = new QRNObjectREFR();
    // Finds the Player form that kMarkerRows has just ensured. Moving this block above that call
    // could leave the reference with a null base.
    playerRef->SetBaseObject(QRNForm::LookupByID(0x7));
    playerRef->SetFormID(0x14, true);
    playerRef->SetEditorID("PlayerRef");
    playerRef->SetAltered(false);
    playerRef->SetPersistent(true);
    QXPointerHandle<QRNObjectREFR> handle;
    // The local handle is not read afterwards; the call is made so that the reference has a handle
    // at all.
    playerRef->GetHandle(handle);
  }
  // Set for a loaded reference as well as a new one. Since PlayerRef is not filed, the walk over
  // the type arrays does not reach it; ClearData finds it through this pointer and releases it.
  QRNBuiltInForms::SetPlayerRef(playerRef);

  CreateRows(this, kWeatherRows);

  // The help messages are made every time, without a lookup.
  for (uint32_t slot = 0; slot < 32; ++slot) {
    // The slot number fixes the ID, so empty slots must stay in the table: slot 5 gives 0x16D for
    // HelpKelboxItems and slot 28 gives 0x184 for HelpLockpickingXBox. Removing a null would shift
    // the IDs of all later messages.
    if (kHelpMessages[slot] != nullptr) {
      SetUpNewForm(this, new VLTMessage(), 0x168 + slot, kHelpMessages[slot], true);
    }
  }

  // The three image spaces together, only when 0x160 is missing.
  if (QRNForm::LookupByID(0x160) == nullptr) {
    // CreateRow still looks up each ID, so an image space already present at 0x167 or 0x161 is
    // kept rather than made again.
    CreateRows(this, kImageSpaceRows);
  }
  CreateRows(this, kModifierRows);

  // The defaults of other modules.
  VLTTextureSet::CreateNullTextureSet();
  VLTImpactDataSet::EnsureDefaultSet(this);

  // The default and player body part data; the first is what races without their own use.
  VLTBodyPartData::EnsureBuiltInBodyPartData(this);

  // The built-in encounter zone, of the zone class.
  if (QRNForm::LookupByID(VLTEncounterZone::kNoZoneZoneID) == nullptr) {
    // Reached only when the ID is free, as SetUpNewForm itself would not notice a form already
    // there.
    SetUpNewForm(this, new VLTEncounterZone(), VLTEncounterZone::kNoZoneZoneID, "NoZoneZone", true);
  }

  // PlayCredits, then the story manager's root node.
  CreateRow(this, kPlayCreditsRow);
  // A form already at 0x5B is taken as the root without a class check; only a missing one is made
  // and filed.
  QRNForm* root = QRNForm::LookupByID(0x5B);
  if (root == nullptr) {
    root = new VLTStoryManagerBranchNode();
    SetUpNewForm(this, root, 0x5B, "Root", true);
  }
  // Outside the branch, so that a root from the data files gets its pointer too.
  QRNBuiltInForms::Set(BuiltInForm::StoryManagerRoot, root);

  // The default object manager back to its initial state.
  VLTDefaultObjectManager::GetSingleton()->InitFormData();
}
