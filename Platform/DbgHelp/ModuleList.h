#pragma once
// The loaded modules of our process, as the ToolHelp, PSAPI and symbol
// functions report them. Internal to Platform/DbgHelp.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace DbgHelpInternal {

struct LoadedModule {
  uint64_t base = 0;        // lowest mapped address (page aligned)
  uint32_t size = 0;        // bytes up to the end of the last loaded segment
  uint64_t entryPoint = 0;  // 0 when unknown
  std::string path;         // full path; the vdso has its bare name
  std::string fileName;     // path after its last "/"

  bool Contains(uint64_t address) const { return address >= base && address - base < size; }
};

// Every module mapped now: the executable first, then the shared objects in
// load order.
std::vector<LoadedModule> ListLoadedModules();

// The module containing an address / starting at a base, or null.
const LoadedModule* FindModule(const std::vector<LoadedModule>& modules, uint64_t address);
const LoadedModule* FindModuleByBase(const std::vector<LoadedModule>& modules, uint64_t base);

// The exported symbol (dynamic symbol table) containing an address. dladdr
// alone answers with the nearest exported symbol below the address; past a
// sized symbol's end the address lies in code it does not know (a local
// function), and that is no match.
struct ExportedSymbol {
  uint64_t start = 0;
  uint32_t size = 0;  // 0 when the symbol table gives none
  bool isFunction = false;
  const char* name = nullptr;  // the raw (mangled) name; lives as long as its module
};
bool FindExportedSymbol(uint64_t address, ExportedSymbol& symbol);

// Copies text into a fixed buffer of `size` bytes, cut to size - 1 characters
// and terminated. Returns the characters copied.
size_t CopyText(char* destination, size_t size, const std::string& text);

}  // namespace DbgHelpInternal
