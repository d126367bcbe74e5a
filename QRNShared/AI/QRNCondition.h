#pragma once
// QRNCondition: an ordered list of condition items. Each item names a
// condition function with its parameters, the reference it runs on, and
// compares the function's result with a value (or a global's value); items
// are AND-ed, or OR-ed with the next one when their OR flag is set. The
// editor evaluates only the functions of ConditionFunctionTable. UI thread
// only.

#include "QRNShared/AI/QRNParameters.h"
#include "QXCore/QXTArray.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QRNFile;
class QRNForm;
using QRNFormList = QXTArray<QRNForm*>;
class QRNCondition;
struct HWND__;
class QRNGlobal;
class QRNObjectREFR;
class QRNQuest;
class VLTBaseAlias;

// What an evaluation runs on: the subject, the target and the quest whose
// aliases the items name (null when the list has none).
struct ConditionCheckParams {
  QRNObjectREFR* m_subject = nullptr;
  QRNObjectREFR* m_target = nullptr;
  const QRNQuest* m_quest = nullptr;

  // The quest taken from the list's owning form (GetOwnerQuest; null for none).
  static ConditionCheckParams InitFromForm(QRNObjectREFR* subject, QRNObjectREFR* target, const QRNForm* owner);
};

// The quest of a condition list's owner: a quest itself, a package's owning
// quest, a topic info's topic's quest, a scene's parent quest; null for other
// forms.
const QRNQuest* GetOwnerQuest(const QRNForm* owner);
// The scene of a condition list's owner (a working copy counts as the real
// form of its ID): a scene itself; a quest its first scene, the first loaded
// scene whose parent quest it is; a topic its quest's; a topic info its
// topic's; null for every other form and for none.
QRNForm* GetOwnerScene(const QRNForm* owner);
// The story event (4-character code) of a condition list's owner: for a
// story-manager branch, quest or event node the event of the nearest event
// node up its parents; else the event of the owner's quest (GetOwnerQuest);
// QRNQuest::kNoEvent for none.
uint32_t GetOwnerEvent(const QRNForm* owner);

struct QRNConditionItem {
  // Flags byte.
  static constexpr uint8_t kFlagOr = 0x01;
  static constexpr uint8_t kFlagUseAliases = 0x02;
  static constexpr uint8_t kFlagUsePackageData = 0x08;
  static constexpr uint8_t kFlagUseGlobal = 0x04;
  static constexpr uint8_t kFlagSwapSubjectAndTarget = 0x10;
  static constexpr uint8_t kOperatorShift = 5;  // bits 5-7: 0 "==" ... 5 "<="

  // Run-on kinds.
  static constexpr uint8_t kRunOnSubject = 0;
  static constexpr uint8_t kRunOnTarget = 1;
  static constexpr uint8_t kRunOnReference = 2;
  static constexpr uint8_t kRunOnCombatTarget = 3;
  static constexpr uint8_t kRunOnQuestAlias = 5;  // the third value is the alias ID

  // A new item runs GetIsID on the subject with "==" and 1.00.
  QRNConditionItem();

  // The function index and its parameters.
  QRNParameters m_parameters;
  uint8_t m_flags = 0;
  uint8_t m_runOn = kRunOnSubject;  // 0 to 7
  float m_comparisonValue = 0.0f;
  QRNGlobal* m_global = nullptr;   // compared instead of the value with kFlagUseGlobal
  // As read from the file (and written back): the global's form ID, the
  // run-on reference's form ID and the third value.
  uint32_t m_globalID = 0;
  uint32_t m_referenceID = 0;
  int32_t m_thirdValue = -1;

  static constexpr uint32_t kRecordSize = 32;
  static constexpr uint32_t kMaxStringLength = 260;

  // Chooses the function by opcode (0x1000-0x12D6) or index (0-726); anything
  // else changes nothing (false). The parameters are cleared and the
  // function's defaults applied: operator, value (only without the
  // use-global flag) and for some functions parameter 1; the scene
  // functions take the scene of the list's owner (may be null).
  bool SetFunction(uint32_t opcodeOrIndex, const QRNForm* owner = nullptr);
  uint16_t GetFunction() const { return m_parameters.GetFunction(); }

