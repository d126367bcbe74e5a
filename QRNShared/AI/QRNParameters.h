#pragma once
// QRNParameters: the parameters of one condition function call. Each
// parameter has its own typed slot: a number (or enumeration, or an alias or
// package data index when the parameter mode binds it), a form, or a
// string. On file the parameters share two 32-bit words: with up to two
// parameters one word each; with three, parameters 1 and 2 are the low and
// high halves of word 1 and parameter 3 is word 2 (GetEventData's function,
// member and data). UI thread only.

#include <cstdint>
#include <string>
#include <vector>

class QRNForm;
class IPackageData;
class IPackageDataTypeCheck;
class VLTPackageDataList;
struct HWND__;

class QRNParameters {
 public:
  static constexpr uint32_t kMaxParameters = 3;
  // Parameter modes (from the condition item's flags).
  static constexpr uint32_t kModeNone = 0;
  static constexpr uint32_t kModeAliases = 1;
  static constexpr uint32_t kModePackageData = 2;
  // The value of a bound parameter that names no alias or no package datum.
  static constexpr uint32_t kNoAlias = 0xFFFFFFFFu;
  static constexpr uint32_t kNoPackageData = 255;

  uint16_t GetFunction() const { return m_function; }
  // Takes the function index and clears every parameter.
  void SetFunction(uint16_t function);
  // The function's parameter count; a function with more than three is
  // handled as having three (asserted).
  uint32_t GetCount() const;

  // The stored value of a parameter (a form parameter's form ID as read,
  // 0 for a string one). Words 1 and 2 are kept for a function with fewer
  // parameters; 0 past them. Setting a parameter 1 or
  // 2 of a three-parameter function keeps its low 16 bits. A new GetZELTValue
  // kind that changes whether the datum is a form clears the datum.
  uint32_t Get(uint32_t index) const;
  void Set(uint32_t index, uint32_t value);
  // A form parameter's form (null before resolution and for none). Setting
  // a form also stores its ID as the value.
  QRNForm* GetForm(uint32_t index) const;
  void SetForm(uint32_t index, QRNForm* form);
  // The text of parameter 1 or 2 ("" for none). A non-empty text replaces
  // the stored one; an empty or null text clears it. A text kept with a
  // parameter that is no string (read from the file) is written back.
  const std::string& GetString(uint32_t index) const;
  void SetString(uint32_t index, const char* text);
  bool HasString(uint32_t index) const { return index < 2 && m_hasString[index]; }
  // Keeps a text read for parameter 1 or 2 even when empty, so it is written back.
  void KeepString(uint32_t index, const std::string& text);

  // The type of a parameter (0-83); -1 at or past the count.
  int32_t GetType(uint32_t index) const;
  // By the type's flag; GetZELTValue's datum by its kind.
  bool IsFormParam(uint32_t index) const;
  // ObjectReferenceID, Actor, Map Marker and Container.
  bool IsReferenceLike(uint32_t index) const;
  // String and VM Variable Name.
  bool IsStringParam(uint32_t index) const;
  bool IsVMVariableName(uint32_t index) const;
  // Mode 1: reference-like; mode 2: reference-like or no form parameter; mode 0: never.
  bool IsBound(uint32_t index, uint32_t mode) const;
  // An unbound form parameter.
  bool IsUnboundForm(uint32_t index, uint32_t mode) const { return IsFormParam(index) && !IsBound(index, mode); }

  // The two file words from the slots: unbound resolved forms as their
  // form IDs, strings as 0, three parameters packed.
  void GetFileWords(uint32_t mode, uint32_t* word1, uint32_t* word2) const;
  // The slots from the two file words (forms and texts cleared).
  void SetFileWords(uint32_t word1, uint32_t word2);

