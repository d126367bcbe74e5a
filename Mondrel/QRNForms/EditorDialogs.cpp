/*
 * Connects the editor's dialogs to the rest of the program at start-up. RegisterEditorDialogs
 * first registers the window classes that dialogs and their pages are built from, then runs one
 * Install call per dialog, component or hook. The note's Install shows the pattern: it stores
 * pointers to the editor's functions in the shared form class, which later calls back through them
 * without depending on editor code. The calls pass no data to one another, and what they set up
 * lives in the classes they belong to.
 */
#include "Mondrel/QRNForms/Dialogue/QRNTopicInfo_Editor.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueBranch_Editor.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"
#include "Mondrel/QRNForms/Dialogue/VLTNote_Editor.h"
#include "Mondrel/QRNForms/Quests/StoryManagerWindow.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorPhaseDialog.h"
#include "Mondrel/QRNForms/Quests/VLTScene_EditorDialogs.h"
#include "Mondrel/misc/Search/FindTextDialog.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "Mondrel/misc/Exports/DialogueVoiceChecks.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Platform/BabyGrid/BabyGrid.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"

#include "Mondrel/QRNForms/AI/ActorValueDialog.h"
#include "Mondrel/QRNForms/AI/ConditionItemDialog.h"
#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/AI/PackageLocationDialog.h"
#include "Mondrel/QRNForms/AI/PackageTargetDialog.h"
#include "Mondrel/QRNForms/AI/QRNPackage_Editor.h"
#include "Mondrel/QRNForms/AI/ParameterDialog.h"
#include "Mondrel/QRNForms/CellDialog.h"
#include "Mondrel/QRNForms/ClimateDialog.h"
#include "Mondrel/QRNForms/EncounterZoneDialog.h"
#include "Mondrel/QRNForms/Objects/QRNCombatStyle_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNAmmo_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectACTI_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectARMA_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectARMO_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNSoulGem_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectDOOR_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectSTAT_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNEffectShader_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNFurniture_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNGrass_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectBOOK_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNLevCharacter_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectCONT_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTOutfit_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTCameraPath_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTCameraShot_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTCollisionLayer_Editor.h"
#include "Mondrel/QRNForms/Gameplay/QRNSound_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTAcousticSpace_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTFootstepSet_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTFootstep_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicTrackFormWrapper_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicType_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTColorForm_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTTextureSet_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTReverbParameters_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTSoundCategory_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTSoundDescriptorForm_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTSoundOutput_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTListForm_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTImpactDataSet_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTImpactData_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMaterialType_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMessage_Editor.h"
#include "Mondrel/QRNForms/Gameplay/QRNShout_Editor.h"
#include "Mondrel/QRNForms/Gameplay/QRNWordOfPower_Editor.h"
#include "Mondrel/QRNForms/Gameplay/QRNLoadScreen_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectTREE_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectWEAP_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTConstructibleObject_Editor.h"
#include "Mondrel/QRNForms/Character/QRNIdleForm_Editor.h"
#include "Mondrel/QRNForms/Character/QRNRace_Editor.h"
#include "Mondrel/QRNForms/Character/VLTPerk_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTExplosion_Editor.h"
#include "Mondrel/QRNForms/Objects/QRNObjectANIO_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTAddonNode_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTArtObject_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTDebris_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTHazard_Editor.h"
#include "Mondrel/QRNForms/Magic/EnchantmentItem_Editor.h"
#include "Mondrel/QRNForms/Magic/SpellItem_Editor.h"
#include "Mondrel/QRNForms/Magic/AlchemyItem_Editor.h"
#include "Mondrel/QRNForms/Magic/IngredientItem_Editor.h"
#include "Mondrel/QRNForms/Magic/EffectSetting_Editor.h"
#include "Mondrel/QRNForms/Magic/VLTDualCastData_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTMovableStatic_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTProjectile_Editor.h"
#include "Mondrel/QRNForms/Objects/VLTStaticCollection_Editor.h"
#include "Mondrel/QRNForms/EncounterZoneLootDialog.h"
#include "Mondrel/QRNForms/ExtraData/MapMarkerDataDialog.h"
#include "Mondrel/QRNForms/ExtraData/MultiBoundMarkerDataDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNAIFormDialog.h"
#include "Mondrel/QRNForms/Gameplay/GameSettingDialog.h"
#include "Mondrel/QRNForms/Gameplay/GlobalDialog.h"
#include "Mondrel/QRNForms/Gameplay/ScriptEditWindow.h"
#include "Mondrel/QRNForms/FormComponents/QRNActorBaseDataDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNAttackDamageFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNBipedModelFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNContainerDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNDescriptionDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNEnchantableFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNFullNameDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNImageSpaceModifiableFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNLeveledListDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNModelDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNModelTextureSwapDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNModelTriDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNProduceFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNQualityFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNRaceFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNReactionFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNSpellListDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNTextureDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNValueFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNWeightFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTAttackDataFormDialog.h"
#include "Mondrel/QRNForms/AI/AttackDataPage.h"
#include "Mondrel/QRNForms/FormComponents/VLTBehaviorGraphModelDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTBipedObjectFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTBlockBashDataDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTDestructibleObjectFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTEquipTypeDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTIdleCollectionDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTKeywordFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTMenuDisplayObjectDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTOverridePackCollectionDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTPerkRankArrayDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTPickupPutdownSoundsDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTSkinFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTTextureModelDialog.h"
#include "Mondrel/QRNForms/ImageSpaceDialog.h"
#include "Mondrel/QRNForms/ImageSpaceModifierDialog.h"
#include "Mondrel/QRNForms/Character/CharacterFormDialogs.h"
#include "Mondrel/QRNForms/Character/QRNNPCDialog.h"
#include "Mondrel/QRNForms/Character/KeywordDialog.h"
#include "Mondrel/QRNForms/Character/QRNClassDialog.h"
#include "Mondrel/QRNForms/Character/QRNFaction_Editor.h"
#include "Mondrel/QRNForms/Character/VLTBodyPartDataDialog.h"
#include "Mondrel/QRNForms/Character/VLTEquipSlotDialog.h"
#include "Mondrel/QRNForms/Character/VLTHeadPartDialog.h"
#include "Mondrel/QRNForms/Character/VLTRelationshipDialog.h"
#include "Mondrel/QRNForms/Character/VLTRagdollDialog.h"
#include "Mondrel/QRNForms/LandTextureDialog.h"
#include "Mondrel/QRNForms/LightingTemplateDialog.h"
#include "Mondrel/QRNForms/LocationDialog.h"
#include "Mondrel/QRNForms/QRNFormFieldsDialog.h"
#include "Mondrel/QRNForms/QRNFormInUseDialog.h"
#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/QRNForms/ReferenceEffectDialog.h"
#include "Mondrel/QRNForms/ShaderParticleGeometryDialog.h"
#include "Mondrel/QRNForms/WaterTypeDialog.h"
#include "Mondrel/QRNForms/WeatherDialog.h"
#include "Mondrel/QRNForms/WeatherListDialog.h"
#include "Mondrel/QRNForms/WorldSpaceDialog.h"
#include "Mondrel/QRNForms/Objects/QRNObjectLIGH_Editor.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/FormAddedNotices.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/QRNForms/Gameplay/VLTMaterialObject_Editor.h"