  uint8_t GetOperator() const { return m_flags >> kOperatorShift; }
  void SetOperator(uint8_t op) { m_flags = uint8_t((m_flags & 0x1F) | (op << kOperatorShift)); }
  // The value compared with: the global's when the use-global flag is set (0 without a global).
  float GetComparisonValue() const;
  // Runs the function on the reference the run-on kind names (subject and
  // target exchanged with the swap flag when both exist) and compares.
  // False for a function that is no condition function, and for one that
  // needs a reference when there is none; true for a function the editor
  // does not test. GetIsAliasRef is true with the value 0, else its false
  // result is compared. Operators 6 and 7 pass.
  bool Evaluate(QRNObjectREFR* subject, QRNObjectREFR* target) const;
  // The same with the check's quest: GetIsAliasRef finds the alias there
  // (following aliases that name another quest's alias, a loop ending false)
  // and tests the subject against its fill and voice-type restriction.
  bool Evaluate(const ConditionCheckParams& params) const;
  // After all data files are loaded, with the owning form (may be null):
  // the form parameters that the parameter mode does not bind and the
  // global become forms, the run-on reference's ID is taken into the load
  // order (the owner becomes the forms' user); what does
  // not resolve is reported (MASTERFILE) and left null, as is an item whose
  // function is no condition function (the item stays).
  void InitItem(QRNForm* owner);
  // 0 none, 1 aliases, 2 package data (from the flags).
  uint32_t GetParameterMode() const;
  // Whether the parameter is held by the mode (an alias or package data index, not a form).
  bool IsParameterBound(uint32_t position) const;
  // The reference of the run-on reference's form ID, looked up each time
  // (a deleted reference is never reached through the item); null for none.
  QRNObjectREFR* GetRunOnReference() const;
  // Appends the item's text; parts are bits: 0x01 "OnTarget" (run on the
  // target), 0x80 "OnRef" (run on a reference), 0x40 the parentheses, 0x02
  // the function name, 0x04 the parameters (short form), 0x08 the operator,
  // 0x10 the value or global, 0x20 the connector " OR " / " AND ".
  void BuildText(std::string& text, uint32_t parts) const;
  // The text of a column of the conditions panel: 0 the run-on kind's
  // letter (S T R C L A P E), 1 the function name, 2 the parameters' long
  // text, 3 the operator, 4 "Global: '%s' (%08X)", "Global: NONE" or the
  // value ("%.02f"), 5 "OR" or "AND"; "" for any other column. The owner
  // (may be null) names the aliases, package data and event members.
  std::string GetColumnText(uint32_t column, const QRNForm* owner = nullptr) const;
  // One parameter's display text ("UNKNOWN" for a type without one); the
  // short form names a form by its editor ID only.
  std::string GetParameterText(uint32_t position, bool shortForm) const;
  // The parameters' texts joined by ", "; "NONE" for a function without parameters.
  std::string GetParametersText(bool shortForm) const;
  // The run-on kind's name ("Subject", ..., "Event Data"); "" above 7.
  static const char* GetRunOnName(uint8_t runOn);
  // "==" ... "<=" for 0-5, "" for any other operator.
  static const char* GetOperatorText(uint8_t op);
  // Whether the item names the form: as its global or a parameter form.
  bool UsesForm(const QRNForm* form) const;
  // Different in flags, value (raw bits), run-on kind, reference, third
  // value, function or a parameter (texts compared ignoring case); a
  // missing other item is different.
  bool IsDifferent(const QRNConditionItem* other) const;
  // Takes the other item's fields; a non-temporary owner stops using this
  // item's parameter forms and becomes a user of the new ones.
  void CopyFrom(const QRNConditionItem& other, QRNForm* owner);
  // The result compared with the comparison value by the operator.
  bool Compare(double result) const;
  // "==" with 1.00 or "!=" with 0.00 (the value through GetComparisonValue).
  bool IsTrueTest() const;

  // What the item dialog works on: where it opens, a working copy of the
  // item, and whether it edits and shows the run-on kind.
  struct EditRecord {
    HWND__* m_parent = nullptr;
    QRNCondition* m_list = nullptr;
    int32_t m_x = 0;
    int32_t m_y = 0;
    QRNConditionItem* m_working = nullptr;  // owned by the caller of EditInDialog
    QRNConditionItem* m_edited = nullptr;
    bool m_editable = true;
    bool m_hideRunOn = false;
  };
  using EditHook = bool (*)(EditRecord& record);
  // The editor's item dialog (installed once at start-up).
  static void InstallEditInDialogHook(EditHook hook);
  // Copies this item into the record's working item, runs the item dialog
  // and on OK copies the working item back (with the list's owner); true on
  // OK. False without an installed dialog.
  bool EditInDialog(EditRecord& record);