  // The other record takes this one's function and parameters (its own
  // texts are dropped first).
  void CopyTo(QRNParameters& other) const;
  void FreeStrings();
  // Different in function or any parameter: strings ignoring case, forms by
  // form, other values by value.
  bool IsDifferent(const QRNParameters& other) const;
  // The owner becomes, or stops being, a user of each unbound form parameter.
  void AddFormUses(QRNForm* owner, uint32_t mode) const;
  void RemoveFormUses(QRNForm* owner, uint32_t mode) const;
  // Every unbound form parameter equal to form becomes none.
  void ClearForm(const QRNForm* form, uint32_t mode);

  // One parameter's display text ("UNKNOWN" for a type without one or a
  // value without a name): a form by its editor ID (short form) or its type
  // name and editor ID; numbers, stages, axes as their character, the
  // enumerations, crime types, object types, misc statistics, skill
  // actions, ZELT kinds and data, furniture types and the event-data
  // functions and members of the owner's story event by name; an
  // alias-bound parameter "Alias: %s" or "INVALID ALIAS", a package-data
  // bound one the owning package's datum name or "INVALID" (owner may be null).
  std::string GetParamText(uint32_t index, uint32_t mode, bool shortForm, const QRNForm* owner = nullptr) const;
  // The parameters' texts joined by ", "; "NONE" for a function without parameters.
  std::string GetText(uint32_t mode, bool shortForm, const QRNForm* owner = nullptr) const;

  // A named value of an enumeration parameter type.
  struct NamedValue {
    const char* m_name;
    uint32_t m_value;
  };
  // The named values of an enumeration type (Axis, Sex, Alignment,
  // CriticalStage, Relationship Rank, Casting Source, Ward State) in list
  // order with their count; null and 0 for any other type.
  static const NamedValue* GetNamedValues(int32_t type, uint32_t* count);

  // The data list of the owning package's custom data; null for a form that
  // is no package or a package without custom data.
  static const VLTPackageDataList* GetOwnerPackageData(const QRNForm* owner);
  // The package-data type a parameter bound in package-data mode is handled
  // as: its own type when that is a package-data type (71, 72, 75, 78), 75
  // for a reference-like one, else 72.
  int32_t GetPackageDataType(uint32_t index) const;
  // Whether value is of the kind a package-data type asks for: numeric (72)
  // Bool, Int or Float; reference (75) a target; location (78) a value that
  // serves as a location (a location or a reference);
  // possibly null (71) any value. False for null and other types.
  static bool IsPackageDataOfKind(int32_t type, const IPackageData* value);
  // The checks a value of a package-data type must pass one of, ended by a
  // null pointer: numeric (72) int, float, bool; reference (75) the target;
  // location (78) the location. Null for any other type (possibly null, 71,
  // takes any value). Made on first use, kept until exit.
  static const IPackageDataTypeCheck* const* GetAcceptedTypeChecks(int32_t type);

  // The names of the int, float and bool variables (basic codes 3-5) that
  // the scripts bound to form declare, each script's type then its parents',
  // in binding order; each type is read again first (a failure is reported,
  // SCRIPTS). Nothing while the script machine holds no compiled types.
  static void CollectVMVariableNames(const QRNForm* form, std::vector<std::string>& names);
  // After loading: a VM Variable Name after a form parameter must name a
  // variable of a script bound to that form (reported, MASTERFILE, with the
  // owner's text); skipped while the script machine holds no compiled types.
  void CheckVMVariableNames(uint32_t mode, const std::string& ownerText) const;

  // The parameter dialog for this record, the owning form and the mode;
  // true when the user accepted it. Reached through the hook the editor
  // installs at start-up; false without it.
  using EditHook = bool (*)(HWND__* parent, QRNParameters& parameters, QRNForm* owner, uint32_t mode);
  static void InstallEditInDialogHook(EditHook hook);
  bool EditInDialog(HWND__* parent, QRNForm* owner, uint32_t mode);

 private:
  uint32_t GetValueSlots() const;

  uint16_t m_function = 0;
  uint32_t m_values[kMaxParameters] = {0, 0, 0};
  QRNForm* m_forms[kMaxParameters] = {nullptr, nullptr, nullptr};
  std::string m_strings[2];
  bool m_hasString[2] = {false, false};
};
