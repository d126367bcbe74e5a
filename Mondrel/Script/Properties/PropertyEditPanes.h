#pragma once
// The property edit panes of the script properties window: small child
// dialogs laid over the owner's placeholder, one per kind of value (a check
// box for bools, edit boxes for ints, floats and strings, a form chooser, a
// quest-alias chooser and a reference chooser for objects), and the array
// pane with its element list and its own set of element panes. Each pane
// converts between its controls and a property value; object values are
// handles of the editor's handle policy. A pane never writes to a bound
// script: its owner reads it back. UI thread.

#include <cstdint>

#include "Mondrel/Script/ScriptDialog.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXCore/QXTArray.h"
#include "QXScript/IObjectHandlePolicy.h"
#include "QXScript/QXScriptBoundScript.h"
#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QRNForm;
class QRNObjectREFR;
class QRNRefSelectControl;
class VLTBaseAlias;

namespace MRScript {
namespace PropDlgInternal {

using PropertyValue = QXScriptBoundScript::PropertyValue;
using TypeWord = QXScriptVariable::TypeWord;

// Dialog resources and controls of the panes.
constexpr uint16_t kBoolPaneResource = 434;
constexpr uint16_t kNumberPaneResource = 436;
constexpr uint16_t kObjectPaneResource = 435;
constexpr uint16_t kAliasPaneResource = 3394;
constexpr uint16_t kReferencePaneResource = 431;
constexpr uint16_t kArrayPaneResource = 465;
constexpr int kBoolCheck = 5490;
constexpr int kValueEdit = 5489;
constexpr int kValueLabel = 5116;
constexpr int kObjectList = 5487;
constexpr int kQuestList = 5491;
constexpr int kAliasList = 5492;
constexpr int kPickButton = 5436;
constexpr int kCellList = 1022;
constexpr int kReferenceList = 5433;
constexpr int kElementList = 5819;
constexpr int kAddButton = 3681;
constexpr int kRemoveButton = 3682;
constexpr int kMoveUpButton = 3683;
constexpr int kMoveDownButton = 3684;
constexpr int kDuplicateButton = 3685;
constexpr int kPlaceholder = 5432;

// Alias kinds of the handle policy.
constexpr uint32_t kAliasKindAny = 136;
constexpr uint32_t kAliasKindReference = 137;
constexpr uint32_t kAliasKindLocation = 138;

// A declared type reduced to its kind: 0-15 as they are; above 15 an odd
// value (or one of 11-15) is 11, any other 1.
uint32_t GetTypeKind(TypeWord declaredType);
// A fresh value of the declared type's kind (state 1).
PropertyValue MakeFreshValue(TypeWord declaredType);

// The key filters of the number and name edits: whether a typed character
// is taken, given the edit's text and selection.
enum class KeyFilter { kInteger, kFloat, kIdentifier };
bool AcceptsKey(KeyFilter filter, char key, const char* text, uint32_t selectionStart, uint32_t selectionEnd);
// Replaces the edit's window procedure by the filter (the previous one kept in
// the edit's dialog extra data of type 16, put back on WM_DESTROY). Refused
// characters beep and are dropped.
void InstallKeyFilter(HWND edit, KeyFilter filter);

// A pane over a placeholder, counted.
class EditPaneBase : public QXIntrusiveRefCounted, public EmbeddedChildDialog {
 public:
  using Pointer = QXTSmartPointer<EditPaneBase>;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  // The stretched control keeps its left edge, its height and its gap to the right edge.
  struct Stretch {
    int left = 0;
    int rightGap = 0;
    int height = 0;
  };
  void Measure(int controlID, Stretch& stretch) const;
  void Fit(int controlID, const Stretch& stretch) const;
  // The controls this pane stretches (up to three), measured at WM_INITDIALOG.
  int m_stretched[3] = {0, 0, 0};
  Stretch m_stretch[3];
};

class BoolEditPane : public EditPaneBase {
 public:
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// The three edit panes share resource 436; each labels and filters its edit.
class NumberEditPane : public EditPaneBase {
 public:
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  virtual const char* Label() const = 0;
  // The edit's key filter; none for strings.
  virtual bool Filter(KeyFilter& filter) const = 0;
};
class IntEditPane : public NumberEditPane {
  const char* Label() const override { return "Int Value:"; }
  bool Filter(KeyFilter& filter) const override {
    filter = KeyFilter::kInteger;
    return true;
  }
};
class FloatEditPane : public NumberEditPane {
  const char* Label() const override { return "Float Value:"; }
  bool Filter(KeyFilter& filter) const override {
    filter = KeyFilter::kFloat;
    return true;
  }
};
class StringEditPane : public NumberEditPane {
  const char* Label() const override { return "String Value:"; }
  bool Filter(KeyFilter&) const override { return false; }
};

class ObjEditPane : public EditPaneBase {
 public:
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Lists the forms of the form type (those fitting the type name when one
  // is given) after " NONE " and selects the handle's form (else the first entry).
  void SetObjects(QXScript::ObjectHandle handle, uint32_t formType, const QXFixedString& typeName);
  QXScript::ObjectHandle GetHandle() const;
  // Whether the form's handle fits the script type.
  static bool ObjectFilter(QRNForm* form, const QXFixedString& typeName);

 private:
  QXFixedString m_typeName;
};

class AliasEditPane : public EditPaneBase {
 public:
  // Takes the aliases whose handle fits the type name (all when it is empty).
  class ScriptFilterFunctor : public QRNQuest::IAliasFilterFunctor {
   public:
    explicit ScriptFilterFunctor(const QXFixedString& typeName) : m_typeName(typeName) {}
    bool operator()(const VLTBaseAlias* alias) const override;

