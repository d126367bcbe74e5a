/*
 * Connects a component's texture path to a name field, a browse button and a picture in a dialog.
 * Install hands the functions to the component as slots, and the component is passed back as the
 * first argument of each call that works on it. The path and m_preview live in the component: Load
 * shows them, Get reads the typed path back and Close drops the picture. A pick in HandleMessage
 * changes the path first and then goes through UpdatePreview, which builds the full file name and
 * has the component create the picture. Painting happens later, when the invalidated picture
 * control sends WM_DRAWITEM.
 */
#include "Mondrel/QRNForms/FormComponents/QRNTextureDialog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Mondrel/QRNForms/FormComponents/DialogImage.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

void QRNTextureDialog::Install() {
  QRNTexture::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  functions.m_close = &Close;
  functions.m_loadPreview = &LoadPreview;
  functions.m_freePreview = &FreePreviewImage;
  QRNTexture::SetDialogFunctions(functions);
}

bool QRNTextureDialog::Validate(QRNTexture* component, HWND window) {
  if (GetDlgItem(window, int(component->GetNameControl())) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_TEXTURE_NAME (%d) control for QRNTexture form component.",
                  int(component->GetNameControl()));
    return false;
  }
  if (GetDlgItem(window, int(component->GetBrowseControl())) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_TEXTURE_DATA (%d) control for QRNTexture form component.",
                  int(component->GetBrowseControl()));
    return false;
  }
  if (GetDlgItem(window, int(component->GetPictureControl())) == nullptr) {
    ReportWarning(WarningCategory::Editor, "Dialog box missing IDC_TEXTURE_ICON (%d) control for QRNTexture form component.",
                  int(component->GetPictureControl()));
    return false;
  }
  return true;
}

// An image that stays empty is not handed over: reset then gets null, which drops the previous
// preview, and the unique_ptr deletes the new image on return.
void QRNTextureDialog::LoadPreview(QRNTexture* component, const char* fullPath, bool greyFromAlpha) {
  auto image = std::make_unique<DialogImage>();
  image->Load(fullPath, component->GetPreviewSize(), false, greyFromAlpha);
  component->m_preview.reset(image->IsEmpty() ? nullptr : image.release());
}

void QRNTextureDialog::FreePreviewImage(DialogImage* preview) { delete preview; }

void QRNTextureDialog::FreePreview(QRNTexture* component, HWND window) {
  if (HWND picture = GetDlgItem(window, int(component->GetPictureControl()))) {
    component->m_preview.reset();
    // TRUE erases the background as well. That removes the old picture, because HandleMessage
    // draws nothing once m_preview is null.
    InvalidateRect(picture, nullptr, TRUE);
  }
}

void QRNTextureDialog::UpdatePreview(QRNTexture* component, HWND window, const char* path, const char* root) {
  HWND picture = GetDlgItem(window, int(component->GetPictureControl()));
  if (picture == nullptr) {
    return;
  }
  // The old preview goes before the path is looked at, so an empty path leaves no picture of the
  // previous one.
  component->m_preview.reset();
  if (path != nullptr && path[0] != '\0') {
    char full[QRNTexture::kPathLimit];
    // The icon root has no trailing backslash and stored paths have lost
    // their leading one: join them with one so that the file is found.
    const char* folder = root != nullptr ? root : component->GetRootFolder();
    const size_t length = std::strlen(folder);
    // Folder "Data\Icons" and path "a\b.dds" have no separator where they meet and become
    // "Data\Icons\a\b.dds"; "Data\Icons\" is joined as it is. An empty folder counts as separated,
    // which keeps the path relative and stops folder[length - 1] from being read.
    const bool separated = length == 0 || folder[length - 1] == '\\' || folder[length - 1] == '/' ||
                           path[0] == '\\' || path[0] == '/';
    std::snprintf(full, sizeof(full), separated ? "%s%s" : "%s\\%s", folder, path);
    component->CreatePreview(full);
  }
  InvalidateRect(picture, nullptr, TRUE);
}

void QRNTextureDialog::Load(QRNTexture* component, HWND window) {
  if (component->HasPath()) {
    SetDlgItemTextA(window, int(component->GetNameControl()), component->GetPath());
    UpdatePreview(component, window, component->GetPath(), nullptr);
  } else {
    SetDlgItemTextA(window, int(component->GetNameControl()), "");
    FreePreview(component, window);
  }
  // Close disables this button, so each Load has to enable it again.
  if (HWND browse = GetDlgItem(window, int(component->GetBrowseControl()))) {
    EnableWindow(browse, TRUE);
  }
}