  // Reads the current CTDA (byte-swapped for a file in the other byte
  // order) and the CIS1/CIS2 that follow it; the cursor stays on the last
  // sub-record read. A CTDA shorter than 32 bytes fills the leading bytes of
  // a zeroed record whose third value is -1 (reported, AI); a string
  // parameter without its text is reported (AI) and stays empty.
  void Load(QRNFile* file);
  // InitItem's check of a parameter the mode binds: an alias ID needs an
  // owner with a quest, a package data index a datum in the owning
  // package's data list (else it becomes 255); both reported (MASTERFILE).
  void CheckBoundParameter(uint32_t position, uint32_t mode, QRNForm* owner);
  // Writes the CTDA (a form parameter set in m_parameterForms as its form's
  // ID, the global's ID with the use-global flag), then CIS1/CIS2 for each
  // string parameter and each text kept with the item.
  void Save() const;
};

class QRNCondition {
 public:
  // An empty list, entered in the owner map without owner while the data
  // handler exists. A list is neither copied nor moved: its address is its key.
  QRNCondition();
  // Leaves the owner map while the form maps exist.
  ~QRNCondition();
  QRNCondition(const QRNCondition&) = delete;
  QRNCondition& operator=(const QRNCondition&) = delete;

  // The form that owns the list, in the one owner map of all lists.
  void SetOwner(QRNForm* owner);
  QRNForm* GetOwner() const;
  // The list the conditions panel copies to and pastes from (no owner).
  static QRNCondition& GetClipboard();
  // The clipboard drops the items naming a form that leaves the data (they
  // would keep its pointer); a clear of all data empties it.
  static void DropClipboardForm(const QRNForm* form);
  static void ClearClipboard() { GetClipboard().ClearAllItems(); }
  // The other list's items copied in place of this list's; a list without
  // a registered owner takes the other's owner unless that is a temporary form.
  void CopyFrom(const QRNCondition& other, QRNForm* owner);
  // Different in length or in any item at the same position.
  bool IsDifferent(const QRNCondition& other) const;
  void ClearAllItems() { m_items.clear(); }

  void AppendItem(const QRNConditionItem& item) { m_items.push_back(item); }
  // Inserts a copy after position items (at the end when the list is shorter).
  void InsertItemAt(const QRNConditionItem& item, size_t position);
  // Removes the item at index; false past the end.
  bool RemoveItem(size_t index);
  // Swaps the item with its successor (down) or predecessor; false when there is none.
  bool MoveItem(size_t index, bool down);
  QRNConditionItem* GetItem(size_t index) { return index < m_items.size() ? &m_items[index] : nullptr; }
  size_t GetCount() const { return m_items.size(); }
  // The byte the conditions panel's fill stores; the list itself never reads it.
  uint8_t GetPanelFlag() const { return m_panelFlag; }
  void SetPanelFlag(uint8_t flag) { m_panelFlag = flag; }

  // The editor's conditions panel, reached through installed functions.
  struct PanelFunctions {
    bool (*m_fill)(HWND__* dialog, QRNCondition& list, bool flag) = nullptr;
    bool (*m_handle)(HWND__* dialog, QRNCondition& list, uint32_t message, uintptr_t wParam, intptr_t lParam,
                     intptr_t* result) = nullptr;
  };
  static void SetPanelFunctions(const PanelFunctions& functions);
  // Fills the dialog's conditions panel with this list; false without a panel.
  bool FillConditionsPanel(HWND__* dialog, bool flag);
  // True when the panel handled the message (result set); false lets the dialog go on.
  bool HandleConditionsPanelMessage(HWND__* dialog, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                    intptr_t* result);
  // Visits every form the items name: each item's resolved form parameters,
  // its global and its run-on reference. A visit that answers true makes the
  // item drop that form (the parameter's form and ID, the global, the run-on
  // reference's ID are cleared). UI thread; the visit must not change the list.
  enum class ItemFormSlot { kParameter, kGlobal, kRunOnReference };
  using ItemFormVisitor = std::function<bool(QRNForm* form, ItemFormSlot slot)>;
  void ForEachItemForm(const ItemFormVisitor& visit);
  // Every item drops its references to a form that is being deleted.
  void RemoveFormReferences(const QRNForm* deletedForm);
  // Records (or removes) owner as a user of every form the items name.
  void AddFormUses(QRNForm* owner);
  void RemoveFormUses(QRNForm* owner);
  // QRNForm::CanCheckInReference for every form the items name; false at the first failure.
  bool CheckFormsValid(QRNForm* owner, const QRNFormList* list);
  // Appends "CF Value (%08X) '%s', " per failing parameter or global and "Ref (%08X) '%s', " per failing run-on reference.
  void DescribeInvalidForms(QRNForm* owner, const QRNFormList* list, std::string& text);

