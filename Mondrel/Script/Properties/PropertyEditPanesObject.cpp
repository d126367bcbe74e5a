// The panes of object values: the form chooser, the quest-alias chooser and
// the reference chooser. Handles come from and go to the editor's handle policy.

#include <cstring>

#include "Mondrel/QRNForms/Quests/QuestAliasComboBox.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Properties/PropertyEditPanes.h"
#include "Mondrel/Script/Properties/ScriptPropertyChecks.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestFormWalks.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace MRScript {
namespace PropDlgInternal {

namespace {

constexpr uint8_t kFormTypeQuest = 77;
constexpr uint8_t kFormTypeNPC = 43;
constexpr uint32_t kObjectPaneReferenceType = 61;
constexpr const char* kActorTypeName = "角色";

// Null while there is no script machine. The type checks answer false for a null machine, so a
// filter with a type name then lets nothing through.
QXScriptIVirtualMachine* ObjectPaneMachine() {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? vm->GetVirtualMachine() : nullptr;
}

QXScript::ObjectHandle EmptyHandle() { return HandlePolicy::kEmptyHandle; }

// A null object and a missing machine both give the empty handle, so callers need not check either
// case themselves.
QXScript::ObjectHandle HandleOf(uint32_t typeID, const void* object) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr && object != nullptr ? vm->GetHandlePolicy().GetHandleForObject(typeID, object) : EmptyHandle();
}

// The result is untyped: the caller has to cast it to the class that belongs to the typeID it
// passed.
void* ObjectOf(uint32_t typeID, QXScript::ObjectHandle handle) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  return vm != nullptr ? vm->GetHandlePolicy().GetObjectForHandle(typeID, handle) : nullptr;
}

bool FitsType(QXScript::ObjectHandle handle, const QXFixedString& typeName) {
  return ObjectFitsNamedScriptType(handle, typeName, ObjectPaneMachine());
}

// Adapts ObjectFilter to the plain callback of the combo box filler; userData has to point to the
// type name.
bool ObjectComboFilter(QRNForm* form, void* userData) {
  return ObjEditPane::ObjectFilter(form, *static_cast<const QXFixedString*>(userData));
}

// The quest a script's form belongs to: the quest itself, or the owning
// quest of a topic info, a package or a scene.
QRNQuest* QuestOfForm(QRNForm* form) {
  if (form == nullptr) return nullptr;
  // The form type is compared before each cast, as static_cast itself checks nothing.
  if (form->GetFormType() == kFormTypeQuest) return static_cast<QRNQuest*>(form);
  const QRNForm* owner = GetOwningQuest(form);
  return owner != nullptr && owner->GetFormType() == kFormTypeQuest
             ? static_cast<QRNQuest*>(const_cast<QRNForm*>(owner))
             : nullptr;
}

}  // namespace

// ---- forms ----

INT_PTR ObjEditPane::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The list has to be entered before the base class sees the message, because the base measures
  // the entered controls during WM_INITDIALOG.
  if (message == WM_INITDIALOG) m_stretched[0] = kObjectList;
  return EditPaneBase::DialogProc(message, wParam, lParam);
}

bool ObjEditPane::ObjectFilter(QRNForm* form, const QXFixedString& typeName) {
  return form != nullptr && FitsType(HandleOf(HandlePolicy::kTypeAnyForm, form), typeName);
}

// Refills the list with the forms of one form type that fit the script type, then selects the form
// behind the handle. The form type is cut to eight bits for the filler, so it must be below 256.
void ObjEditPane::SetObjects(QXScript::ObjectHandle handle, uint32_t formType, const QXFixedString& typeName) {
  // The filter is given the address of this member and not of the parameter, so the pointer stays
  // good for as long as the pane exists.
  m_typeName = typeName;
  HWND list = GetItem(kObjectList);
  if (list == nullptr) return;
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  // An empty type name means no restriction: the filler then gets neither a filter nor data for
  // one.
  const bool filtered = !(typeName == "");
  QRNDialog::FillFormComboBox(list, uint8_t(formType), true, true, filtered ? &ObjectComboFilter : nullptr,
                              filtered ? &m_typeName : nullptr, nullptr, nullptr);
  QRNForm* form = static_cast<QRNForm*>(ObjectOf(HandlePolicy::kTypeAnyForm, handle));
  ComboBoxSelectByData(list, form);
}

QXScript::ObjectHandle ObjEditPane::GetHandle() const {
  auto* form = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetItem(kObjectList)));
  // The handle is made with the form's own type, although the lookup in SetObjects goes through
  // kTypeAnyForm. An entry without a form gives the empty handle.
  return form != nullptr ? HandleOf(form->GetFormType(), form) : EmptyHandle();
}

