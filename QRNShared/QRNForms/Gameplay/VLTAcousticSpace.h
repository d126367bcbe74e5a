#pragma once
// VLTAcousticSpace: a placeable bound object giving an area its sound
// (form type 16, record ASPC): a looping sound descriptor, the region whose
// sounds play inside it (interiors) and a reverb. Its references show the
// sound marker model in the render window. UI thread.
//
// Record: EDID, VMAD, OBND (BeginRecord), then SNAM (looping sound), RDAT
// (region) and BNAM (reverb), each only when set.

#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTAcousticSpace : public QRNBoundObject {
 public:
  static constexpr int kDialogResource = 373;
  static constexpr const char* kMarkerModel = "marker_sound.nif";

  // The three links, in the order the record writes them.
  enum Link : uint32_t { kLoopingSound, kRegion, kReverb, kLinkCount };

  VLTAcousticSpace();

  void InitFormData() override;
  // False when the current record is not an ASPC.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves the links (MASTERFILE warnings; a link that fits nothing becomes null).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The sound marker model, scaled by the reference's scale.
  NiPointer<NiAVObject> Create3D(QRNObjectREFR* reference) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTAcousticSpace, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  QRNForm* GetLink(Link link) const { return link < kLinkCount ? m_links[link] : nullptr; }
  // The raw ID as read, until InitItem.
  uint32_t GetLinkID(Link link) const { return link < kLinkCount ? m_linkIDs[link] : 0; }
  // Points a link at a form, moving the space's user record along.
  void SetLink(Link link, QRNForm* form);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_links[kLinkCount] = {};
  uint32_t m_linkIDs[kLinkCount] = {};  // as read, until InitItem
};