  // Appends the item of the current sub-record when it is a CTDA; other sub-records are left alone.
  void LoadItem(QRNFile* file);
  // Reads the current CITC count, then that many items from the sub-records
  // after it (stopping at the end of the record; a sub-record that is no CTDA is passed over).
  void LoadCounted(QRNFile* file);
  // Every item in order.
  void SaveItems() const;
  // InitItem of every item, with the owning form.
  void InitItems(QRNForm* owner);
  // "CITC" with the item count, then the items.
  void SaveCounted() const;
  const std::vector<QRNConditionItem>& GetItems() const { return m_items; }
  bool IsEmpty() const { return m_items.empty(); }

  // The whole list: OR items group with the items after them up to the
  // first plain one; evaluation stops at the first failing group or item,
  // and skips the rest of a group once a member passed. Empty: true.
  bool Evaluate(QRNObjectREFR* subject, QRNObjectREFR* target) const;
  bool Evaluate(const ConditionCheckParams& params) const;
  // The list combined as Evaluate combines it, each item's result taken from itemResult.
  bool EvaluateItems(const std::function<bool(const QRNConditionItem&)>& itemResult) const;
  // Every item's text with all parts (255), the last without its connector (223).
  void BuildDescription(std::string& text) const;
  // What DescribeFunctionItem writes and which items qualify.
  struct DescribeRequest {
    std::string* m_text = nullptr;
    uint16_t m_function = 0;
    uint32_t m_parts = 0;  // as for QRNConditionItem::BuildText
    bool m_subjectOnly = false;
    bool m_targetOnly = false;
    bool m_referenceOnly = false;
    bool m_markNot = false;
  };
  // The first item of the request's function that runs on what each set
  // switch asks: the text becomes " NOT " (marking NOT, for an item without
  // a global compared with 0) or " ", then the item's text. No such item: " ".
  void DescribeFunctionItem(const DescribeRequest& request) const;
  // True when an item's function is marked as testable on a speaker's base.
  bool HasSpeakerBaseItem() const;
  // The last item's OR flag is cleared (an OR has nothing to join at the end).
  void ClearTrailingOr();
  // Whether the list belongs to the alias's quest (through its owner) and an
  // item names the alias: run on Quest Alias with the alias's ID, or a
  // QuestAlias parameter (with the use-aliases flag also an
  // ObjectReferenceID) holding the ID.
  bool ReferencesAlias(const VLTBaseAlias* alias) const;
  // Every owner form (each once) of a list that names the alias as above;
  // the alias's quest may be a working copy: owners whose quest has its
  // form ID count.
  static std::vector<QRNForm*> CollectAliasUsers(const VLTBaseAlias* alias);
  // What EvaluateFunction evaluates: the check's references, the function
  // index, and an optional flag set when an item of that function ran.
  struct FunctionRequest {
    QRNObjectREFR* m_subject = nullptr;
    QRNObjectREFR* m_target = nullptr;
    uint16_t m_function = 0;
    bool* m_found = nullptr;
  };
  // Evaluates the list for one function index (dialogue filtering). Only
  // items run on Subject are evaluated: a plain item only when it is of
  // that function; inside an OR group also an item of an editor-filtered
  // function; every other item counts as passed. True when nothing ran. The
  // check's quest is the list owner's.
  bool EvaluateFunction(const FunctionRequest& request) const;
  bool EvaluateFunction(uint16_t function, QRNObjectREFR* subject, QRNObjectREFR* target) const {
    return EvaluateFunction(FunctionRequest{subject, target, function, nullptr});
  }

 private:
  // An item runs on the alias ID or names it as an alias parameter.
  bool NamesAliasID(uint32_t id) const;

  std::vector<QRNConditionItem> m_items;
  uint8_t m_panelFlag = 0;
};
