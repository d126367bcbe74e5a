#pragma once
// QRNNPC: a non-player character (the built-in player among them), record
// NPC_ (form type 43): an actor base with its race, its four override
// package lists and its own data: skills and calculated statistics, class,
// outfits, package list, crime faction, sounds (a sound-template NPC or its
// own creature sounds, chosen by actor base flag 0x100), short name and the
// face description (head parts, morph values, face parts, tint layers and
// colours). UI thread only; CalcStats may run on any thread that initialises
// forms. The record lives in QRNNPC.cpp, initialisation and templates in
// QRNNPCInit.cpp, calculated statistics in QRNNPCStats.cpp and the face in
// QRNNPCFace.cpp.
//
// Record, after EDID, VMAD and OBND: ACBS, SNAM.., INAM, VTCK, TPLT, RNAM,
// SPCT/SPLO, destruction data, WNAM, ANAM, attack data, SPOR/OCOR/GWOR/ECOR,
// PRKZ/PRKR, COCT/CNTO/COED, AIDT, PKID.., KSIZ/KWDA, CNAM, FULL, SHRT,
// DATA (empty), DNAM 52, PNAM.., HCLF, ZNAM, GNAM, NAM5, NAM6, NAM7, NAM8,
// CSDT/CSDI/CSDC or CSCR, DOFT, SOFT, DPLT, CRIF, FTST, QNAM, NAM9, NAMA,
// then TINI/TINC/TINV/TIAS per tint layer.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QXSystem/QXFixedString.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/Character/CreatureSounds.h"
#include "QRNShared/QRNForms/Character/NPCTintEntry.h"
#include "QRNShared/QRNForms/Character/NPCTintLayer.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/misc/LocalizedString.h"

class NiColor;
class NiNode;
class QRNClass;
class QRNCombatStyle;
class VLTHeadPart;
class BipedAnim;
class InventoryEntryData;

// An actor base (type 43) whose actor data carry the unique flag (0x20).
bool IsUniqueActorBase(const QRNForm* form);
// An actor base (type 43) flagged female (0x1).
bool IsFemaleActorBase(const QRNForm* form);

class QRNNPC : public QRNActorBase, public QRNRaceForm, public VLTOverridePackCollection {
 public:
  static constexpr uint32_t kSkillCount = 18;
  static constexpr uint32_t kMorphCount = 19;
  static constexpr uint32_t kFacePartCount = 4;
  static constexpr uint32_t kMaxHeadParts = 255;
  static constexpr uint32_t kStatisticsSize = 52;  // DNAM
  // Actor base data flag: the NPC has its own creature sounds (else a sound template).
  static constexpr uint32_t kFlagOwnSounds = 0x100;
  // Template-use bit: name and short name come from the template (and are not saved).
  static constexpr uint32_t kUseTemplateBaseData = 7;

  // The forms an NPC names besides its components, each a slot that holds
  // the stored file ID until InitItem resolves it.
  enum Link : uint32_t {
    kClass,
    kHairColor,
    kFaceDetails,
    kGiftFilter,
    kCombatStyle,
    kSoundTemplate,
    kFarAwaySkin,
    kDefaultOutfit,
    kSleepOutfit,
    kDefaultPackList,
    kCrimeFaction,
    kLinkCount
  };

  // A new NPC with the defaults; its AI data starts at aggression 0,
  // confidence 2 and energy 50.
  QRNNPC();
  ~QRNNPC() override;

  // The defaults of every own field.
  void InitFormData() override;
  // Empties the components' lists, frees the own creature sounds, head parts and tint
  // layers; zeroes morphs and face parts.
  void FreeFormData() override;
  // Reads an NPC_ record; false, nothing read, for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves the stored form IDs into forms of the right types (MASTERFILE
  // warnings for what does not resolve), calculates the statistics, repairs
  // a missing race, binds the scripts, checks the unique flag, the guard
  // faction and the tint presets (QRNNPCInit.cpp).
  void InitItem() override;
  // Applies the template-use bits: copies the groups they name from the
  // template (templateForm, an NPC, when given; the default NPC when there is
  // no source). A looping template chain is reported and cleared.
  void CopyFromTemplate(QRNForm* templateForm);
  // The part lists the NPC's race among its valid races and its flags do
  // not exclude the NPC's sex (0x02 females, 0x04 males).
  bool IsHeadPartValidFor(const VLTHeadPart* part) const;

