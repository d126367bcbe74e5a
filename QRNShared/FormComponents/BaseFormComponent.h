#pragma once
// BaseFormComponent: the interface every form component honours. A form
// class derives from QRNForm (itself a component: the form part) and from
// the components it is built of; form-level operations walk the form's
// ComponentTable and call the same slot on each component. UI thread only.

#include <cstdint>

#include "Platform/Win32/Win32Types.h"
#include "QXCore/QXTArray.h"

class QRNForm;
class QXFixedString;
class QXString;
struct HWND__;
typedef HWND__* HWND;

// The forms named by a version-control check-in.
using QRNFormList = QXTArray<QRNForm*>;

class BaseFormComponent {
 public:
  BaseFormComponent() = default;
  // Releases everything the component owns; components die with their form.
  virtual ~BaseFormComponent() = default;
  BaseFormComponent(const BaseFormComponent&) = delete;
  BaseFormComponent& operator=(const BaseFormComponent&) = delete;

  // Sets the component's data to its defaults (before a load or on creation).
  virtual void InitComponent() = 0;
  // Releases the component's data so that a reload starts clean.
  virtual void ResetComponent() = 0;
  // Copies from the same component of another form; a source of another class is ignored.
  virtual void CopyComponent(BaseFormComponent* source) = 0;
  // True when the two differ; a null other, or one of another class, is different.
  virtual bool CompareComponent(BaseFormComponent* other) = 0;
  // Forgets or replaces every pointer to a form that is being deleted.
  virtual void RemoveComponentReferences(QRNForm* deletedForm) = 0;
  // True when every referenced form may stay referenced after the check-in of list.
  virtual bool CheckComponentReferences(const QRNFormList* list) = 0;
  // Appends "(%08X) '%s', " to message for each referenced form that fails that test.
  virtual void ReportComponentReferences(const QRNFormList* list, QXString& message) = 0;
  // Handles a message of the form's dialog that concerns the component's
  // controls; true when handled, with the dialog result in *result.
  virtual bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                            INT_PTR* result) = 0;
  // True when the dialog has the component's controls; otherwise an EDITOR warning and false.
  virtual bool ValidateComponentDialog(HWND window) = 0;
  // Fills the component's controls from its data.
  virtual void LoadDialog(HWND window) = 0;
  // Reads the controls back into the data.
  virtual void GetComponentDialog(HWND window) = 0;
  // Releases what the component set up in the dialog.
  virtual void CloseComponentDialog(HWND window) = 0;
  // Appends the data-folder-relative paths of the files the component uses, each once.
  virtual void CollectAssetPaths(QXTArray<QXFixedString>& paths) = 0;
};