// ---- quest aliases ----

bool AliasEditPane::ScriptFilterFunctor::operator()(const VLTBaseAlias* alias) const {
  // This test comes before the null test, so without a type name even a null alias is accepted.
  if (m_typeName == "") return true;
  return alias != nullptr && FitsType(HandleOf(kAliasKindAny, alias), m_typeName);
}

INT_PTR AliasEditPane::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Both combo boxes are entered before the base class measures them. A new choice of quest makes
  // the alias list stale, so it is rebuilt at once and the message ends here.
  if (message == WM_INITDIALOG) {
    m_stretched[0] = kQuestList;
    m_stretched[1] = kAliasList;
  } else if (message == WM_COMMAND && LOWORD(wParam) == kQuestList && HIWORD(wParam) == CBN_SELCHANGE) {
    FillAliases();
    return TRUE;
  }
  return EditPaneBase::DialogProc(message, wParam, lParam);
}

// The order matters. FillAliases uses the kind and the type name and reads the quest from the
// combo box, so all three must be in place before it runs. It also selects the first entry, so the
// value's own alias can be selected only afterwards.
void AliasEditPane::SetAlias(QXScript::ObjectHandle handle, QRNForm* form, uint32_t aliasKind,
                             const QXFixedString& typeName) {
  m_aliasKind = aliasKind;
  m_typeName = typeName;
  HWND quests = GetItem(kQuestList);
  if (quests == nullptr) return;
  const auto* alias = static_cast<const VLTBaseAlias*>(ObjectOf(kAliasKindAny, handle));
  QRNDialog::FillFormComboBox(quests, kFormTypeQuest, true, true, nullptr, nullptr, nullptr, nullptr);
  // An alias brings its own quest. For an empty value the quest of the script's form is offered
  // instead, which leaves only the alias to choose.
  QRNQuest* quest = alias != nullptr ? alias->GetQuest() : QuestOfForm(form);
  ComboBoxSelectByData(quests, quest);
  FillAliases();
  if (alias != nullptr) {
    // Entries carry the alias ID itself in their data, cast to a pointer: alias 5 is stored as the
    // value 5. GetHandle casts it back, so it must not be dereferenced.
    ComboBoxSelectByData(GetItem(kAliasList), reinterpret_cast<void*>(intptr_t(alias->GetAliasID())));
  }
}

// Runs for a new value and for each change of quest. Without a quest the list stays empty and is
// disabled.
void AliasEditPane::FillAliases() {
  HWND aliases = GetItem(kAliasList);
  if (aliases == nullptr) return;
  SendMessageA(aliases, CB_RESETCONTENT, 0, 0);
  const auto* quest = static_cast<const QRNQuest*>(ComboBoxGetSelectedData(GetItem(kQuestList)));
  if (quest != nullptr) {
    // The filter is a local object handed over by address, so it exists only while the list is
    // being filled.
    const ScriptFilterFunctor filter(m_typeName);
    if (m_aliasKind == kAliasKindReference) {
      QuestAliasComboBox::FillRefAliasComboBox(aliases, quest, true, &filter);
    } else if (m_aliasKind == kAliasKindLocation) {
      QuestAliasComboBox::FillLocAliasComboBox(aliases, quest, true, &filter);
    } else {
      QuestAliasComboBox::FillAliasComboBox(aliases, quest, true, &filter);
    }
    ComboBoxSetCurSel(aliases, 0);
  }
  // Enabled with aliases to choose (more than the " NONE " entry).
  EnableWindow(aliases, SendMessageA(aliases, CB_GETCOUNT, 0, 0) > 1 ? TRUE : FALSE);
}

QXScript::ObjectHandle AliasEditPane::GetHandle() const {
  const auto* quest = static_cast<const QRNQuest*>(ComboBoxGetSelectedData(GetItem(kQuestList)));
  HWND aliases = GetItem(kAliasList);
  const int selected = int(SendMessageA(aliases, CB_GETCURSEL, 0, 0));
  // CB_GETCURSEL answers -1 when nothing is selected, which counts as an empty value, as does a
  // missing quest.
  if (quest == nullptr || selected < 0) return EmptyHandle();
  // " NONE " carries -1.
  const auto id = int32_t(intptr_t(ComboBoxGetItemData(aliases, selected)));
  const VLTBaseAlias* alias = id >= 0 ? quest->GetAliasByID(id) : nullptr;
  // The handle is made with the kind the pane was set up for, while SetAlias and the filter look
  // aliases up under kAliasKindAny.
  return alias != nullptr ? HandleOf(m_aliasKind, alias) : EmptyHandle();
}

// ---- references ----

