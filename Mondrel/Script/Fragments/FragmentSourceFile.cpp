/*
 * Turns a fragment script's text on disk into tables keyed by function or alias name, and back
 * again. Parse splits the file with a line-driven state machine and Layout rebuilds the same
 * marker format, so a marker spelled differently in one must change in the other too.
 * AddFragmentEntry fills the tables from fragment records, while LoadFragment goes the opposite
 * way and takes a record's code from tables already filled. The header, code and autocast tables
 * are joined by function name alone, and functionHeaders decides which functions Layout visits.
 */
#include "Mondrel/Script/Fragments/FragmentSourceFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "Mondrel/Script/MondrelVM.h"
#include "Platform/Win32/Win32Path.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXCore/QXAssert.h"

namespace MRScript {
namespace FragmentSystem {

namespace {

constexpr size_t kReadBlock = 1024;

// Measures first with a null buffer, then prints into a string of that size; the extra byte in the
// second call is for the terminator. Both strings are passed even when format has one %s, since
// printf ignores surplus arguments. A format may therefore use at most two %s and no other
// conversion. A failed measurement gives an empty string.
std::string Format(const char* format, const std::string& a, const std::string& b = std::string()) {
  const int size = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
  std::string text(size > 0 ? size_t(size) : 0, '\0');
  if (size > 0) std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
  return text;
}

// The text as a line: LF after a CR, CR LF after anything else.
void AppendLine(std::string& out, const std::string& text) {
  // "x" gains CR LF, "x" with a final CR gains only the LF, and text already ending in LF is left
  // alone. Empty text still produces a blank line, which is why Layout tests textBefore and
  // textAfter before passing them.
  out += text;
  if (!text.empty() && text.back() == '\n') return;
  out += !text.empty() && text.back() == '\r' ? "\n" : "\r\n";
}

bool Equals(const std::string& trimmed, const char* marker) { return strcasecmp(trimmed.c_str(), marker) == 0; }

// True when trimmed starts with marker; rest gets the trimmed remainder.
bool StartsWith(const std::string& trimmed, const char* marker, std::string& rest) {
  // For ";BEGIN FRAGMENT Fragment_3" and the marker ";BEGIN FRAGMENT", rest becomes "Fragment_3";
  // a bare marker succeeds with an empty rest, which callers have to check. When the result is
  // false, rest is not touched.
  const size_t length = std::strlen(marker);
  if (trimmed.size() < length || strncasecmp(trimmed.c_str(), marker, length) != 0) return false;
  rest = FragmentSourceFile::TrimWhitespace(trimmed.substr(length));
  return true;
}

void AppendTo(FragmentSourceFile::TextTable& table, const std::string& key, const std::string& line) {
  // A line for a key that has no entry is dropped, so Parse must create the empty entry before it
  // reads the lines that belong to it.
  if (std::string* text = table.Find(key)) *text += line;
}

}  // namespace

FragmentSourceFile::FragmentSourceFile(std::string name, uint32_t formID) : scriptName(std::move(name)) {
  // The body reads the member scriptName because the parameter has already been moved from. ID 0
  // is treated as no form without a lookup.
  const QRNForm* form = formID != 0 ? QRNForm::LookupByID(formID) : nullptr;
  scriptHeader = form != nullptr ? HeaderFor(scriptName, form->GetFormType()) : "INVALID";
}

std::string FragmentSourceFile::HeaderFor(const std::string& name, uint32_t formType) {
  const char* base = nullptr;
  switch (formType) {
    case 76:
      base = "TopicInfo";
      break;
    case 77:
      base = "Quest";
      break;
    case 79:
      base = "Package";
      break;
    case 92:
      base = "Perk";
      break;
    case 122:
      base = "Scene";
      break;
    default:
      return "UNKNOWN TYPE";
  }
  // Name "MyScript" with type 77 gives "Scriptname MyScript Extends Quest Hidden" and a blank
  // line. The text already ends in LF, so AppendLine in Layout adds nothing; the "INVALID" and
  // "UNKNOWN TYPE" texts get their line end there.
  return Format("Scriptname %s Extends %s Hidden\r\n\r\n", name, base);
}

FragmentSourceFile::~FragmentSourceFile() {
  // A nonzero count here means something still holds a counted reference to the object being
  // destroyed.
  if (GetRefCount() != 0) ReportAssertionFailure(__FILE__, __LINE__, "Bad refcount");
}

std::string FragmentSourceFile::GetPath() const {
  std::string base = folder;
  if (base.empty()) {
    const MondrelVM* vm = MondrelVM::GetSingletonOrNull();
    base = vm != nullptr ? vm->GetSourceFolder() : MondrelVM::kDefaultSourceFolder;
  }
  // No separator is inserted between folder and name, so folder must end with its own. Parse and
  // Write both come through here, and a change of folder or scriptName between them makes Write
  // target a different file.
  return base + scriptName + ".osc";
}

void FragmentSourceFile::ClearFragments() {
  // The four tables share their function names and are emptied together, so no autocast entry
  // outlives its function. Alias properties, the next index and the surrounding text are kept.
  functionHeaders.Clear();
  functionCode.Clear();
  autoCastTypes.Clear();
  autoCastTexts.Clear();
}

void FragmentSourceFile::BuildAliasProperties(const std::vector<const VLTBaseAlias*>& aliases, TextTable& table) {
  MondrelVM* vm = MondrelVM::GetSingletonOrNull();
  const auto typeName = [vm](uint32_t typeID) -> std::string {
    // Through the VM object: a type without a compiled script is no error,
    // and the types it hands out are read again after a release.
    const QXScriptObjectTypeInfo::Pointer type = vm != nullptr ? vm->GetScriptObjectTypeByID(typeID) : nullptr;
    if (!type) return "None";
    const char* name = type->GetName().c_str();
    return name != nullptr ? name : "None";
  };
  // The three names are looked up once, ahead of the loop; inside it, type merely refers to one of
  // these strings.
  const std::string referenceType = typeName(137);
  const std::string locationType = typeName(138);
  const std::string otherType = typeName(136);
  table.Clear();
  for (const VLTBaseAlias* alias : aliases) {
    if (alias == nullptr) continue;
    const std::string& type = alias->AsRefAlias() != nullptr   ? referenceType
                              : alias->AsLocAlias() != nullptr ? locationType
                                                               : otherType;
    const char* name = alias->GetName().c_str();
    table.Set(SanitizeName(name != nullptr ? name : ""), type);
  }
}

std::string FragmentSourceFile::SanitizeName(const std::string& text) {
  std::string name = text;
  for (char& c : name) {
    // The cast matters because isalnum is undefined for negative char values other than EOF. The
    // length never changes: "Old Man-2" becomes "Old_Man_2".
    if (c != '_' && !std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

std::string FragmentSourceFile::TrimWhitespace(const std::string& text) {
  const char* blanks = " \t\r\n";
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  // Once first is found, a last non-blank character must exist too, so the second search cannot
  // fail. For " ab " first is 1, last is 2 and the length is 2.
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool FragmentSourceFile::Parse() {
  // Everything read from the file is reset before the open, so a missing file leaves empty tables
  // and index 0. scriptHeader is not reset or read back: it comes from the constructor, and the
  // header line in the file is skipped.
  textBefore.clear();
  textAfter.clear();
  nextFragmentIndex = 0;
  aliasProperties.Clear();
  ClearFragments();
  FILE* file = std::fopen(Win32ResolvePath(GetPath().c_str()).c_str(), "rb");
  if (file == nullptr) return false;
  // States: 0 before the block, 1 inside it between entries, 2 after it, 3 in an alias property, 4
  // in a fragment's header, 5 in its autocast, 6 in its code, 7 between the end of the code and
  // the end of the fragment.
  int state = 0;
  std::string alias;
  std::string function;
  std::string line;
  char block[kReadBlock];
  bool atEnd = false;
  size_t filled = 0;
  size_t position = 0;
  while (true) {
    // One line, up to and with its LF; the end of the file ends the last one.
    line.clear();
    while (true) {
      // Position and filled start equal, so the first pass reads a block. The line is built up
      // outside the block buffer and may span several blocks.
      if (position == filled) {
        filled = atEnd ? 0 : std::fread(block, 1, sizeof block, file);
        position = 0;
        if (filled == 0) {
          atEnd = true;
          break;
        }
      }
      const char c = block[position++];
      line += c;
      if (c == '\n') break;
    }
    // A last line without LF is still handled, because line is not empty then; the next pass finds
    // nothing more and leaves the loop.
    if (atEnd && line.empty()) break;
    const std::string trimmed = TrimWhitespace(line);
    std::string rest;
    switch (state) {
      case 0:
        if (Equals(trimmed, kBeginMarker)) {
          state = 1;
        } else {
          textBefore += line;
        }
        break;
      case 1:
        if (Equals(trimmed, kEndMarker)) {
          state = 2;
        } else if (StartsWith(trimmed, ";NEXT FRAGMENT INDEX", rest)) {
          nextFragmentIndex = uint32_t(std::strtoul(rest.c_str(), nullptr, 10));
        } else if (StartsWith(trimmed, ";BEGIN ALIAS PROPERTY", rest)) {
          alias = rest;
          // Without a name there is no key to store under, so the state stays 1 and the following
          // lines are read as ordinary block lines.
          if (!alias.empty()) {
            aliasProperties.Set(alias, std::string());
            state = 3;
          }
        } else if (StartsWith(trimmed, ";BEGIN FRAGMENT", rest)) {
          function = rest;
          if (!function.empty()) {
            // Both entries are created empty here so that AppendTo finds them when the header and
            // code lines arrive.
            functionHeaders.Set(function, std::string());
            functionCode.Set(function, std::string());
            state = 4;
          }
        }
        break;
      case 2:
        textAfter += line;
        break;
      case 3:
        if (Equals(trimmed, ";END ALIAS PROPERTY")) {
          alias.clear();
          state = 1;
        } else if (StartsWith(trimmed, ";ALIAS PROPERTY TYPE", rest) && !alias.empty()) {
          // The generated "Property Alias_" line matches neither test and is skipped; Layout
          // builds it again from the name and type.
          aliasProperties.Set(alias, rest);
        }
        break;
      case 4:
        if (Equals(trimmed, ";BEGIN CODE")) {
          state = 6;
        } else if (StartsWith(trimmed, ";BEGIN AUTOCAST TYPE", rest)) {
          if (!function.empty()) {
            autoCastTypes.Set(function, rest);
            autoCastTexts.Set(function, std::string());
          }
          state = 5;
        } else {
          // Header lines are stored with their line ends. The state returns to 4 after an autocast
          // block, so header lines may also follow one.
          AppendTo(functionHeaders, function, line);
        }
        break;
      case 5:
        if (Equals(trimmed, ";END AUTOCAST")) {
          state = 4;
        } else {
          AppendTo(autoCastTexts, function, line);
        }
        break;
      case 6:
        if (Equals(trimmed, ";END CODE")) {
          state = 7;
        } else {
          // Code is stored untrimmed, blank lines included; Layout trims it when writing.
          AppendTo(functionCode, function, line);
        }
        break;
      default:
        // The "EndFunction" line falls in this state and is dropped, since Layout writes its own.
        // Storing it would double it on the next write.
        if (Equals(trimmed, ";END FRAGMENT")) state = 1;
        break;
    }
  }
  std::fclose(file);
  return true;
}

std::string FragmentSourceFile::Layout() const {
  std::string out;
  // Text read by Parse normally ends in LF already, so nothing is added and repeated reading and
  // writing does not make it grow.
  if (!textBefore.empty()) AppendLine(out, textBefore);
  AppendLine(out, kBeginMarker);
  AppendLine(out, ";NEXT FRAGMENT INDEX " + std::to_string(nextFragmentIndex));
  AppendLine(out, scriptHeader);
  for (const auto& [name, type] : aliasProperties) {
    out += ";BEGIN ALIAS PROPERTY " + name + "\r\n;ALIAS PROPERTY TYPE " + type + "\r\n" + type + " Property Alias_" +
           name + " Auto\r\n;END ALIAS PROPERTY\r\n\r\n";
  }
  for (const auto& [function, header] : functionHeaders) {
    const std::string* code = functionCode.Find(function);
    // Code made up only of spaces, tabs and line ends trims to nothing and counts as no code.
    const std::string trimmed = code != nullptr ? TrimWhitespace(*code) : std::string();
    // A fragment without code is left out entirely.
    if (trimmed.empty()) continue;
    out += ";BEGIN FRAGMENT " + function + "\r\n";
    // A header read back keeps its own line end, so none is added to it.
    AppendLine(out, header);
    const std::string* type = autoCastTypes.Find(function);
    const std::string* cast = autoCastTexts.Find(function);
    // The autocast block needs both its type and its text; with either one absent it is left out.
    if (type != nullptr && cast != nullptr) {
      out += ";BEGIN AUTOCAST TYPE " + *type + "\r\n" + TrimWhitespace(*cast) + "\r\n;END AUTOCAST\r\n";
    }
    out += ";BEGIN CODE\r\n";
    AppendLine(out, trimmed);
    out += ";END CODE\r\nEndFunction\r\n;END FRAGMENT\r\n\r\n";
  }
  AppendLine(out, kEndMarker);
  if (!textAfter.empty()) AppendLine(out, textAfter);
  return out;
}

bool FragmentSourceFile::Write() {
  // The whole text goes to a file beside the source and then takes its
  // place, so a failed write never loses the text around the markers.
  const std::string path = Win32ResolvePath(GetPath().c_str());
  const std::string temporary = path + ".tmp";
  const std::string text = Layout();
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes buffered bytes, so its failure counts as a failed write. It runs even after a
  // short write, so the file is closed before it is renamed or removed.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

void FragmentSourceFile::AddFragmentEntry(const FragmentScriptInfo::Pointer& fragment, const char* signature,
                                          const char* autocast) {
  // Null records, records of another script and records not present are skipped without any
  // report, so callers can pass each slot unchecked.
  if (!fragment || !SameText(fragment->scriptName, scriptName) || fragment->present == 0) return;
  const std::string& function = fragment->functionName;
  functionHeaders.Set(function, Format(signature, function));
  functionCode.Set(function, fragment->code);
  // An empty type adds no autocast entry and removes none, so callers that rebuild a source call
  // ClearFragments first.
  if (!fragment->autoCastType.empty()) {
    autoCastTypes.Set(function, fragment->autoCastType);
    autoCastTexts.Set(function, Format(autocast, fragment->autoCastType, fragment->autoCastType));
  }
}

void FragmentSourceFile::LoadFragment(const FragmentScriptInfo::Pointer& fragment, const FragmentSourceFile& source,
                                      FragmentScriptInfo::Pointer& out) {
  if (!fragment) {
    out = nullptr;
    return;
  }
  // After this assignment only the copy is read, so fragment and out may be the same pointer. A
  // record that is not present is returned as a plain copy.
  out = FragmentScriptInfo::Pointer(new FragmentScriptInfo(*fragment));
  FragmentScriptInfo& copy = *out;
  if (copy.present == 0) return;
  if (SameText(copy.scriptName, source.scriptName)) {
    const std::string* header = source.functionHeaders.Find(copy.functionName);
    const std::string* code = source.functionCode.Find(copy.functionName);
    // Both the header and the code entry must exist. Otherwise code holds a warning text, and
    // sourceLoaded 0 is what tells it apart from real code.
    if (header != nullptr && code != nullptr) {
      copy.code = *code;
      copy.sourceLoaded = 1;
    } else {
      copy.code = Format(";WARNING: Unable to load fragment source from function %s in script %s\n;Source NOT loaded",
                         copy.functionName, source.scriptName);
      copy.sourceLoaded = 0;
    }
  } else {
    copy.code = Format(";WARNING: Script name in fragment (%s) does not match auto-generated script (%s)\n"
                       ";Source NOT loaded",
                       copy.scriptName, source.scriptName);
    copy.sourceLoaded = 0;
  }
  const std::string* type = source.autoCastTypes.Find(copy.functionName);
  // The type copied from the record is replaced by the one in source, or emptied when source has
  // none for this function.
  copy.autoCastType = type != nullptr ? *type : std::string();
}

}  // namespace FragmentSystem
}  // namespace MRScript