void QRNTextureDialog::Get(QRNTexture* component, HWND window) {
  SetPathFromControl(component, window, component->GetNameControl());
}

void QRNTextureDialog::Close(QRNTexture* component, HWND window) {
  if (HWND browse = GetDlgItem(window, int(component->GetBrowseControl()))) {
    SetWindowTextA(browse, component->GetBrowseCaption());
    EnableWindow(browse, FALSE);
  }
  FreePreview(component, window);
}

bool QRNTextureDialog::HandleMessage(QRNTexture* component, HWND window, uint32_t message, WPARAM wParam,
                                     LPARAM lParam, INT_PTR* result) {
  if (message == WM_DRAWITEM && lParam != 0 && component->GetPreview() != nullptr) {
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    // A dialog gets WM_DRAWITEM for each of its owner-drawn controls, so the control ID decides
    // whether the picture is meant; the rest are reported as not handled.
    if (item->CtlID != component->GetPictureControl()) {
      return false;
    }
    component->GetPreview()->Draw(*item);
    if (result != nullptr) *result = 1;
    return true;
  }
  if (message != WM_COMMAND || LOWORD(wParam) != component->GetBrowseControl() || HIWORD(wParam) != BN_CLICKED) {
    return false;
  }
  // The start folder: the root followed by the folder of the current text.
  char text[QRNTexture::kPathLimit] = {};
  GetDlgItemTextA(window, int(component->GetNameControl()), text, int(sizeof(text)));
  // "Armor\Iron\Cuirass.dds" is cut to "Armor\Iron". A name without a backslash has no folder, so
  // the picker starts in the root itself.
  if (char* slash = std::strrchr(text, '\\')) {
    *slash = '\0';
  } else {
    text[0] = '\0';
  }
  char start[QRNTexture::kPathLimit];
  std::snprintf(start, sizeof(start), "%s%s", component->GetRootFolder(), text);
  // The picker; its answer is relative to the root folder.
  char chosen[QRNTexture::kPathLimit] = {};
  if (QRNDialog::ShowIconFileDialog(window, component->GetRootFolder(), nullptr, chosen, sizeof(chosen), start)) {
    // One leading backslash is dropped, as in SetPathFromControl; UpdatePreview puts a separator
    // back when it joins the path to the root.
    component->SetPath(chosen[0] == '\\' ? chosen + 1 : chosen);
    UpdatePreview(component, window, component->GetPath(), nullptr);
    // Eight bytes are enough because only a length of 0 matters; a longer editor ID is cut and
    // still counts as present.
    char editorID[8] = {};
    HWND editorIDBox = GetDlgItem(window, QRNTexture::kEditorIDControl);
    // An editor ID is suggested only for a component that is itself a form, while its ID box is
    // empty and the path differs from the browse caption.
    if (dynamic_cast<QRNForm*>(component) != nullptr && editorIDBox != nullptr &&
        GetWindowTextA(editorIDBox, editorID, int(sizeof(editorID))) == 0 &&
        std::strcmp(component->GetPath(), component->GetBrowseCaption()) != 0) {
      std::string suggestion;
      // Copying stops at the first dot and skips characters outside the accepted set: "Sky\Cloud
      // 01.dds" gives "SkyCloud01".
      for (const char* c = component->GetPath(); *c != '\0' && *c != '.'; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '%' ||
            ch == '&' || ch == '_') {
          suggestion.push_back(char(ch));
        }
      }
      SetWindowTextA(editorIDBox, suggestion.c_str());
    }
  } else {
    component->SetPath("");
    UpdatePreview(component, window, "", nullptr);
  }
  // The name control shows the path.
  SetDlgItemTextA(window, int(component->GetNameControl()), component->GetPath());
  if (result != nullptr) *result = 0;
  return true;
}

void QRNTextureDialog::SetPathFromControl(QRNTexture* component, HWND window, uint32_t controlId) {
  // The extra byte makes room for a leading backslash: once it is dropped, at most kPathLimit - 1
  // characters remain. The buffer starts zeroed, so a missing control reads as an empty path.
  char text[QRNTexture::kPathLimit + 1] = {};
  GetDlgItemTextA(window, int(controlId), text, int(sizeof(text)));
  component->SetPath(text[0] == '\\' ? text + 1 : text);
}
