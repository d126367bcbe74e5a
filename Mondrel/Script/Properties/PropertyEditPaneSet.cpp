// The set of seven scalar panes over one placeholder: which pane a declared
// type takes, and the value read back from the pane shown.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Properties/PropertyEditPanes.h"
#include "Mondrel/Script/Properties/ScriptPropertyChecks.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"

namespace MRScript {
namespace PropDlgInternal {

namespace {

// Holds one pane for each kind of scalar editor and lets at most one of them be visible over a
// shared placeholder. The panes are built by the constructor, get their windows in Create, and are
// then reused for whatever property is selected. SetValue picks the current kind from the declared
// type and fills that pane, but visibility changes only in Show, so a caller fills first and shows
// afterwards. GetValue goes the other way and builds a new value from the controls. The current
// kind links these steps: it decides which pane Show reveals and which object pane GetValue asks
// for a handle.
constexpr uint32_t kPaneSetReferenceType = 61;
// Indexed by Kind, so the order must follow the enum; entry 0 stands for kNone and is never
// created. The int, float and string panes share one resource.
constexpr uint16_t kResources[EditPaneSet::kKindCount] = {0,
                                                           kBoolPaneResource,
                                                           kNumberPaneResource,
                                                           kNumberPaneResource,
                                                           kNumberPaneResource,
                                                           kObjectPaneResource,
                                                           kAliasPaneResource,
                                                           kReferencePaneResource};

// Null while there is no MondrelVM, which GetValue checks before it looks up a type.
QXScriptIVirtualMachine* PaneSetMachine() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? vm->GetVirtualMachine() : nullptr;
}

std::string PaneText(HWND window) {
  const int length = window != nullptr ? GetWindowTextLengthA(window) : 0;
  // One extra character leaves room for the terminator GetWindowTextA writes. The reported length
  // may exceed the real text, so the string is cut at the first null afterwards. A null window
  // gives an empty string.
  std::string text(size_t(length) + 1, '\0');
  if (length > 0) GetWindowTextA(window, text.data(), length + 1);
  text.resize(std::strlen(text.c_str()));
  return text;
}

}  // namespace

// Each slot must hold exactly this class, because the object, alias and reference slots are
// downcast with static_cast elsewhere.
EditPaneSet::EditPaneSet() {
  m_panes[kBool] = new BoolEditPane;
  m_panes[kInt] = new IntEditPane;
  m_panes[kFloat] = new FloatEditPane;
  m_panes[kString] = new StringEditPane;
  m_panes[kObject] = new ObjEditPane;
  m_panes[kAlias] = new AliasEditPane;
  m_panes[kReference] = new RefEditPane;
}

EditPaneSet::~EditPaneSet() {
  // Drops the references from the last pane to the first; the unsigned counter ends at kNone, so
  // it never wraps.
  for (uint32_t kind = kKindCount - 1; kind > kNone; --kind) m_panes[kind] = nullptr;
}

EditPaneBase* EditPaneSet::GetPane(uint32_t kind) const {
  return kind > kNone && kind < kKindCount ? m_panes[kind].Get() : nullptr;
}

bool EditPaneSet::Create(HWND parent, HWND placeholder) {
  bool all = true;
  for (uint32_t kind = kBool; kind < kKindCount; ++kind) {
    // The call stands before "&& all" so that one failed pane doesn't keep the later ones from
    // being created.
    all = m_panes[kind]->Create(kResources[kind], parent, placeholder) && all;
  }
  Show(false);
  return all;
}

void EditPaneSet::Layout() {
  for (uint32_t kind = kBool; kind < kKindCount; ++kind) m_panes[kind]->FitToPlaceholder();
}

// Applies to every pane, not just the visible one, so the setting still holds when another kind is
// shown. The reference chooser may be null and is then skipped.
void EditPaneSet::EnableControls(bool enable) {
  const BOOL on = enable ? TRUE : FALSE;
  EnableWindow(m_panes[kBool]->GetItem(kBoolCheck), on);
  for (uint32_t kind : {kInt, kFloat, kString}) EnableWindow(m_panes[kind]->GetItem(kValueEdit), on);
  EnableWindow(m_panes[kObject]->GetItem(kObjectList), on);
  EnableWindow(m_panes[kAlias]->GetItem(kQuestList), on);
  EnableWindow(m_panes[kAlias]->GetItem(kAliasList), on);
  if (QRNRefSelectControl* chooser = static_cast<RefEditPane*>(m_panes[kReference].Get())->GetChooser()) {
    chooser->Enable(enable);
  }
}

void EditPaneSet::Show(bool show) {
  // With kNone as the current kind no pane matches, so all are hidden even when show is true.
  for (uint32_t kind = kBool; kind < kKindCount; ++kind) m_panes[kind]->Show(show && kind == m_kind);
}

void EditPaneSet::SetValue(TypeWord declaredType, const PropertyValue& value, QRNForm* form, const char* label) {
  // Large enough for "%f" of any finite float: a sign, 39 digits, the point and 6 decimals make 47
  // characters plus the terminator.
  char text[64] = "";
  switch (GetTypeKind(declaredType)) {
    case PropertyValue::kBool: {
      m_kind = kBool;
      HWND check = m_panes[kBool]->GetItem(kBoolCheck);
      SetWindowTextA(check, label != nullptr ? label : "");
      uint8_t on = 0;
      value.GetBool(on);
      SendMessageA(check, BM_SETCHECK, on != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    }
    case PropertyValue::kInt: {
      m_kind = kInt;
      int32_t number = 0;
      value.GetInt(number);
      std::snprintf(text, sizeof text, "%d", number);
      SetWindowTextA(m_panes[kInt]->GetItem(kValueEdit), text);
      break;
    }
    case PropertyValue::kFloat: {
      m_kind = kFloat;
      float number = 0.0f;
      value.GetFloat(number);
      std::snprintf(text, sizeof text, "%f", double(number));
      SetWindowTextA(m_panes[kFloat]->GetItem(kValueEdit), text);
      break;
    }
    case PropertyValue::kString: {
      m_kind = kString;
      QXFixedString string("");
      value.GetString(string);
      SetWindowTextA(m_panes[kString]->GetItem(kValueEdit), string.c_str());
      break;
    }
    case PropertyValue::kObject:
      ChooseObjectPane(declaredType, value, form);
      break;
    default:
      // Kinds without a scalar pane, arrays among them, leave nothing for Show to reveal.
      m_kind = kNone;
      break;
  }
}

void EditPaneSet::ChooseObjectPane(TypeWord declaredType, const PropertyValue& value, QRNForm* form) {
  // Reset first, so that an unresolved or non-native type shows no pane instead of the previous
  // property's.
  m_kind = kNone;
  QXScriptObjectTypeInfo* type = GetObjectTypeInfoFromTypeWord(declaredType);
  if (type == nullptr) return;
  QXScript::ObjectHandle handle = HandlePolicy::kEmptyHandle;
  if (value.GetType() == PropertyValue::kObject) value.GetObjectHandle(handle);
  bool isNative = false, throughParent = false;
  uint32_t formType = 0;
  const bool fits = IsObjectOfScriptType(handle, type, isNative, throughParent, formType, PaneSetMachine());
  if (!isNative) return;
  // A handle that doesn't fit the declared type is shown as empty; the pane is still chosen by the
  // type.
  const QXScript::ObjectHandle shown = fits ? handle : HandlePolicy::kEmptyHandle;
  const QXFixedString& typeName = type->GetName();
  if (formType == kPaneSetReferenceType) {
    m_kind = kReference;
    static_cast<RefEditPane*>(m_panes[kReference].Get())->SetReference(shown, form, typeName);
  } else if (formType >= kAliasKindAny && formType <= kAliasKindLocation) {
    m_kind = kAlias;
    static_cast<AliasEditPane*>(m_panes[kAlias].Get())->SetAlias(shown, form, formType, typeName);
  } else {
    m_kind = kObject;
    static_cast<ObjEditPane*>(m_panes[kObject].Get())->SetObjects(shown, formType, typeName);
  }
}

void EditPaneSet::GetValue(TypeWord declaredType, PropertyValue& value) const {
  // Set before anything is read, so each early exit below leaves a fresh value of the declared
  // kind, not the caller's old one.
  value = MakeFreshValue(declaredType);
  switch (GetTypeKind(declaredType)) {
    case PropertyValue::kBool:
      value.SetBool(SendMessageA(m_panes[kBool]->GetItem(kBoolCheck), BM_GETCHECK, 0, 0) == BST_CHECKED);
      break;
    case PropertyValue::kInt:
      // atoi stops at the first character that doesn't belong to a number: "12x" gives 12 and
      // empty text gives 0.
      value.SetInt(std::atoi(PaneText(m_panes[kInt]->GetItem(kValueEdit)).c_str()));
      break;
    case PropertyValue::kFloat:
      value.SetFloat(float(std::atof(PaneText(m_panes[kFloat]->GetItem(kValueEdit)).c_str())));
      break;
    case PropertyValue::kString:
      value.SetString(QXFixedString(PaneText(m_panes[kString]->GetItem(kValueEdit)).c_str()));
      break;
    case PropertyValue::kObject: {
      QXScriptObjectTypeInfo* type = GetObjectTypeInfoFromTypeWord(declaredType);
      QXScriptIVirtualMachine* machine = PaneSetMachine();
      uint32_t typeID = 0;
      if (type == nullptr || machine == nullptr) break;
      // The handle is stored only if the machine knows the type by its name, directly or through
      // an ancestor.
      if (!machine->GetTypeID(type->GetName(), typeID) && !machine->GetAncestorTypeID(type->GetName(), typeID)) break;
      // Stays empty when the current kind is none of the three object panes.
      QXScript::ObjectHandle handle = HandlePolicy::kEmptyHandle;
      if (m_kind == kObject) handle = static_cast<ObjEditPane*>(m_panes[kObject].Get())->GetHandle();
      if (m_kind == kAlias) handle = static_cast<AliasEditPane*>(m_panes[kAlias].Get())->GetHandle();
      if (m_kind == kReference) handle = static_cast<RefEditPane*>(m_panes[kReference].Get())->GetHandle();
      value.SetObjectHandle(handle);
      break;
    }
    default:
      break;
  }
}

}  // namespace PropDlgInternal
}  // namespace MRScript