namespace {

// The sound forms' dialogs.
void InstallSoundFormDialogs() {
  // These ten calls belong together and run as one step of RegisterEditorDialogs. The dialog of a
  // new sound form joins them here.
  VLTSoundOutputEditor::Install();
  VLTSoundCategoryEditor::Install();
  VLTSoundDescriptorFormEditor::Install();
  VLTReverbParametersEditor::Install();
  QRNSoundEditor::Install();
  VLTFootstepEditor::Install();
  VLTFootstepSetEditor::Install();
  VLTAcousticSpaceEditor::Install();
  VLTMusicTypeEditor::Install();
  VLTMusicTrackFormWrapperEditor::Install();
}

// A plain function with the signature the chart window's describer pointer takes. It lets the
// general chart code name dialogue items without knowing the dialogue view.
std::string DescribeDialogueViewTag(uintptr_t tag) { return VLTDialogueViewEditor::DescribeTag(tag); }

}  // namespace

// Gives the dialog classes named in templates the behaviour of the system's own dialog class, by
// registering copies of it under other names. It stops at the first name that cannot be registered
// and answers false; the names done before that stay registered.
bool RegisterDialogCloneClasses() {
  // These must match the class names in the dialog templates, since the system looks a template's
  // class up by name. A template with a new class name needs its entry here.
  static const char* const kCloneClasses[] = {"ActivatorClass", "AlchemyClass", "ArmorClass",   "CreatureClass",
                                              "LockPickClass",  "NPCClass",     "WeaponClass",  "FaceClass",
                                              "PlaneClass",     "MonitorClass", "ViewerClass",  "SpeakerClass",
                                              "LandClass"};
  WNDCLASSA dialogClass = {};
  // "#32770" is the system's predefined dialog class, and the null instance asks for a system
  // class. Without its data there is nothing to copy, so no name is registered.
  if (!GetClassInfoA(nullptr, "#32770", &dialogClass)) return false;
  for (const char* name : kCloneClasses) {
    WNDCLASSA existing = {};
    // A name that is already found is passed over, because RegisterClassA refuses a second class
    // of the same name in one module and that would end the loop with false.
    if (GetClassInfoA(nullptr, name, &existing)) continue;
    // A fresh copy for each name keeps the window procedure and the extra window bytes the dialog
    // manager relies on. A class set up from zero would lack both, and its windows would not work
    // as dialogs.
    WNDCLASSA clone = dialogClass;
    clone.lpszClassName = name;
    // RegisterClassA answers the new class's atom, and zero means it failed.
    if (RegisterClassA(&clone) == 0) return false;
  }
  // Also reached when every name was already there.
  return true;
}

