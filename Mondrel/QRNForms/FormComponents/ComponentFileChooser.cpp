/*
 * Supplies the file chooser for the browse buttons: the one installed in s_chooser, or the editor
 * shell's dialog when that is null. ModelBrowseStartFolder works out the folder a caller can pass
 * to it.
 */
#include "Mondrel/QRNForms/FormComponents/ComponentFileChooser.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"

#include "Platform/Win32/Win32.h"

namespace {
ComponentFileChooser s_chooser = nullptr;

// The editor shell's open-file dialog below root. The filter's description
// ends in its patterns in brackets, "(*.HKX, *.HKP)", which become the
// dialog's pattern list "*.HKX;*.HKP".
bool ShellFileChooser(HWND owner, const char* root, const char* filter, const char* title, const char*, char* result,
                      uint32_t resultSize) {
  std::string patterns;
  // The last opening bracket counts, so a description may hold earlier ones. Without a closed
  // pair, or with an empty one, the pattern becomes "*.*".
  const char* open = filter != nullptr ? std::strrchr(filter, '(') : nullptr;
  const char* close = open != nullptr ? std::strchr(open, ')') : nullptr;
  if (open != nullptr && close != nullptr) {
    for (const char* c = open + 1; c < close; ++c) {
      if (*c == ' ') continue;
      patterns.push_back(*c == ',' ? ';' : *c);
    }
  }
  if (patterns.empty()) patterns = "*.*";
  // The dialog expects description and patterns as zero-terminated pairs with an empty string at
  // the end: "Havok (*.HKX, *.HKP)" gives that text, a zero, "*.HKX;*.HKP" and two zeros.
  std::string pairs = std::string(filter != nullptr ? filter : "") + '\0' + patterns + '\0' + '\0';
  return QRNDialog::ShowFileDialog(owner, root, pairs.c_str(), title, nullptr, nullptr, 0, false, result, resultSize,
                                   nullptr);
}
}  // namespace

void SetComponentFileChooser(ComponentFileChooser chooser) { s_chooser = chooser; }
ComponentFileChooser GetComponentFileChooser() { return s_chooser != nullptr ? s_chooser : &ShellFileChooser; }

void ModelBrowseStartFolder(const char* current, char* startFolder, uint32_t size) {
  if (startFolder == nullptr || size == 0) return;
  std::string folder = current != nullptr ? current : "";
  const size_t slash = folder.rfind('\\');
  // "Weapons\Iron\Sword.nif" becomes "Weapons\Iron"; a bare "Sword.nif" leaves nothing, and the
  // result is "Data\Meshes\".
  folder.resize(slash == std::string::npos ? 0 : slash);
  std::snprintf(startFolder, size, "Data\\Meshes\\%s", folder.c_str());
}