   private:
    QXFixedString m_typeName;
  };

  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Lists the quests and selects the alias's quest, or the quest the form
  // belongs to when the handle names no alias; then its aliases of the kind.
  void SetAlias(QXScript::ObjectHandle handle, QRNForm* form, uint32_t aliasKind, const QXFixedString& typeName);
  void FillAliases();
  QXScript::ObjectHandle GetHandle() const;

 private:
  QXFixedString m_typeName;
  uint32_t m_aliasKind = kAliasKindAny;
};

class RefEditPane : public EditPaneBase {
 public:
  ~RefEditPane() override;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Shows the handle's reference in its cell; without one, the cell of the
  // script's form when that is a reference, with nothing selected.
  void SetReference(QXScript::ObjectHandle handle, QRNForm* form, const QXFixedString& typeName);
  QXScript::ObjectHandle GetHandle() const;
  // "角色" takes references to non-player characters; other names the
  // references whose handle fits.
  static bool ReferenceFilter(QRNObjectREFR* reference, const QXFixedString& typeName);
  QRNRefSelectControl* GetChooser() const { return m_chooser; }

 private:
  static bool ChooserFilter(QRNObjectREFR* reference, void* userData);
  QXFixedString m_typeName;
  QRNRefSelectControl* m_chooser = nullptr;
};

// The seven scalar panes and the kind of the one shown (0: none).
class EditPaneSet {
 public:
  enum Kind : uint32_t { kNone = 0, kBool, kInt, kFloat, kString, kObject, kAlias, kReference, kKindCount };

  EditPaneSet();
  ~EditPaneSet();
  EditPaneSet(const EditPaneSet&) = delete;
  EditPaneSet& operator=(const EditPaneSet&) = delete;

  bool Create(HWND parent, HWND placeholder);
  void Layout();
  void EnableControls(bool enable);
  void Show(bool show);
  // Chooses the pane by the declared type's kind and shows the value in it;
  // the bool pane's check box is labelled with label.
  void SetValue(TypeWord declaredType, const PropertyValue& value, QRNForm* form, const char* label);
  void ChooseObjectPane(TypeWord declaredType, const PropertyValue& value, QRNForm* form);
  // A fresh value of the declared kind filled from the pane of the current kind.
  void GetValue(TypeWord declaredType, PropertyValue& value) const;
  uint32_t GetKind() const { return m_kind; }
  EditPaneBase* GetPane(uint32_t kind) const;

 private:
  uint32_t m_kind = kNone;
  EditPaneBase::Pointer m_panes[kKindCount];
};

class ArrayEditPane : public EditPaneBase {
 public:
  using Pointer = QXTSmartPointer<ArrayEditPane>;
  INT_PTR DialogProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void Load(TypeWord declaredArrayType, const PropertyValue& value, QRNForm* form);
  void OnSelectionChanged();
  void Add();
  void Duplicate();
  void Remove();
  void MoveUp();
  void MoveDown();
  void EnableEditing(bool editable);
  // Reads the element panes into the selected element, then copies all out.
  void Commit(QXTArray<PropertyValue>& elements);
  void Layout();
  const EditPaneSet& GetElementPanes() const { return m_panes; }
  int GetSelection() const { return m_selection; }

 private:
  void InsertAfterSelection(const PropertyValue& element);
  void ShowSelection();
  void Redraw() const;

  TypeWord m_elementType = 0;
  QXTArray<PropertyValue> m_elements;
  int m_selection = -1;
  bool m_editable = true;
  QRNForm* m_form = nullptr;
  EditPaneSet m_panes;
  int m_buttonWidth = 0;
  int m_buttonHeight = 0;
  int m_buttonGap = 0;
  int m_listGap = 0;
  int m_elementHeight = 0;
};

}  // namespace PropDlgInternal
}  // namespace MRScript