// Meant to run once, before the first dialog opens. The note's dialog, for one, reaches its
// message handler only through the pointers that VLTNoteEditor::Install stores. A new form's
// dialog needs its header above and its Install call in here.
void RegisterEditorDialogs() {
  // The window classes of the chart and grid controls the pages create, and
  // the dialog classes templates name (a template of an unknown class opens no dialog).
  FlowchartWindow::RegisterWindowClass();
  RegisterDialogCloneClasses();
  // Creating a window fails while its class is unknown, so the grid's class has to exist before a
  // page that holds a grid is opened.
  BabyGrid::Register();
  // Chart dumps name the dialogue forms chart items show by their form IDs.
  FlowchartWindow::SetTagDescriber(&DescribeDialogueViewTag);
  // Forms open their edit dialogs through the editor's dialog code, and an
  // altered form marks the plugin modified.
  QRNDialog::InstallFormDialogOpener();
  InstallUnsavedChangesHook();
  // The form part of every form's dialog.
  QRNFormFieldsDialog::Install();
  // The question a deletion of a used form asks.
  QRNFormInUseDialog::Install();
  // The world forms.
  LightingTemplateDialog::Install();
  LandTextureDialog::Install();
  ShaderParticleGeometryDialog::Install();
  ReferenceEffectDialog::Install();
  WeatherListDialog::Install();
  EncounterZoneDialog::Install();
  // From here on the run is wider than the world forms: character dialogs come next, then settings
  // and scripts, then packages and conditions, before it returns to climate, weather, cells and
  // references.
  KeywordDialog::Install();
  CharacterFormDialogs::Install();
  VLTRelationshipDialog::Install();
  QRNClassDialog::Install();
  QRNFactionEditor::Install();
  QRNNPCDialog::Install();
  VLTHeadPartDialog::Install();
  VLTEquipSlotDialog::Install();
  VLTBodyPartDataDialog::Install();
  VLTRagdollDialog::Install();
  GameSettingDialog::Install();
  GlobalDialog::Install();
  ScriptEditWindow::Install();
  // The dialogs for actor values, parameters, locations and targets stand next to the package
  // editor and the condition dialogs, all from the AI folder.
  ActorValueDialog::Install();
  ParameterDialog::Install();
  PackageLocationDialog::Install();
  PackageTargetDialog::Install();
  QRNPackageEditor::Install();
  ConditionItemDialog::Install();
  ConditionsPanel::Install();
  ClimateDialog::Install();
  ImageSpaceDialog::Install();
  ImageSpaceModifierDialog::Install();
  WorldSpaceDialog::Install();
  WaterTypeDialog::Install();
  WeatherDialog::Install();
  CellDialog::Install();
  LocationDialog::Install();
  ReferenceDialog::Install();
  // The second of two encounter zone dialogs. It has its own Install, apart from
  // EncounterZoneDialog above, so removing one call leaves the other in force.
  EncounterZoneLootDialog::Install();
  // The object forms.
  QRNObjectLIGHEditor::Install();
  QRNObjectSTATEditor::Install();
  QRNObjectDOOREditor::Install();
  QRNObjectACTIEditor::Install();
  QRNCombatStyleEditor::Install();
  VLTExplosionEditor::Install();
  VLTHazardEditor::Install();
  VLTArtObjectEditor::Install();
  VLTDebrisEditor::Install();
  QRNObjectANIOEditor::Install();
  VLTAddonNodeEditor::Install();
  // The magic editors stand among the object forms: dual cast data, enchantments, spells, potions,
  // ingredients and effect settings.
  VLTDualCastDataEditor::Install();
  EnchantmentItemEditor::Install();
  SpellItemEditor::Install();
  AlchemyItemEditor::Install();
  IngredientItemEditor::Install();
  EffectSettingEditor::Install();
  VLTProjectileEditor::Install();
  VLTStaticCollectionEditor::Install();
  QRNObjectTREEEditor::Install();
  VLTMovableStaticEditor::Install();
  QRNObjectWEAPEditor::Install();
  QRNObjectARMOEditor::Install();
  QRNObjectARMAEditor::Install();
  QRNAmmoEditor::Install();
  QRNSoulGemEditor::Install();
  QRNGrassEditor::Install();
  QRNEffectShaderEditor::Install();
  QRNObjectBOOKEditor::Install();
  QRNFurnitureEditor::Install();
  VLTConstructibleObjectEditor::Install();
  // Idle, race and perk editors come from the character folder and are installed in the same run.
  QRNIdleFormEditor::Install();
  QRNRaceEditor::Install();
  VLTPerkEditor::Install();
  QRNLevCharacterEditor::Install();
  VLTOutfitEditor::Install();
  // Mostly gameplay forms from here, up to the sound group and the collision layers.
  VLTListFormEditor::Install();
  VLTMessageEditor::Install();
  VLTMaterialTypeEditor::Install();
  QRNShoutEditor::Install();
  QRNWordOfPowerEditor::Install();
  QRNLoadScreenEditor::Install();
  VLTImpactDataEditor::Install();
  VLTImpactDataSetEditor::Install();
  VLTColorFormEditor::Install();
  VLTTextureSetEditor::Install();
  // Stands for the ten sound and music editors listed in the helper at the top.
  InstallSoundFormDialogs();
  VLTCollisionLayerEditor::Install();
  QRNObjectCONTEditor::Install();
  // Hands VLTNote four functions: the message handler and those that fill, read and close the
  // dialog.
  VLTNoteEditor::Install();
  // The dialogue and quest editors follow from here: infos, branches, the story manager's window,
  // quests and scene phases.
  QRNTopicInfoEditor::Install();
  VLTDialogueBranchEditor::Install();
  StoryManagerWindow::Install();
  QRNQuestEditor::Install();
  ScenePhaseDialog::Install();
  // Scenes compare and check their fragments through the editor.
  VLTSceneDialogs::Install();
  // The load's dialogue voice-type checks.
  InstallDialogueVoiceChecks();
  // A quest's texts copied: an open text search window searches again.
  QRNFormEditorHooks::Get().m_refreshTextSearch = [] {
    // Looked up at each call instead of being captured, because the search window can open and
    // close many times after start-up. With none open there is nothing to refresh.
    if (HWND search = GetFindTextWindow()) {
      // Sends what a click on the window's search button would: the command ID in the low word and
      // BN_CLICKED in the high word. SendMessageA returns after the window has handled it, so the
      // copy's caller goes on with the search command already processed.
      SendMessageA(search, WM_COMMAND, MAKEWPARAM(kFindTextSearch, BN_CLICKED), 0);
    }
  };
  // The form components.
  QRNAIFormDialog::Install();
  // Components are parts that several form dialogs can share. The note's dialog, for example,
  // loads, reads and closes its text and image through component calls, next to its own controls.
  QRNActorBaseDataDialog::Install();
  QRNAttackDamageFormDialog::Install();
  QRNBipedModelFormDialog::Install();
  QRNContainerDialog::Install();
  QRNDescriptionDialog::Install();
  QRNEnchantableFormDialog::Install();
  QRNFullNameDialog::Install();
  QRNImageSpaceModifiableFormDialog::Install();
  QRNLeveledListDialog::Install();
  QRNModelDialog::Install();
  QRNModelTextureSwapDialog::Install();
  QRNModelTriDialog::Install();
  QRNProduceFormDialog::Install();
  QRNQualityFormDialog::Install();
  QRNRaceFormDialog::Install();
  QRNReactionFormDialog::Install();
  QRNSpellListDialog::Install();
  QRNTextureDialog::Install();
  QRNValueFormDialog::Install();
  QRNWeightFormDialog::Install();
  VLTAttackDataFormDialog::Install();
  // A page from the AI folder, installed beside the attack data component.
  AttackDataPage::Install();
  VLTBehaviorGraphModelDialog::Install();
  VLTBipedObjectFormDialog::Install();
  VLTBlockBashDataDialog::Install();
  VLTDestructibleObjectFormDialog::Install();
  VLTEquipTypeDialog::Install();
  VLTIdleCollectionDialog::Install();
  VLTKeywordFormDialog::Install();
  VLTMenuDisplayObjectDialog::Install();
  VLTOverridePackCollectionDialog::Install();
  VLTPerkRankArrayDialog::Install();
  VLTPickupPutdownSoundsDialog::Install();
  VLTSkinFormDialog::Install();
  VLTTextureModelDialog::Install();
  // The pages of the references' extra data.
  MapMarkerDataDialog::Install();
  // The map marker and multi-bound pages each have an Install of their own, so a new page for
  // references' extra data is added as one more call here.
  MultiBoundMarkerDataDialog::Install();
  // What the data handler tells the Cell View and the Object Windows of the forms it files.
  InstallFormAddedNotices();
  // The render window's edit modules, made by name.
  VLTRenderWindowEditModuleManager::RegisterEditModuleFactories();
  // Camera shots and the camera path window's page.
  VLTCameraShotEditor::Install();
  // Shots and paths are separate forms with separate editors, so each needs its call.
  VLTCameraPathEditor::Install();
  // Not part of the camera group: the material object's editor simply comes last.
  VLTMaterialObjectEditor::Install();
}
