#pragma once
// QRNFurniture: furniture (form type 40, record FURN): an activator that
// actors use through the markers of its model's "FRN" extra data (chairs,
// beds, workbenches). The form says which markers are in use, which entry
// points of a marker are disabled, a keyword per marker, the workbench data,
// an associated spell and a few flags, and keeps a copy of the markers'
// property words to notice a changed model.
//
// Record: the activator's sub-records up to its KNAM; MNAM 4 (flags),
// always; WBDT 2 (bench type, bench skill), always; NAM1 4 (spell) when set;
// per settings record ENAM 4 (marker index), NAM0 4 (disabled entry points)
// when not zero, FNMK 4 (keyword) when set; FNPR 4 per stored property word;
// XMRK (marker model path) when not empty. Older records (form version 36
// and below) name a marker's keyword with KNAM; an FNAM after an ENAM is a
// disabled mask. UI thread.

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QXCore/QXTArray.h"

class NiAVObject;
class QXFurnitureMarkerNode;
struct QXFurnitureMarker;

class QRNFurniture : public QRNObjectACTI {
 public:
  static constexpr uint32_t kMaxMarkers = 25;
  static constexpr uint32_t kMarkerBits = 0x1FFFFFF;
  static constexpr uint32_t kFlagActivationDisabled = 0x2000000;
  static constexpr uint32_t kFlagIsPerch = 0x4000000;
  static constexpr uint32_t kFlagMustExitToTalk = 0x8000000;
  static constexpr uint32_t kFlagThirdTypeMarkers = 0x10000000;
  static constexpr uint32_t kFlagSitMarkers = 0x40000000;
  static constexpr uint32_t kFlagSleepMarkers = 0x80000000;
  // Entry point bits of a marker's property word.
  static constexpr uint32_t kEntryFront = 0x10000;
  static constexpr uint32_t kEntryBehind = 0x20000;
  static constexpr uint32_t kEntryRight = 0x40000;
  static constexpr uint32_t kEntryLeft = 0x80000;
  static constexpr uint32_t kEntryUp = 0x100000;
  static constexpr uint32_t kEntryMask = 0x1F0000;
  static constexpr uint16_t kFirstInteractionKeywordVersion = 37;
  static constexpr uint32_t kMarkerModelPathLimit = 260;
  static constexpr int8_t kBenchTypeCount = 8;
  static constexpr uint32_t kMarkerModelControl = 2422;
  static constexpr uint32_t kMarkerModelButton = 2423;

  // Per-marker settings; one exists only while it has a mask or a keyword.
  struct MarkerSettings {
    uint32_t m_markerIndex = 0;  // -1 (0xFFFFFFFF) for a NAM0 or FNMK before any ENAM
    uint32_t m_disabledEntryPoints = 0;
    QRNForm* m_keyword = nullptr;
    uint32_t m_keywordID = 0;  // the file's ID until InitItem
    uint32_t KeywordID() const { return m_keyword != nullptr ? m_keyword->GetFormID() : m_keywordID; }
  };

  QRNFurniture();
  ~QRNFurniture() override;

  // Flags and spell cleared, the activator's data, the marker model; the bench data stay.
  void InitFormData() override;
  // Both lists emptied, the marker model reset.
  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The activator's references, the marker check, the spell and the marker
  // keywords (MASTERFILE warnings for those not found).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The activator's slots, the spell and every marker keyword; a settings
  // record left without keyword and mask goes.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;
  // The object base's part, then the entry-point display cache is emptied.
  void RemoveReference(QRNObjectREFR* reference) override;
  // The bench type's name (" NONE" for none), the Object Window's type column.
  const char* GetObjectTypeName() const override;
  // The name of a bench type, or null for another value.
  static const char* GetBenchTypeName(int8_t type);
  // A new model of the furniture (chosen in the dialog) has its markers checked, with fixing.
  void OnModelPathChanged() override { ValidateMarkers(true); }
  // The model's clone with the marker display added.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;