  // ---- calculated statistics (QRNNPCStats.cpp) ----
  // One node of the calculation's working list.
  struct CalcNode {
    int32_t m_actorValue = -1;  // -1 while free
    int32_t m_weight = 0;
    CalcNode* m_previous = nullptr;
    CalcNode* m_next = nullptr;
  };
  struct CalcResult {
    int32_t m_excess = 0;
    bool m_capped = false;
  };
  // Skills from "iAVDSkillStart", the race's boosts and the class weights;
  // health, thaumis and stamina from the offsets, the race and the level.
  void CalcStats();
  // CalcStats when the NPC has a race and a class and calculates its statistics.
  void CalcStatsIfNeeded();
  // Adds amount to a skill (kept to "iAVDAutoCalcSkillMax", the excess
  // returned) or to health, thaumis or stamina (24-26, no cap).
  CalcResult AddCalcValue(uint32_t actorValue, int32_t amount);
  // Spreads levels x perLevel points over the list by its weights (sum).
  void DistributeLevelPoints(int32_t levels, CalcNode* list, uint32_t count, int32_t sum, int32_t perLevel);
  // 6-23 skills, 24-26 health/thaumis/stamina, 32 and 36 from the race, 37
  // from the class, the rest from the actor base.
  float GetActorValue(uint32_t index) override;
  // Skills are stored truncated to a byte; every other value goes to the actor base.
  void SetActorValue(uint32_t index, float value) override;
  bool IsCalcStats() const { return IsAutoCalc(); }
  void SetCalcStats(bool on) { SetAutoCalc(on); }

  // ---- face (QRNNPCFace.cpp) ----
  // The dialog control of morph slider n (0 for none, slider 18) and whether
  // it has a name for each sign (a slider from -1 to 1) or one (0 to 1).
  static int GetMorphSliderControl(uint32_t slider);
  static bool IsTwoSidedMorph(uint32_t slider);
  // Face part n's combo control, its morph name ("NoseType" ...) and the
  // number of its types (its game setting, 10 without one).
  static int GetFacePartControl(uint32_t part);
  static const char* GetFacePartName(uint32_t part);
  static uint32_t GetFacePartTypeCount(uint32_t part);
  // The face parts and morph sliders as named FaceGen morphs on faceNode.
  void ApplyFaceMorphs(const std::vector<VLTHeadPart*>& headParts, NiNode* faceNode);
  // One entry per tint mask of the race for the NPC's sex (emptied first).
  void BuildTintLayers(std::vector<NPCTintEntry>& entries) const;
  // The body tint from the skin-tone entry (mid grey without one); rewrites
  // the texture lighting colour. checkOut asks to check the NPC out when it changed.
  void ComputeBodyTint(NiColor& color, bool checkOut);
  // The weight blend (custom morph 3, 0) on faceNode, else on the cached head.
  void ApplyWeightMorph(NiNode* faceNode);
  // The NPC's head parts, then the race's, one per single-instance type, with their extra parts.
  void CollectHeadParts(std::vector<VLTHeadPart*>& parts) const;
  // Puts part at the front (replacing parts of its type when asked and it
  // is single-instance); a race default is not stored with skipRaceDefault.
  // False when the part was not added (also when 255 parts are held).
  bool SetHeadPart(VLTHeadPart* part, bool replaceSameType, bool skipRaceDefault);
  // Clears the face for the current race and sex.
  void ResetFaceForRace();
  // The face of other: colours, head parts, morphs, face parts, tint layers
  // (by the temporary flags of the two NPCs).
  void CopyFaceData(const QRNNPC& other);
  // Reads a face text file (Sex, 种族, Slider, Preset, 重量, Height, HairColor,
  // Complexion, 头部部件, TintMask lines); problems are reported per line.
  void ImportFaceData(const char* path);
  // The generated face files under the NPC's first file; empty without one.
  void GetFaceTintPath(QXString& path) const;
  // Exports the NPC's face files: the tint textures (exportTint) and the
  // preprocessed face model (exportGeometry), built from the NPC's own data
  // (its template set aside meanwhile). Nothing for the player (7), an NPC
  // without race or owning file, or one that takes its traits from a
  // template (false then). The world is unloaded afterwards. UI thread.
  bool ExportFaceGenData(bool exportTint, bool exportGeometry);
  // The face tint of the tint layers as "...\FaceTint\<file>\<id>.tga" and,
  // unless a batch run is in progress, ".dds"; nothing when the race's head
  // data for the NPC's sex has no head part with a model, or without a renderer.
  void ExportFaceTint();
  // faceNode (the race's built head; null: only the folders) at rest with its
  // morphs baked, its parts under a "QXFaceGenNiNodeSkinned" node beside the
  // skins' bones as named nodes, all under a fade node, saved as
  // "...\FaceGeom\<file>\<id>.NIF". faceNode loses its children.
  void ExportFaceGeometry(NiNode* faceNode);
  // Set while the batch switches run: no DDS face tint, no check-out of the body tint.
  static void SetBatchRunInProgress(bool running);
  static bool IsBatchRunInProgress();
  void GetFaceGeometryPath(QXString& path) const;
  // The head cache: a counted head node per NPC.
  static NiNode* FindCachedHead(const QRNNPC* npc);
  void CacheHead(NiNode* head);
  void DropCachedHead();

