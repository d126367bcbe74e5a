#pragma once
// RaceHeadData: what the faces of one sex of a race are built and chosen
// from: base and extra head parts, the morph presets available per morph
// group, preset NPCs, hair colours (and the default one), face details
// texture sets (and the default one) and tint masks with their preset
// colours. Owned by its QRNRace, made on first use; until InitItem every
// form is a raw file ID. UI thread only.
//
// Record section (per sex, male first): NAM0; MNAM or FNAM; INDX i, HEAD per
// head part; MPAI i, MPAV (8 words) for the four morph groups; RPRM/RPRF per
// preset NPC; AHCM/AHCF per hair colour; FTSM/FTSF per face texture set;
// DFTM/DFTF; the tint masks (RaceTintMask::Save). The default hair colours
// are the race's HCLF.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"

class QRNForm;
class QXString;

class RaceHeadData {
 public:
  static constexpr uint32_t kMorphGroupCount = 4;  // nose, brows, eyes, lips
  static constexpr uint32_t kMaskWords = 8;        // 256 presets per group
  static constexpr uint32_t kMaxPresets = kMaskWords * 32;
  // The head part count is an 8-bit number in the game's data.
  static constexpr uint32_t kMaxHeadParts = 255;

  RaceHeadData();
  RaceHeadData(const RaceHeadData&) = delete;
  RaceHeadData& operator=(const RaceHeadData&) = delete;

  // True when a mask word is not all ones, a list is not empty or a default is set.
  bool HasAnyData() const;

  // ---- head parts ----
  std::vector<RaceFormSlot>& GetHeadParts() { return m_headParts; }
  const std::vector<RaceFormSlot>& GetHeadParts() const { return m_headParts; }
  // Appends unless present (by ID) or the list holds kMaxHeadParts; false then.
  bool AddHeadPart(const RaceFormSlot& part);
  bool RemoveHeadPart(const QRNForm* part);
  bool HasHeadPart(const QRNForm* part) const;
  // The first resolved head part of that type, or null.
  QRNForm* FindBaseHeadPart(uint32_t type) const;

  // ---- morph presets ----
  // False for a group above 3 or a preset past 255.
  bool IsMorphPresetAvailable(uint32_t group, uint32_t preset) const;
  // Nothing for a group above 3 or a preset past 255.
  void SetMorphPresetBit(uint32_t group, uint32_t preset, bool on);
  const uint32_t* GetMorphMask(uint32_t group) const { return m_morphMasks[group < kMorphGroupCount ? group : 0]; }
  // The eight words of group (nothing for a group above 3).
  void SetMorphMask(uint32_t group, const uint32_t (&words)[kMaskWords]);

  // ---- lists and defaults ----
  std::vector<RaceFormSlot>& GetPresetNPCs() { return m_presetNPCs; }
  const std::vector<RaceFormSlot>& GetPresetNPCs() const { return m_presetNPCs; }
  std::vector<RaceFormSlot>& GetHairColors() { return m_hairColors; }
  const std::vector<RaceFormSlot>& GetHairColors() const { return m_hairColors; }
  std::vector<RaceFormSlot>& GetFaceTextureSets() { return m_faceTextureSets; }
  const std::vector<RaceFormSlot>& GetFaceTextureSets() const { return m_faceTextureSets; }
  // Appends unless present (by ID).
  bool AddFaceTextureSet(const RaceFormSlot& set);
  RaceFormSlot& GetDefaultHairColor() { return m_defaultHairColor; }
  const RaceFormSlot& GetDefaultHairColor() const { return m_defaultHairColor; }
  RaceFormSlot& GetDefaultFaceTextureSet() { return m_defaultFaceTextureSet; }
  const RaceFormSlot& GetDefaultFaceTextureSet() const { return m_defaultFaceTextureSet; }

  // ---- tint masks ----
  uint32_t GetTintMaskCount() const { return uint32_t(m_tintMasks.size()); }
  RaceTintMask* GetTintMask(uint32_t i) const { return i < m_tintMasks.size() ? m_tintMasks[i].get() : nullptr; }
  // The mask with that index, or null.
  RaceTintMask* FindTintMask(uint16_t index) const;
  // Takes ownership; answers the mask.
  RaceTintMask* AddTintMask(std::unique_ptr<RaceTintMask> mask);
  // Destroys the mask; false when the head data does not hold it.
  bool RemoveTintMask(const RaceTintMask* mask);
  // Swaps mask i with its neighbour before (up) or after it; false at either end.
  bool MoveTintMask(uint32_t i, bool up);
  // True only the first time it is asked: the faces built from this data
  // report its missing skin tone once, not at every body tint. Any thread.
  bool ClaimSkinToneReport() const { return !m_skinToneReported.exchange(true); }

  // ---- record ----
  // The section for sex (0 male, 1 female).
  void Save(uint32_t sex) const;

  // ---- after loading ----
  // Resolves every stored ID for race (MASTERFILE warnings; what is not
  // found leaves its list or leaves its field null); tint masks without
  // preset indices get numbers from the race's tint index counter.
  void InitItem(QRNForm* race, uint32_t sex, uint16_t& tintIndexCounter);
  // Removes duplicate base types and parts not valid for sex (race leaves their users).
  void CheckHeadParts(QRNForm* race, uint32_t sex);

  // ---- copy, compare, users, references ----
  // owner leaves every user list, the data becomes a copy of other's, owner joins again.
  void CopyFrom(const RaceHeadData& other, QRNForm* owner);
  bool IsDifferent(const RaceHeadData& other) const;
  void AddUsers(QRNForm* form) const;
  void RemoveUsers(QRNForm* form) const;
  // Drops deletedForm from every list and field (a tint preset with its value and index).
  void RemoveFormReferences(const QRNForm* deletedForm);
  bool CanCheckIn(const QRNFormList* list, QRNForm* race) const;
  void ReportReferences(const QRNFormList* list, QRNForm* race, QXString& message) const;

 private:
  void ForEachForm(void (*visit)(QRNForm* form, QRNForm* user), QRNForm* user) const;

  uint32_t m_morphMasks[kMorphGroupCount][kMaskWords];
  std::vector<std::unique_ptr<RaceTintMask>> m_tintMasks;
  std::vector<RaceFormSlot> m_faceTextureSets;
  RaceFormSlot m_defaultFaceTextureSet;
  std::vector<RaceFormSlot> m_presetNPCs;
  std::vector<RaceFormSlot> m_hairColors;
  RaceFormSlot m_defaultHairColor;
  std::vector<RaceFormSlot> m_headParts;
  mutable std::atomic<bool> m_skinToneReported{false};
};