RefEditPane::~RefEditPane() { delete m_chooser; }

// Adapts ReferenceFilter to the chooser's callback. SetReference passes the address of m_typeName
// as userData.
bool RefEditPane::ChooserFilter(QRNObjectREFR* reference, void* userData) {
  return ReferenceFilter(reference, *static_cast<const QXFixedString*>(userData));
}

bool RefEditPane::ReferenceFilter(QRNObjectREFR* reference, const QXFixedString& typeName) {
  if (reference == nullptr) return false;
  // For this type name the form type of the base object decides, without a look at scripts. A
  // reference to an NPC form passes even with no script bound to it, and one without a base object
  // fails. Other type names go through the script type check.
  if (std::strcmp(typeName.c_str(), kActorTypeName) == 0) {
    QRNForm* base = reference->GetBaseObject();
    return base != nullptr && base->GetFormType() == kFormTypeNPC;
  }
  return FitsType(HandleOf(kObjectPaneReferenceType, reference), typeName);
}

INT_PTR RefEditPane::DialogProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    m_stretched[0] = kCellList;
    m_stretched[1] = kReferenceList;
    m_stretched[2] = kPickButton;
    const int ids[3] = {kPickButton, kCellList, kReferenceList};
    // The pane owns the chooser. An earlier one is deleted first, so a repeated WM_INITDIALOG does
    // not leak it.
    delete m_chooser;
    m_chooser = new QRNRefSelectControl(GetWindow(), ids, nullptr, nullptr, false);
    // A chooser that lacks its controls is dropped again. m_chooser is null from then on, which is
    // why the other methods test it before use.
    if (m_chooser->HasControls()) {
      m_chooser->Enable(false);
      ComboBoxSetCurSel(GetItem(kCellList), -1);
      ComboBoxSetCurSel(GetItem(kReferenceList), -1);
    } else {
      delete m_chooser;
      m_chooser = nullptr;
    }
  }
  const INT_PTR answer = EditPaneBase::DialogProc(message, wParam, lParam);
  // The base class goes first, so resizing is done by the time the chooser is offered the message.
  // WM_INITDIALOG is held back because the chooser was only created during it. If the chooser does
  // not take the message, the answer of the base stands.
  if (m_chooser != nullptr && message != WM_INITDIALOG) {
    INT_PTR result = 0;
    if (m_chooser->HandleMessage(GetWindow(), message, wParam, lParam, &result)) return TRUE;
  }
  return answer;
}

// Shows the value's reference if the handle leads to one. Otherwise both lists are left without a
// selection, and at most the cell of the script's own reference is filled in.
void RefEditPane::SetReference(QXScript::ObjectHandle handle, QRNForm* form, const QXFixedString& typeName) {
  m_typeName = typeName;
  if (m_chooser == nullptr) return;
  const bool filtered = !(typeName == "");
  // The filter is set before the lists are filled, so that it applies to the entries about to be
  // added. An empty type name removes the filter of an earlier property.
  m_chooser->SetFilter(filtered ? &ChooserFilter : nullptr, filtered ? &m_typeName : nullptr);
  QRNForm* target = static_cast<QRNForm*>(ObjectOf(kObjectPaneReferenceType, handle));
  QRNObjectREFR* reference = target != nullptr ? target->AsReference() : nullptr;
  if (reference != nullptr) {
    QRNRefSelectControl::Handle own;
    reference->GetHandle(own);
    m_chooser->ResetAndSetReferences(own, QRNRefSelectControl::Handle());
    return;
  }
  m_chooser->Reset();
  ComboBoxSetCurSel(GetItem(kCellList), -1);
  ComboBoxSetCurSel(GetItem(kReferenceList), -1);
  QRNObjectREFR* home = form != nullptr ? form->AsReference() : nullptr;
  if (home != nullptr && home->GetParentCell() != nullptr) {
    // The cell of the script's own reference is offered, but no reference is
    // chosen for the user: the value stays empty until one is picked.
    m_chooser->FillReferences(home->GetParentCell());
    ComboBoxSetCurSel(GetItem(kReferenceList), -1);
  }
}

// Empty results come from several places: no chooser, no selected entry, or a selected handle that
// no longer leads to a reference.
QXScript::ObjectHandle RefEditPane::GetHandle() const {
  if (m_chooser == nullptr) return EmptyHandle();
  const QRNRefSelectControl::Handle selected(m_chooser->GetSelectedItemData());
  QRNObjectREFR* reference = selected.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(selected).Get();
  return reference != nullptr ? HandleOf(reference->GetFormType(), reference) : EmptyHandle();
}

}  // namespace PropDlgInternal
}  // namespace MRScript