  // The editor's dialog code (installed at start-up). The pages are made
  // only while shown, so there are no controls to check when it opens: the
  // form data's own check (ValidateFormData) runs before OK.
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }
  bool ValidateFormDialog(HWND) override { return true; }
  using DialogFunctions = QRNTFormDialogFunctions<QRNNPC, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // From another NPC (type 43; anything else is ignored), moving this NPC's
  // user records from the old class, outfits, package list, crime faction
  // and gift filter to the new ones.
  void CopyForm(QRNForm* source) override;
  // True for a form that is not an NPC, or when a component or any own field differs.
  bool IsDifferentForm(QRNForm* other) override;

  // A folder rather than a file: "Preset" for a preset face (actor base data
  // flag 0x4), else "角色"; then "\\<race editor ID>\\" with a race; then
  // "女性" or "Male" and "\\".
  void GetModelPath(QXString& path) const override;
  // The behaviour graph the character plays (empty: none is loaded for it yet).
  const QXFixedString& GetBehaviorGraphName() const { return m_behaviorGraphName; }
  void SetBehaviorGraphName(const QXFixedString& name) { m_behaviorGraphName = name; }

  // The 3D of a reference to the NPC (QRNNPC3D.cpp). An NPC with a levelled
  // template shows the list's model, else "marker_creature.nif", at the
  // reference's scale (1 without one); otherwise a reference gets a biped
  // object and the model's clone, whose "NPC Root [Root]" must exist. Null
  // without a reference. UI thread.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;
  // Puts the FaceGen head the race builds for this NPC under root, its skin
  // bound to root's bones; returns whether a head was attached.
  bool AttachFaceGenHead(QRNObjectREFR* reference, NiAVObject* root);
  // The rest of a placed NPC's 3D once its skeleton is the reference's 3D:
  // worn items, the FaceGen head, the face's visibility, the biped's models.
  // root: the 3D being built (null: the reference's).
  void LoadReference3D(QRNObjectREFR* reference, NiAVObject* root = nullptr);
  // Puts on the default items and dresses the biped: skin, then every worn
  // inventory item; then the face's visibility.
  void InitWornItems(QRNObjectREFR* reference, BipedAnim* biped);
  // The default outfit (or, in the actor preview, the best armour per slot)
  // and, with equipWeapons, the best weapons up to the gear count.
  void EquipDefaultItems(QRNObjectREFR* reference, bool equipWeapons);
  // Puts one inventory entry's item on the biped by its form type; false for a type it cannot wear.
  bool InitWornObject(QRNObjectREFR* reference, BipedAnim* biped, InventoryEntryData* entry);
  // Attaches a built head under the 3D's root: "NPC Head [Head]" must exist
  // (else a MODELS warning and nothing attached); the head is cached.
  void AttachHead(QRNObjectREFR* reference, NiNode* head, NiAVObject* root = nullptr);
  // Hides the face under armour on the race's head slot, else shows it with
  // every skin partition; hair partitions under covered hair slots are hidden.
  // Null 3D: the reference's.
  void UpdateHeadVisibility(QRNObjectREFR* reference, NiAVObject* root);
  // The head attached to the reference's 3D (its FaceGen node), or null.
  static NiAVObject* GetHead3D(const QRNObjectREFR* reference);
  // Once per NPC: every embedded weapon it holds needs its node in the 3D (MODELS warnings).
  void CheckEmbeddedWeapons(NiAVObject* root);
  // While set, NPCs without a default outfit wear their best armour (the dialog's actor preview).
  static void SetBuildingActorPreview(bool building) { s_buildingActorPreview = building; }
  // The race's skeleton model for the NPC's sex (the male one when the sex
  // has none); "" without a race.
  void GetRaceModelPath(QXString& out) const;
  // A reference to the NPC shows the race's skeleton.
  void GetModelPathForReference(const QRNObjectREFR* reference, char* out) const override;

  // A deleted class gives way to the data handler's first other class; every
  // other slot naming the deleted form empties; head parts and creature
  // sounds drop it.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  // After the base text, "class (%08X) '%s', " and the like per failing form.
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The full name; a token names a pronoun or gender text for the NPC's sex
  // (from the game settings "sPronounMale" ... "sGenderFemale"), "种族" the
  // race's full name and "简称" the short name. Null or another token: the full name.
  const char* GetFullName() const override { return QRNActorBase::GetFullName(); }
  const char* GetFullName(const char* token) const;

  // ---- own fields ----
  QRNCombatStyle* GetCombatStyle() const;
  void SetCombatStyle(QRNCombatStyle* style);
  // Base values of actor values 6 to 23 (5 each by default) and the offsets
  // added to them when the stats are not calculated; index below kSkillCount.
  uint8_t GetSkill(uint32_t index) const { return m_skills[index]; }
  void SetSkill(uint32_t index, uint8_t value) { m_skills[index] = value; }
  uint8_t GetSkillOffset(uint32_t index) const { return m_skillOffsets[index]; }
  void SetSkillOffset(uint32_t index, uint8_t value) { m_skillOffsets[index] = value; }
  // Calculated health, Thaumis and stamina (actor values 24 to 26).
  uint16_t GetCalcHealth() const { return m_calcHealth; }
  void SetCalcHealth(uint16_t value) { m_calcHealth = value; }
  uint16_t GetCalcThaumis() const { return m_calcThaumis; }
  void SetCalcThaumis(uint16_t value) { m_calcThaumis = value; }
  uint16_t GetCalcStamina() const { return m_calcStamina; }
  void SetCalcStamina(uint16_t value) { m_calcStamina = value; }
  // Units; files store it as a float, kept to 0..65535 when read.
  uint16_t GetFarAwayModelDistance() const { return m_farAwayDistance; }
  void SetFarAwayModelDistance(uint16_t distance) { m_farAwayDistance = distance; }
  // min(value, 65535) truncated; negative and NaN values give 0.
  void SetFarAwayDistance(float distance);
  // Weapons equipped at once, 1 by default.
  uint8_t GetGearCount() const { return m_gearCount; }
  void SetGearCount(uint8_t count) { m_gearCount = count; }
  // 0 to 4, 1 by default; anything above 4 becomes 1.
  uint8_t GetSoundLevel() const { return m_soundLevel; }
  void SetSoundLevel(uint8_t level) { m_soundLevel = level > 4 ? 1 : level; }
  bool AreEmbeddedWeaponsChecked() const { return m_embeddedWeaponsChecked; }
  void SetEmbeddedWeaponsChecked(bool checked) { m_embeddedWeaponsChecked = checked; }

  // The NPC's scale, 1.0 by default; a height of 0 becomes 1.
  float GetHeight() const { return m_height; }
  void SetHeight(float height) { m_height = height == 0.0f ? 1.0f : height; }
  // The height times the race's height for the NPC's sex; the height alone
  // without a race. References take it as their scale.
  float GetEffectiveHeight() const;
  // 0 to 100, 50 by default.
  float GetBodyWeight() const { return m_bodyWeight; }
  void SetBodyWeight(float weight) { m_bodyWeight = weight < 0.0f ? 0.0f : weight > 100.0f ? 100.0f : weight; }

  // The slot's form (null while it holds only a stored ID) and the ID it writes.
  QRNForm* GetLink(Link link) const { return m_links[link]; }
  uint32_t GetLinkID(Link link) const;
  // Stores form in the slot; class, outfits, package list, crime faction and
  // gift filter move the NPC's user record with it.
  void SetLink(Link link, QRNForm* form);
  QRNClass* GetClass() const;
  void SetClass(QRNForm* npcClass) { SetLink(kClass, npcClass); }
  void SetHairColor(QRNForm* color) { SetLink(kHairColor, color); }
  void SetFaceDetails(QRNForm* textureSet) { SetLink(kFaceDetails, textureSet); }
  QRNForm* GetFaceDetails() const { return m_links[kFaceDetails]; }

  const VLTLocalizedString& GetShortName() const { return m_shortName; }
  void SetShortName(const char* text) { m_shortName.SetText(text); }

  // ---- sounds (actor base flag 0x100 chooses) ----
  // The sound-template NPC while flag 0x100 is clear, else null.
  QRNForm* GetSoundTemplate() const;
  // Destroys the own creature sounds and clears flag 0x100 first when it was set.
  void SetSoundTemplate(QRNForm* npc);
  // The own creature sounds while flag 0x100 is set, else null.
  CreatureSounds* GetCreatureSounds() const;
  // Sets flag 0x100 and makes an empty table when there is none.
  CreatureSounds* GetOrCreateCreatureSounds();

  // ---- face ----
  uint32_t GetHeadPartCount() const { return uint32_t(m_headParts.size()); }
  // Null while the entry holds only its stored ID.
  VLTHeadPart* GetHeadPart(uint32_t index) const;
  uint32_t GetHeadPartID(uint32_t index) const;
  // The first head part of the type (VLTHeadPart types: 2 eyes, 3 hair), else null.
  VLTHeadPart* FindHeadPartByType(uint32_t type) const;
  // Appends parts; the array never holds more than 255 (the rest is dropped).
  void AddHeadParts(const std::vector<VLTHeadPart*>& parts);
  // Keeps every head part that is not part, in order.
  void RemoveHeadPart(const QRNForm* part);
  float GetMorphValue(uint32_t index) const { return index < kMorphCount ? m_morphs[index] : 0.0f; }
  void SetMorphValue(uint32_t index, float value) {
    if (index < kMorphCount) m_morphs[index] = value;
  }
  uint32_t GetFacePart(uint32_t index) const { return index < kFacePartCount ? m_faceParts[index] : 0; }
  void SetFacePart(uint32_t index, uint32_t value) {
    if (index < kFacePartCount) m_faceParts[index] = value;
  }
  // The body tint colour R, G, B.
  const std::array<uint8_t, 3>& GetTextureLighting() const { return m_textureLighting; }
  // The body tint as a colour (0-1 per channel): what skin shown by worn armour is tinted with.
  NiColor GetSkinColor() const;
  void SetTextureLighting(uint8_t r, uint8_t g, uint8_t b) { m_textureLighting = {r, g, b}; }
  // Tint layers in order; the array exists once the first layer is added.
  uint32_t GetTintLayerCount() const { return m_tintLayers != nullptr ? uint32_t(m_tintLayers->size()) : 0; }
  NPCTintLayer* GetTintLayer(uint32_t index) const;
  NPCTintLayer* FindTintLayer(uint16_t tintIndex) const;
  // Appends a new layer {0xFFFFFFFF, tintIndex, -1, 0}.
  NPCTintLayer* AddTintLayer(uint16_t tintIndex);

  // The NPC that stands in for a missing template: made on first use as a
  // temporary form whose race is the data handler's first race and whose
  // class its first class. The data handler deletes it when it clears all data.
  static QRNNPC* GetDefaultNPC();
  static void DeleteDefaultNPC();

  // 1 female, 0 male for an NPC (actor base data flag 0x1); -1 for any other form.
  static int32_t GetSex(const QRNForm* form);
  // The voice type an NPC speaks with: its own, or while it takes its traits
  // from a template the template's, followed through further templates (a
  // chain that comes back to an NPC already passed ends there: null). Null
  // for any other form.
  static QRNForm* GetVoiceTypeThroughTemplates(const QRNForm* form);

  // Whether the NPC takes its traits from a template: template-use bit 0
  // with a template, or set by code.
  bool TakesTraitsFromTemplate() const;
  void SetTakesTraitsFromTemplate(bool fromTemplate) { m_traitsFromTemplate = fromTemplate; }

 private:
  QXFixedString m_behaviorGraphName;
  struct HeadPartSlot {
    VLTHeadPart* m_part = nullptr;
    uint32_t m_id = 0;  // the file's ID until InitItem
  };

  void CopyTintLayers(const QRNNPC& other);
  // Whether the tint layers differ; against a working copy (exactly one of the
  // two temporary) only the layers it would give back count, those off their
  // race's default, as CopyTintLayers takes them.
  bool AreTintLayersDifferent(const QRNNPC& other) const;
  void ImportFaceLine(const char* path, const std::string& key, const std::string& value, const std::string& third);
  // Steps of InitItem after the resolution.
  void RepairMissingRace();
  void CheckInitHeadParts();
  void CheckUniqueReferences();
  void CheckGuardFaction();
  void MatchTintPresets();
  // The source's groups named by the template-use bits.
  void CopyTemplateGroups(QRNNPC& source);
  void CopySounds(const QRNNPC& source);
  void LoadStatistics(QRNFile* file);
  void LoadOldActorBaseData(QRNFile* file);
  void LoadOldAIData(QRNFile* file);
  void SaveStatistics() const;
  void SaveFace() const;
  void FreeCreatureSounds();
  // InitItem's slot resolution; each format takes the stored ID first, as the messages say.
  void ResolveLinks();
  void ResolveHeadParts();
  void ResolveSounds();
  void ResolvePackageList();
  // The user records this NPC holds on its class, outfits, package list, crime faction and gift filter.
  void ForEachUsedLink(void (*action)(QRNForm* form, QRNForm* owner));

  static inline QRNNPC* s_defaultNPC = nullptr;
  static inline bool s_buildingActorPreview = false;
  static inline bool s_batchRunInProgress = false;
  static inline DialogFunctions s_dialogFunctions;

  std::array<uint8_t, kSkillCount> m_skills{};
  std::array<uint8_t, kSkillCount> m_skillOffsets{};
  uint16_t m_calcHealth = 0;
  uint16_t m_calcThaumis = 0;
  uint16_t m_calcStamina = 0;
  uint16_t m_farAwayDistance = 0;
  QRNForm* m_links[kLinkCount] = {};
  uint32_t m_linkIDs[kLinkCount] = {};
  float m_height = 1.0f;
  float m_bodyWeight = 50.0f;
  std::unique_ptr<CreatureSounds> m_creatureSounds;  // only while flag 0x100 is set
  VLTLocalizedString m_shortName;
  std::vector<HeadPartSlot> m_headParts;
  uint8_t m_gearCount = 1;
  bool m_embeddedWeaponsChecked = false;
  uint8_t m_soundLevel = 1;
  std::array<uint8_t, 3> m_textureLighting{};
  std::array<float, kMorphCount> m_morphs{};
  std::array<uint32_t, kFacePartCount> m_faceParts{};
  std::unique_ptr<std::vector<std::unique_ptr<NPCTintLayer>>> m_tintLayers;
  bool m_traitsFromTemplate = false;
};
