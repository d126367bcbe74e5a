#include "QRNShared/FormComponents/QRNTexture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/FormComponents/DialogImage.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"

namespace {

bool StartsWithIgnoringCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    char x = *text;
    char y = *prefix;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

void AddUnique(QXTArray<QXFixedString>& paths, const char* text) {
  const QXFixedString entry(text);
  for (uint32_t i = 0; i < paths.GetSize(); ++i) {
    if (paths[i] == entry) {
      return;
    }
  }
  paths.Add(entry);
}
}  // namespace

void QRNTexture::InitComponent() {
  m_path = "";
  m_preview.reset();
  m_nameControl = kDefaultNameControl;
  m_browseControl = kDefaultBrowseControl;
  m_pictureControl = kDefaultPictureControl;
}

void QRNTexture::CopyComponent(BaseFormComponent* source) {
  if (const QRNTexture* other = dynamic_cast<QRNTexture*>(source)) {
    m_path = other->m_path;
  }
}

bool QRNTexture::CompareComponent(BaseFormComponent* other) {
  const QRNTexture* theirs = dynamic_cast<QRNTexture*>(other);
  if (theirs == nullptr) {
    return true;
  }
  const char* mine = GetPath();
  const char* their = theirs->GetPath();
  if (mine[0] == '\0' && their[0] == '\0') {
    return false;
  }
  return std::strlen(mine) != std::strlen(their) || _stricmp(mine, their) != 0;
}

bool QRNTexture::ValidateComponentDialog(HWND window) {
  if (GetDlgItem(window, int(m_nameControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_TEXTURE_NAME (%d) control for QRNTexture form component.",
                  int(m_nameControl));
    return false;
  }
  if (GetDlgItem(window, int(m_browseControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_TEXTURE_DATA (%d) control for QRNTexture form component.",
                  int(m_browseControl));
    return false;
  }
  if (GetDlgItem(window, int(m_pictureControl)) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_TEXTURE_ICON (%d) control for QRNTexture form component.",
                  int(m_pictureControl));
    return false;
  }
  return true;
}

QRNTexture::QRNTexture() = default;
QRNTexture::~QRNTexture() = default;

void QRNTexture::ResetComponent() { m_preview.reset(); }

void QRNTexture::LoadPreview(const char* fullPath, bool greyFromAlpha) {
  auto image = std::make_unique<DialogImage>();
  image->Load(fullPath, GetPreviewSize(), false, greyFromAlpha);
  m_preview = image->IsEmpty() ? nullptr : std::move(image);
}

void QRNTexture::CreatePreview(const char* fullPath) { LoadPreview(fullPath, false); }

void QRNTexture::FreePreview(HWND window) {
  if (HWND picture = GetDlgItem(window, int(m_pictureControl))) {
    m_preview.reset();
    InvalidateRect(picture, nullptr, TRUE);
  }
}

void QRNTexture::UpdatePreview(HWND window, const char* path, const char* root) {
  HWND picture = GetDlgItem(window, int(m_pictureControl));
  if (picture == nullptr) {
    return;
  }
  m_preview.reset();
  if (path != nullptr && path[0] != '\0') {
    char full[kPathLimit];
    // The icon root has no trailing backslash and stored paths have lost
    // their leading one: join them with one so that the file is found.
    const char* folder = root != nullptr ? root : GetRootFolder();
    const size_t length = std::strlen(folder);
    const bool separated = length == 0 || folder[length - 1] == '\\' || folder[length - 1] == '/' ||
                           path[0] == '\\' || path[0] == '/';
    std::snprintf(full, sizeof(full), separated ? "%s%s" : "%s\\%s", folder, path);
    CreatePreview(full);
  }
  InvalidateRect(picture, nullptr, TRUE);
}

void QRNTexture::LoadDialog(HWND window) {
  if (HasPath()) {
    SetDlgItemTextA(window, int(m_nameControl), GetPath());
    UpdatePreview(window, GetPath(), nullptr);
  } else {
    SetDlgItemTextA(window, int(m_nameControl), "");
    FreePreview(window);
  }
  if (HWND browse = GetDlgItem(window, int(m_browseControl))) {
    EnableWindow(browse, TRUE);
  }
}

void QRNTexture::GetComponentDialog(HWND window) { SetPathFromControl(window, m_nameControl); }

void QRNTexture::CloseComponentDialog(HWND window) {
  if (HWND browse = GetDlgItem(window, int(m_browseControl))) {
    SetWindowTextA(browse, GetBrowseCaption());
    EnableWindow(browse, FALSE);
  }
  FreePreview(window);
}

bool QRNTexture::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                              INT_PTR* result) {
  if (message == WM_DRAWITEM && lParam != 0 && m_preview != nullptr) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item->CtlID != m_pictureControl) {
      return false;
    }
    m_preview->Draw(*item);
    if (result != nullptr) *result = 1;
    return true;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != m_browseControl || HIWORD(wParam) != BN_CLICKED) {
    return false;
  }
  // The start folder: the root followed by the folder of the current text.
  char text[kPathLimit] = {};
  GetDlgItemTextA(window, int(m_nameControl), text, int(sizeof(text)));
  if (char* slash = std::strrchr(text, '\\')) {
    *slash = '\0';
  } else {
    text[0] = '\0';
  }
  char start[kPathLimit];
  std::snprintf(start, sizeof(start), "%s%s", GetRootFolder(), text);
  // The picker; its answer is relative to the root folder.
  char chosen[kPathLimit] = {};
  if (QRNDialog::ShowIconFileDialog(window, GetRootFolder(), nullptr, chosen, sizeof(chosen), start)) {
    SetPath(chosen[0] == '\\' ? chosen + 1 : chosen);
    UpdatePreview(window, GetPath(), nullptr);
    char editorID[8] = {};
    HWND editorIDBox = GetDlgItem(window, kEditorIDControl);
    if (dynamic_cast<QRNForm*>(this) != nullptr && editorIDBox != nullptr &&
        GetWindowTextA(editorIDBox, editorID, int(sizeof(editorID))) == 0 &&
        std::strcmp(GetPath(), GetBrowseCaption()) != 0) {
      std::string suggestion;
      for (const char* c = GetPath(); *c != '\0' && *c != '.'; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '%' ||
            ch == '&' || ch == '_') {
          suggestion.push_back(char(ch));
        }
      }
      SetWindowTextA(editorIDBox, suggestion.c_str());
    }
  } else {
    SetPath("");
    UpdatePreview(window, "", nullptr);
  }
  // The name control shows the path.
  SetDlgItemTextA(window, int(m_nameControl), GetPath());
  if (result != nullptr) *result = 0;
  return true;
}

