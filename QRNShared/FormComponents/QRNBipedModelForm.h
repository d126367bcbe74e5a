#pragma once
// QRNBipedModelForm: the models and icons of a wearable form for either
// sex: male and female world models (with texture swaps), icons and message
// icons, and the constraint template model. Sub-records, in save order:
// "MOD2" "MO2T" "MO2S", "ICON", "MICO", "MOD4" "MO4T" "MO4S", "ICO2",
// "MIC2", "BMCT". UI thread only.

#include <cstdint>
#include <string>

#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModelRDT.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"

class QRNFile;
class QRNObjectREFR;

class QRNBipedModelForm : public BaseFormComponent {
 public:
  static constexpr uint32_t kSlotListControl = 2016;
  static constexpr uint32_t kPlayableControl = 1204;
  // The members' name and button controls (and the icons' pictures) on the page.
  static constexpr int kMaleModelControl = 2424;
  static constexpr int kMaleModelButton = 2425;
  static constexpr int kFemaleModelControl = 2428;
  static constexpr int kFemaleModelButton = 2429;
  static constexpr int kMaleIconControl = 2485;
  static constexpr int kMaleIconButton = 2484;
  static constexpr int kMaleIconImage = 2090;
  static constexpr int kFemaleIconControl = 2486;
  static constexpr int kMaleMessageIconImage = 2621;

  QRNBipedModelForm() { InitComponent(); }

  void InitComponent() override;
  // The world models, the icons and the constraint template model; the message icons stay.
  void ResetComponent() override;
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  // The two world models' texture sets.
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // Icon drawing, the slot list (read back, WM_USER+24 to the page) and the
  // members' buttons; picking a male model or icon fills an empty female
  // one with the path in the "F" folder when that file exists.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // List box 2016 and check box 1204, then the models and icons of both sexes.
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND window) override;
  // The members' controls; a world model whose path control shows another
  // path (a derived female path) takes that path.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND window) override;
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNBipedModelForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  QRNModelTextureSwap& GetMaleModel() { return m_maleModel; }
  QRNModelTextureSwap& GetFemaleModel() { return m_femaleModel; }
  QRNIcon& GetMaleIcon() { return m_maleIcon; }
  QRNIcon& GetFemaleIcon() { return m_femaleIcon; }
  VLTMessageIcon& GetMaleMessageIcon() { return m_maleMessageIcon; }
  VLTMessageIcon& GetFemaleMessageIcon() { return m_femaleMessageIcon; }
  QRNModelRDT& GetConstraintTemplateModel() { return m_constraintModel; }

  // The female world model, or the male one for sex 0 or an empty female path.
  QRNModelTextureSwap& GetWorldModel(uint32_t sex);
  // The same fallback for the icon path.
  const char* GetIconPath(uint32_t sex) const;
  // "" unless path contains "\M\"; otherwise path with that M replaced by F.
  static std::string DeriveFemalePath(const char* path);
  // The component of an armour form (type 26); null for other forms.
  static QRNBipedModelForm* GetOfArmour(QRNForm* form);
  // For a form with this component: the member for the wearer a reference
  // stands for. Without a reference the male member; with one, a female NPC
  // owning the reference selects the female member (with the male fallback
  // above), any other owner the male one. Null (or "") for other forms.
  static QRNModelTextureSwap* GetWorldModelFor(QRNForm* form, QRNObjectREFR* reference);
  // The path of that member's model (null for a form without this component).
  static const char* GetBipedModelPathForReference(QRNForm* form, QRNObjectREFR* reference);
  static const char* GetIconPathFor(QRNForm* form, QRNObjectREFR* reference);

  // Hands a sub-record of the table to its member; false for any other.
  bool LoadChunk(QRNFile* file);
  void Save() const;
  // The two world models resolve their texture sets for owner.
  void InitItem(QRNForm* owner);

  // The export columns: world model and icon paths, male then female; four
  // "\t" without a component. The message icons have no column of their own,
  // so each row has as many values as the header names.
  static void WriteExportColumn(QXString& out, const QRNBipedModelForm* component, bool header);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNModelTextureSwap m_maleModel;
  QRNModelTextureSwap m_femaleModel;
  QRNIcon m_maleIcon;
  QRNIcon m_femaleIcon;
  VLTMessageIcon m_maleMessageIcon;
  VLTMessageIcon m_femaleMessageIcon;
  QRNModelRDT m_constraintModel;
};
