#include "QRNShared/FormComponents/QRNTexture.h"

#include <cstring>
#include <vector>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

namespace {
bool EqualIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    char x = *a;
    char y = *b;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
    if (x == '\0') return true;
  }
}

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
  return std::strlen(mine) != std::strlen(their) || !EqualIgnoringCase(mine, their);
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

void QRNTexture::LoadDialog(HWND window) {
  SetDlgItemTextA(window, int(m_nameControl), GetPath());
  if (HWND picture = GetDlgItem(window, int(m_pictureControl))) {
    InvalidateRect(picture, nullptr, TRUE);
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
  if (HWND picture = GetDlgItem(window, int(m_pictureControl))) {
    InvalidateRect(picture, nullptr, TRUE);
  }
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

const char* GetFormTexturePath(QRNForm* form, QRNObjectREFR*) {
  if (const QRNTexture* texture = dynamic_cast<QRNTexture*>(form)) {
    return texture->GetPath();
  }
  return "";
}

void SetFormTexturePath(QRNForm* form, const char* text) {
  if (QRNTexture* texture = dynamic_cast<QRNTexture*>(form)) {
    texture->SetPath(text);
  }
}
