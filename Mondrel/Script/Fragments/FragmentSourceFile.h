#pragma once
// MRScript::FragmentSystem::FragmentSourceFile: a form's fragment script
// source ("<folder><scriptName>.osc"). The editor owns the block between the
// begin and end markers: the next fragment index, the generated script
// header, one property per quest alias and one function per fragment, each
// with its optional autocast block. Whatever the user wrote before and after
// the block is kept verbatim. Parse reads the file back line by line
// (markers compare trimmed and ignoring case); Write writes the whole file
// beside the old one and renames it over, so a failed write leaves the old
// file as it was. Names and table keys compare ignoring case. UI thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "Mondrel/Script/Fragments/FragmentKeyTable.h"
#include "Mondrel/Script/Fragments/FragmentScriptInfo.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class VLTBaseAlias;

namespace MRScript {
namespace FragmentSystem {

class FragmentSourceFile : public QXIntrusiveRefCounted {
 public:
  using Pointer = QXTSmartPointer<FragmentSourceFile>;
  using TextTable = FragmentKeyTable<std::string, std::string, SameTextEqual>;

  static constexpr const char* kBeginMarker =
      ";BEGIN FRAGMENT CODE - Do not edit anything between this and the end comment";
  static constexpr const char* kEndMarker =
      ";END FRAGMENT CODE - Do not edit anything between this and the begin comment";

  // The header follows the form type of the form of that ID ("INVALID" when
  // there is none).
  FragmentSourceFile(std::string scriptName, uint32_t formID);
  // The header of a form of that type ("UNKNOWN TYPE" for a type without fragments).
  static std::string HeaderFor(const std::string& scriptName, uint32_t formType);
  ~FragmentSourceFile() override;

  // "<folder><scriptName>.osc"; the script source folder when folder is empty.
  std::string GetPath() const;
  // Reads the file into the object; false when it cannot be opened.
  bool Parse();
  // Writes the file; false (the old file kept) when any write fails.
  bool Write();
  // Empties the four fragment tables.
  void ClearFragments();
  // Adds fragment's function (a present fragment of this script) with its
  // signature and, when it has an autocast type, its autocast text
  // (signature takes the function name; autocast the type twice).
  void AddFragmentEntry(const FragmentScriptInfo::Pointer& fragment, const char* signature, const char* autocast);
  // out becomes a fresh copy of fragment with its code read from source (or
  // a warning text when it cannot be); null empties out.
  static void LoadFragment(const FragmentScriptInfo::Pointer& fragment, const FragmentSourceFile& source,
                           FragmentScriptInfo::Pointer& out);
  // Empties table, then gives each alias (in order) its sanitized name ->
  // the script type the editor's script machine registers for type ID 137
  // (a reference alias), 138 (a location alias) or 136 (any other alias), as
  // the editor's script VM object hands types out; "None" for a type it does
  // not have (no compiled script), or without one. A later alias whose name
  // sanitizes the same overwrites the earlier one's entry.
  static void BuildAliasProperties(const std::vector<const VLTBaseAlias*>& aliases, TextTable& table);
  // Every character but "_", letters and digits becomes "_".
  static std::string SanitizeName(const std::string& text);
  // Without leading and trailing spaces, tabs, CRs and LFs.
  static std::string TrimWhitespace(const std::string& text);

  std::string scriptName;
  std::string scriptHeader;
  std::string folder;
  uint32_t nextFragmentIndex = 0;
  std::string textBefore;
  std::string textAfter;
  TextTable aliasProperties;
  TextTable functionHeaders;
  TextTable functionCode;
  TextTable autoCastTypes;
  TextTable autoCastTexts;

 private:
  // The text of the whole file as Write lays it out.
  std::string Layout() const;
};

}  // namespace FragmentSystem
}  // namespace MRScript
