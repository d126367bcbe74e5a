#pragma once
// QRNTexture: the path of one image file relative to the texture folder,
// shown on the form's dialog in a name control beside a browse button and a
// preview picture. QRNIcon and QRNTexture1024 differ in root folder, caption
// and preview rule. The path is saved by the owning form under the
// signature it chooses (ICON for icons). UI thread only.

#include <cstdint>
#include <memory>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"
#include "QXSystem/QXFixedString.h"

class QRNFile;
class DialogImage;
class QRNObjectREFR;
class QXString;
class QRNTexture;

// The texture component's dialog slots: besides the component's calls, the
// editor makes and frees the preview pictures (a slot left null makes none).
struct QRNTextureDialogFunctions : QRNTComponentDialogFunctions<QRNTexture> {
  // Replaces the component's preview with the picture of fullPath (kept only when it loads).
  void (*m_loadPreview)(QRNTexture* component, const char* fullPath, bool greyFromAlpha) = nullptr;
  // Frees a preview made by m_loadPreview.
  void (*m_freePreview)(DialogImage* preview) = nullptr;
};

class QRNTexture : public BaseFormComponent {
 public:
  static constexpr uint32_t kDefaultNameControl = 2496;
  static constexpr uint32_t kDefaultBrowseControl = 2423;
  static constexpr uint32_t kDefaultPictureControl = 1058;
  static constexpr uint32_t kPathLimit = 260;

  static constexpr int kEditorIDControl = 5500;

  QRNTexture();
  // Frees the preview.
  ~QRNTexture() override;

  void InitComponent() override;
  // Frees the preview (the path stays).
  void ResetComponent() override;
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class; same when both paths are empty; otherwise
  // same only for equal lengths and texts equal ignoring case.
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm*) override {}
  bool CheckComponentReferences(const QRNFormList*) override { return true; }
  void ReportComponentReferences(const QRNFormList*, QXString&) override {}
  // WM_DRAWITEM of the picture control draws the preview (result 1); the
  // browse button opens the image file picker below the root folder
  // (result 0; a cancelled picker empties the path).
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // The name, browse and picture controls must exist (EDITOR warning at the first missing one).
  bool ValidateComponentDialog(HWND window) override;
  // The name control shows the path (emptied without one) and the preview
  // is rebuilt; the browse button is enabled.
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  // The browse button gets the caption of GetBrowseCaption and is disabled;
  // the preview is freed.
  void CloseComponentDialog(HWND window) override;
  // "Textures\%s" unless the path already starts with "textures\" or
  // "textures/" (any case); each string once.
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // Largest preview edge accepted; 0 for any size.
  virtual int32_t GetPreviewSize() const { return 0; }
  // The path up to its last '.' followed by "_n.dds"; false (nothing) without a '.'.
  virtual bool GetNormalMapPath(QXString& out) const;
  virtual const char* GetRootFolder() const { return "Data\\Textures\\"; }
  virtual const char* GetBrowseCaption() const { return "Add Image File"; }
  // Replaces the preview with one of the file (size rule of
  // GetPreviewSize, no mipmap check, alpha rule off).
  virtual void CreatePreview(const char* fullPath);

  // The picture shown in the picture control; null without one.
  const DialogImage* GetPreview() const { return m_preview.get(); }

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTextureDialogFunctions;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  const char* GetPath() const { return m_path.c_str() != nullptr ? m_path.c_str() : ""; }
  // Null gives the empty path.
  void SetPath(const char* text);
  bool HasPath() const { return GetPath()[0] != '\0'; }

  void SetControlIds(uint32_t name, uint32_t browse, uint32_t picture) {
    m_nameControl = name;
    m_browseControl = browse;
    m_pictureControl = picture;
  }
  uint32_t GetNameControl() const { return m_nameControl; }
  uint32_t GetBrowseControl() const { return m_browseControl; }
  uint32_t GetPictureControl() const { return m_pictureControl; }

  // Reads the whole current sub-record as text (one leading backslash
  // dropped; size 0 empties the path). False for a null component or file.
  static bool LoadChunk(QRNTexture* component, QRNFile* file);
  // The path as a string sub-record; an empty path writes nothing.
  static bool SaveChunk(const QRNTexture* component, uint32_t signature);
  // True only for ICON.
  static bool IsTextureChunk(uint32_t signature);
  // "Texture File\t" in the header row, "%s\t" with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNTexture* component, bool header);

 protected:
  // Loads the picture of fullPath under the size rule (kept only when it loads).
  void LoadPreview(const char* fullPath, bool greyFromAlpha);

 private:
  friend class QRNTextureDialog;

  // Frees the preview through the editor that made it.
  struct PreviewDeleter {
    void operator()(DialogImage* preview) const;
  };

  static inline DialogFunctions s_dialogFunctions;

  QXFixedString m_path;
  std::unique_ptr<DialogImage, PreviewDeleter> m_preview;
  uint32_t m_nameControl = kDefaultNameControl;
  uint32_t m_browseControl = kDefaultBrowseControl;
  uint32_t m_pictureControl = kDefaultPictureControl;
};

// The path of form's texture component; else, for a biped model form, its
// icon for the sex of the actor reference places (male without one); else "".
const char* GetFormTexturePath(QRNForm* form, QRNObjectREFR* reference = nullptr);
// Sets the path of form's texture component; nothing without one.
void SetFormTexturePath(QRNForm* form, const char* text);