void QRNTexture::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  const char* path = GetPath();
  if (path[0] == '\0') {
    return;
  }
  if (StartsWithIgnoringCase(path, "textures\\") || StartsWithIgnoringCase(path, "textures/")) {
    AddUnique(paths, path);
    return;
  }
  QXString full;
  full.Format("Textures\\%s", path);
  AddUnique(paths, full.c_str());
}

void QRNTexture::SetPathFromControl(HWND window, uint32_t controlId) {
  char text[kPathLimit + 1] = {};
  GetDlgItemTextA(window, int(controlId), text, int(sizeof(text)));
  SetPath(text[0] == '\\' ? text + 1 : text);
}

bool QRNTexture::GetNormalMapPath(QXString& out) const {
  const char* path = GetPath();
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) {
    return false;
  }
  out.Format("%.*s_n.dds", int(dot - path), path);
  return true;
}

void QRNTexture::SetPath(const char* text) { m_path = text != nullptr ? text : ""; }

bool QRNTexture::LoadChunk(QRNTexture* component, QRNFile* file) {
  if (component == nullptr || file == nullptr) {
    return false;
  }
  const uint32_t size = file->GetChunkSize();
  if (size == 0) {
    component->SetPath("");
    return true;
  }
  // One byte more than the sub-record, so that an unterminated text still ends.
  std::vector<char> text(size + 1, '\0');
  file->GetWholeChunkData(text.data());
  text[size] = '\0';
  component->SetPath(text[0] == '\\' ? text.data() + 1 : text.data());
  return true;
}

bool QRNTexture::SaveChunk(const QRNTexture* component, uint32_t signature) {
  if (component == nullptr) {
    return false;
  }
  return QRNForm::AddStringChunk(signature, component->GetPath(), false, false);
}

bool QRNTexture::IsTextureChunk(uint32_t signature) { return signature == MakeChunkID("ICON"); }

void QRNTexture::WriteExportColumn(QXString& out, const QRNTexture* component, bool header) {
  if (header) {
    out.Append("Texture File\t");
  } else if (component == nullptr) {
    out.Append("\t");
  } else {
    out.Append(component->GetPath());
    out.Append("\t");
  }
}

const char* GetFormTexturePath(QRNForm* form, QRNObjectREFR* reference) {
  if (const QRNTexture* texture = dynamic_cast<QRNTexture*>(form)) {
    return texture->GetPath();
  }
  // A biped model form answers with its icon for the reference's owner (the
  // male icon without a reference or a female NPC owner).
  if (dynamic_cast<QRNBipedModelForm*>(form) != nullptr) {
    return QRNBipedModelForm::GetIconPathFor(form, reference);
  }
  return "";
}

void SetFormTexturePath(QRNForm* form, const char* text) {
  if (QRNTexture* texture = dynamic_cast<QRNTexture*>(form)) {
    texture->SetPath(text);
  }
}
