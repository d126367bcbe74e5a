/*
 * Holds one image path and moves it between the saved sub-record, the dialog, the asset list and
 * the export. LoadChunk and SetPath fill the path; the readers go through GetPath, which never
 * gives null, so they test for an empty text instead. The dialog calls and the making and freeing
 * of previews are forwarded to one set of editor slots shared by all texture components.
 * SetDialogFunctions must have run before a dialog opens, or those calls do nothing.
 */
#include "QRNShared/FormComponents/QRNTexture.h"

#include <cstring>
#include <vector>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/QRNForms/FormComponentCast.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"

namespace {

// Only text is folded to lower case, so prefix must be given in lower case. A text shorter than
// prefix ends the loop at its terminator, which differs from the prefix character there, so
// nothing past its end is read.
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
  // The control IDs go back to the defaults here, so SetControlIds has to be called after
  // InitComponent to last.
  m_nameControl = kDefaultNameControl;
  m_browseControl = kDefaultBrowseControl;
  m_pictureControl = kDefaultPictureControl;
}

void QRNTexture::CopyComponent(BaseFormComponent* source) {
  if (const QRNTexture* other = dynamic_cast<QRNTexture*>(source)) {
    // Only the path is taken over. The preview and the control IDs stay this component's own, so
    // an open dialog shows the old picture until its preview is rebuilt.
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

bool QRNTexture::ValidateComponentDialog(HWND window) { return s_dialogFunctions.Validate(this, window); }

QRNTexture::QRNTexture() = default;
QRNTexture::~QRNTexture() = default;

void QRNTexture::ResetComponent() { m_preview.reset(); }

void QRNTexture::PreviewDeleter::operator()(DialogImage* preview) const {
  if (s_dialogFunctions.m_freePreview != nullptr) s_dialogFunctions.m_freePreview(preview);
}

void QRNTexture::LoadPreview(const char* fullPath, bool greyFromAlpha) {
  if (s_dialogFunctions.m_loadPreview != nullptr) s_dialogFunctions.m_loadPreview(this, fullPath, greyFromAlpha);
}

void QRNTexture::CreatePreview(const char* fullPath) { LoadPreview(fullPath, false); }

void QRNTexture::LoadDialog(HWND window) { s_dialogFunctions.Load(this, window); }

void QRNTexture::GetComponentDialog(HWND window) { s_dialogFunctions.Get(this, window); }

void QRNTexture::CloseComponentDialog(HWND window) { s_dialogFunctions.Close(this, window); }

bool QRNTexture::HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                              INT_PTR* result) {
  return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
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
  // The stored path is relative to the texture folder: "clutter\cup.dds" is collected as
  // "Textures\clutter\cup.dds", while "textures/cup.dds" was already added unchanged above.
  QXString full;
  full.Format("Textures\\%s", path);
  AddUnique(paths, full.c_str());
}

bool QRNTexture::GetNormalMapPath(QXString& out) const {
  const char* path = GetPath();
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) {
    return false;
  }
  // The precision limits the copy to the characters before the last dot: for "armor\iron.dds" the
  // dot is at offset 10, so "armor\iron" is kept and the result is "armor\iron_n.dds".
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
  // Skipping the first character keeps the path relative: "\clutter\cup.dds" becomes
  // "clutter\cup.dds". A second leading backslash would stay.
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

// The texture component is asked first and wins even when its path is empty; the biped icon is
// tried only for a form without that component.
const char* GetFormTexturePath(QRNForm* form, QRNObjectREFR* reference) {
  if (const QRNTexture* texture = FormComponentCast<QRNTexture>(form)) {
    return texture->GetPath();
  }
  // A biped model form answers with its icon for the reference's owner (the
  // male icon without a reference or a female NPC owner).
  if (FormComponentCast<QRNBipedModelForm>(form) != nullptr) {
    return QRNBipedModelForm::GetIconPathFor(form, reference);
  }
  return "";
}

void SetFormTexturePath(QRNForm* form, const char* text) {
  // The cast goes across from the form to its component base and gives null for a null form or one
  // without a texture. The icons of a biped model form are not set here, although
  // GetFormTexturePath reads them.
  if (QRNTexture* texture = dynamic_cast<QRNTexture*>(form)) {
    texture->SetPath(text);
  }
}
