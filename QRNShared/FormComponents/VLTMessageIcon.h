#pragma once
// VLTMessageIcon: the icon a form shows in messages, an embedded QRNIcon
// with its own controls (name 2497, browse 2424, picture 2618). Saved by the
// owner as MICO.

#include "QRNShared/FormComponents/QRNIcon.h"

class VLTMessageIcon : public BaseFormComponent {
 public:
  static constexpr uint32_t kNameControl = 2497;
  static constexpr uint32_t kBrowseControl = 2424;
  static constexpr uint32_t kPictureControl = 2618;

  VLTMessageIcon() = default;

  void InitComponent() override;
  void ResetComponent() override { m_icon.ResetComponent(); }
  // Copies the other message icon's path.
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class or paths that differ ignoring case.
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override {
    return m_icon.HandleComponentDialogMessage(window, message, wParam, lParam, result);
  }
  bool ValidateComponentDialog(HWND window) override { return m_icon.ValidateComponentDialog(window); }
  void LoadDialog(HWND window) override { m_icon.LoadDialog(window); }
  void GetComponentDialog(HWND window) override { m_icon.GetComponentDialog(window); }
  void CloseComponentDialog(HWND window) override { m_icon.CloseComponentDialog(window); }
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override { m_icon.CollectAssetPaths(paths); }

  QRNIcon& GetIcon() { return m_icon; }
  const QRNIcon& GetIcon() const { return m_icon; }

  // The current sub-record into the embedded icon (QRNTexture::LoadChunk).
  static bool LoadChunk(VLTMessageIcon* component, QRNFile* file);
  // The embedded icon's path under signature; nothing for an empty path.
  static bool SaveChunk(const VLTMessageIcon* component, uint32_t signature);

 private:
  QRNIcon m_icon;
};
