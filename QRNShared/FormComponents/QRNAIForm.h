#pragma once
// QRNAIForm: an actor's AI attributes (the "AIDT" sub-record) and its AI
// package list ("PKID", one per package). UI thread only.

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

#include <cstdint>
#include <vector>

class QRNFile;
class QRNForm;

// The older "AIDT" layout's values as the NPC's load converts them.
struct AIFormOldData {
  uint8_t m_aggression = 0;
  uint8_t m_confidence = 4;
  uint8_t m_energy = 0;
  uint8_t m_morality = 3;
  uint8_t m_mood = 0;
  uint8_t m_assistance = 0;
  bool m_aggroRadiusBehavior = false;
  uint32_t m_aggroRadius[3] = {};
};

class QRNAIForm;

// The component's dialog slots and those of the NPC pages' AI controls
// (FillControls, ReadControls); an empty one does nothing.
struct QRNAIFormDialogFunctions : QRNTComponentDialogFunctions<QRNAIForm> {
  void (*m_fillControls)(const QRNAIForm* component, HWND dialog) = nullptr;
  void (*m_readControls)(QRNAIForm* component, HWND dialog) = nullptr;
};

class QRNAIForm : public BaseFormComponent {
 public:
  static constexpr int kAIButton = 1205;
  static constexpr int kAIDialog = 154;
  static constexpr int kAggroRadiusCheck = 5077;
  static constexpr int kRadiusEdits[3] = {5078, 5076, 5079};  // warn, warn or attack, attack
  static constexpr uint32_t kAIDTSize = 20;
  static constexpr uint32_t kMaxRadius = 65535;

  QRNAIForm() = default;
  ~QRNAIForm() override = default;

  // ---- component slots ----
  void InitComponent() override;
  void ResetComponent() override;
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // Check box 5077 enables the radius edits; button 1205 opens the AI
  // dialog (modal, resource 154). Nothing is reported as handled.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND) override {}
  void GetComponentDialog(HWND) override {}
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code of the calls above and of the NPC pages'
  // controls below, installed once at start-up.
  using DialogFunctions = QRNAIFormDialogFunctions;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // ---- records ----
  // Reads "AIDT" (form version above 28) or "PKID" when the file stands on one (true).
  bool LoadChunk(QRNFile* file);
  void Save() const;
  // Resolves the packages for owner; missing ones are dropped with a warning.
  void InitItem(QRNForm* owner);

  // The export columns: aggression, confidence, energy, morality and the
  // package list (WritePackageText); five empty columns without a component.
  static void WriteExportColumn(QXString& out, const QRNAIForm* component, bool header);
  // The editor IDs of the first 20 packages joined by ", " (", ..." when more
  // follow), then a tab; "-NONE-" and a tab for an empty list.
  void WritePackageText(QXString& out) const;

  // ---- attributes ----
  // Applies the limits of the current layout to older data.
  void SetData(const AIFormOldData& data);
  uint8_t GetAggression() const { return m_aggression; }
  void SetAggression(uint8_t value) { m_aggression = value; }
  uint8_t GetConfidence() const { return m_confidence; }
  void SetConfidence(uint8_t value) { m_confidence = value; }
  uint8_t GetEnergy() const { return m_energy; }
  void SetEnergy(uint8_t value) { m_energy = value; }
  uint8_t GetMorality() const { return m_morality; }
  void SetMorality(uint8_t value) { if (value < 4) m_morality = value; }
  uint8_t GetMood() const { return m_mood; }
  void SetMood(uint8_t value) { if (value < 8) m_mood = value; }
  uint8_t GetAssistance() const { return m_assistance; }
  void SetAssistance(uint8_t value) { m_assistance = value; }
  bool GetAggroRadiusBehavior() const { return m_aggroRadiusBehavior; }
  void SetAggroRadiusBehavior(bool on) { m_aggroRadiusBehavior = on; }
  uint32_t GetAggroRadius(uint32_t index) const { return index < 3 ? m_aggroRadius[index] : 0; }
  void SetAggroRadius(uint32_t index, uint32_t value) {
    if (index < 3) m_aggroRadius[index] = value > kMaxRadius ? kMaxRadius : value;
  }

  // ---- dialog controls of the NPC pages and the AI dialog ----
  // The edits 1563-1565 kept to 0-255; the attribute combos (aggression
  // 1567, assistance 1569, confidence 1568, morality 1570, mood 1566) with
  // the named values of their actor values, the current one selected;
  // energy (edit 1564), the aggro radius box and the three radius edits
  // (enabled by the box, 0 while it is off); the package list view 1977.
  void FillControls(HWND dialog) const;
  // The attributes from their combos (morality and mood only below 4 and
  // 8), the box, the radii (kept to 65535) and energy (kept to 255).
  void ReadControls(HWND dialog);

  // ---- packages ----
  const std::vector<QRNForm*>& GetPackages() const { return m_packages; }
  void AddPackage(QRNForm* package) { m_packages.push_back(package); }
  // Before the given package; at the end when it is not listed.
  void InsertPackage(QRNForm* package, const QRNForm* before);
  bool RemovePackage(const QRNForm* package);
  bool HasPackage(const QRNForm* package) const;
  // Moves the package one place up (towards the front) or down; false at the
  // end it would move past, or when it is not listed.
  bool MovePackage(const QRNForm* package, bool up);
  // False only when both lists hold the same packages in the same order.
  bool PackagesDiffer(const QRNAIForm& other) const { return m_packages != other.m_packages; }
  // The other's packages, in order, in place of these.
  void CopyPackagesFrom(const QRNAIForm& other) { m_packages = other.m_packages; }
  // Removes every entry naming package.
  void RemoveEveryPackage(const QRNForm* package);
  // Takes package out and puts it back just before (after) other; without
  // other (or when other is not listed) at the front (the end).
  void MovePackageNextTo(QRNForm* package, const QRNForm* other, bool after);

 private:
  friend class QRNAIFormDialog;

  static inline DialogFunctions s_dialogFunctions;

  QRNForm* GetOwner();

  uint8_t m_aggression = 0;
  uint8_t m_confidence = 4;
  uint8_t m_energy = 0;
  uint8_t m_morality = 3;
  uint8_t m_mood = 0;
  uint8_t m_assistance = 0;
  bool m_aggroRadiusBehavior = false;
  uint8_t m_padding = 0;
  uint32_t m_aggroRadius[3] = {};
  std::vector<QRNForm*> m_packages;  // raw form IDs until InitItem
};

// The named values of an actor value's enumeration list (start-up installs
// GetActorValueEnumerationText): the name of index, null past the last one.
// Without it the attribute combos stay empty.
using AIAttributeNamesFunction = const char* (*)(uint32_t actorValue, uint32_t index);
void SetAIAttributeNamesFunction(AIAttributeNamesFunction function);
AIAttributeNamesFunction GetAIAttributeNamesFunction();