  // The editor's dialog code, installed once at start-up; empty slots do the activator's part.
  using DialogFunctions = QRNTFormDialogFunctions<QRNFurniture, QRNObjectACTI>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  uint32_t GetFurnitureFlags() const { return m_flags; }
  void SetFurnitureFlags(uint32_t flags) { m_flags = flags; }
  // Bit i of the flags for i up to 24; other indices are never enabled.
  bool IsMarkerEnabled(uint32_t index) const { return index < kMaxMarkers && (m_flags & (1u << index)) != 0; }
  void SetMarkerEnabled(uint32_t index, bool on);
  // From the settings record of index; none and 0 without one.
  QRNForm* GetMarkerKeyword(uint32_t index) const;
  uint32_t GetMarkerKeywordID(uint32_t index) const;
  uint32_t GetMarkerDisabledEntryPoints(uint32_t index) const;
  // Update (or append, for a keyword or a non-zero mask) the record of
  // index; a record left without keyword and mask is removed.
  void SetMarkerKeyword(uint32_t index, QRNForm* keyword);
  void SetMarkerDisabledEntryPoints(uint32_t index, uint32_t mask);
  const QXTArray<MarkerSettings>& GetMarkerSettings() const { return m_markerSettings; }
  // Whether marker (of index) offers bit and the furniture does not disable it; the mask of such bits.
  bool IsEntryPointEnabled(const QXFurnitureMarker& marker, uint32_t index, uint32_t bit) const;
  uint32_t GetEnabledEntryPoints(const QXFurnitureMarker& marker, uint32_t index) const;

  int8_t GetBenchType() const { return m_benchType; }
  void SetBenchType(int8_t type) { m_benchType = type; }
  int8_t GetBenchSkill() const { return m_benchSkill; }
  void SetBenchSkill(int8_t skill) { m_benchSkill = skill; }
  // The associated spell (not owned; null for none); setting moves the user record.
  QRNForm* GetSpell() const { return m_spell; }
  void SetSpell(QRNForm* spell);
  QRNModel& GetMarkerModel() { return m_markerModel; }
  const QRNModel& GetMarkerModel() const { return m_markerModel; }
  const QXTArray<uint32_t>& GetMarkerProperties() const { return m_markerProperties; }
  // Replaces the stored property words by those of root's "FRN" data (none without it).
  void TakeMarkerProperties(const NiAVObject* root);

  // The marker check, while "bVerifyFurnitureMarkersOnLoad:General" is on
  // (MODELS warnings); with fix, flags of markers the model lacks are cleared.
  void ValidateMarkers(bool fix);
  // The sit, sleep and third-type flags from the used markers of root
  // (a MODELS warning when more than one kind is used).
  void UpdateMarkerTypeFlags(const NiAVObject* root);
  // Adds (hide false) or removes (hide true) the marker display of a furniture reference's 3D.
  static void SetMarkersVisible(QRNObjectREFR* reference, bool hide);
  // The node "FurnitureMarkerEntryPoints": per start position a marker shape
  // of size 10 there and a line to it from the marker's origin, in (0, 1, 1).
  static NiPointer<NiNode> BuildEntryPointDisplay(const std::vector<NiPoint3>& positions);
  // The markers' models under root, turned by their headings; and their removal.
  void AddMarkerDisplay(NiNode* root);
  static void RemoveMarkerDisplay(NiNode* root);

 private:
  static inline DialogFunctions s_dialogFunctions;

  MarkerSettings* FindSettings(uint32_t index);
  const MarkerSettings* FindSettings(uint32_t index) const;
  // Removes the record of index when it holds neither keyword nor mask.
  void DropEmptySettings(uint32_t index);
  NiPointer<NiNode> GetEntryPointDisplay(uint32_t index, const QXFurnitureMarker& marker);

  QXTArray<uint32_t> m_markerProperties;
  QRNModel m_markerModel;
  QXTArray<MarkerSettings> m_markerSettings;
  int8_t m_benchType = 0;
  int8_t m_benchSkill = -1;
  uint32_t m_flags = 0;
  QRNForm* m_spell = nullptr;
  uint32_t m_spellID = 0;  // the file's ID until InitItem
  // Editor only: the entry-point display of each marker index.
  std::vector<std::pair<uint32_t, NiPointer<NiNode>>> m_entryPointDisplays;
};
