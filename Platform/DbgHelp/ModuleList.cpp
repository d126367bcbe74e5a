#include "Platform/DbgHelp/ModuleList.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace DbgHelpInternal {

namespace {

struct IterationState {
  std::vector<LoadedModule>* modules;
  bool first = true;
};

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  if (length <= 0) return std::string();
  return std::string(buffer, static_cast<size_t>(length));
}

int AddModule(dl_phdr_info* info, size_t, void* data) {
  IterationState& state = *static_cast<IterationState*>(data);
  bool isExecutable = state.first;
  state.first = false;

  std::string path = info->dlpi_name ? info->dlpi_name : "";
  if (path.empty()) {
    if (!isExecutable) return 0;  // nameless entries besides the executable have nothing to report
    path = ExecutablePath();
  }

  uint64_t low = UINT64_MAX;
  uint64_t high = 0;
  const ElfW(Phdr)* headerSegment = nullptr;
  for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = info->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD) continue;
    uint64_t start = info->dlpi_addr + segment.p_vaddr;
    if (start < low) low = start;
    if (start + segment.p_memsz > high) high = start + segment.p_memsz;
    if (segment.p_offset == 0 && !headerSegment) headerSegment = &segment;
  }
  if (low >= high) return 0;

  const uint64_t page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  LoadedModule module;
  module.base = low & ~(page - 1);
  high = (high + page - 1) & ~(page - 1);
  module.size = high - module.base > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(high - module.base);
  if (headerSegment) {
    // The ELF header is mapped at the start of the segment that holds file offset 0.
    const auto* header = reinterpret_cast<const ElfW(Ehdr)*>(info->dlpi_addr + headerSegment->p_vaddr);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 && header->e_entry != 0) {
      module.entryPoint = info->dlpi_addr + header->e_entry;
    }
  }
  size_t slash = path.rfind('/');
  module.fileName = slash == std::string::npos ? path : path.substr(slash + 1);
  module.path = std::move(path);
  state.modules->push_back(std::move(module));
  return 0;
}

}  // namespace

std::vector<LoadedModule> ListLoadedModules() {
  std::vector<LoadedModule> modules;
  IterationState state{&modules};
  dl_iterate_phdr(AddModule, &state);
  return modules;
}

const LoadedModule* FindModule(const std::vector<LoadedModule>& modules, uint64_t address) {
  for (const LoadedModule& module : modules) {
    if (module.Contains(address)) return &module;
  }
  return nullptr;
}

const LoadedModule* FindModuleByBase(const std::vector<LoadedModule>& modules, uint64_t base) {
  for (const LoadedModule& module : modules) {
    if (module.base == base) return &module;
  }
  return nullptr;
}

bool FindExportedSymbol(uint64_t address, ExportedSymbol& symbol) {
  Dl_info info{};
  void* entry = nullptr;
  if (address == 0 || !dladdr1(reinterpret_cast<void*>(address), &info, &entry, RTLD_DL_SYMENT) || !info.dli_sname ||
      !info.dli_saddr) {
    return false;
  }
  const auto* record = static_cast<const ElfW(Sym)*>(entry);
  symbol.start = reinterpret_cast<uint64_t>(info.dli_saddr);
  symbol.size = record ? static_cast<uint32_t>(record->st_size) : 0;
  if (address < symbol.start || (symbol.size != 0 && address - symbol.start >= symbol.size)) return false;
  int type = record ? ELF64_ST_TYPE(record->st_info) : STT_FUNC;
  symbol.isFunction = type == STT_FUNC || type == STT_GNU_IFUNC;
  symbol.name = info.dli_sname;
  return true;
}

size_t CopyText(char* destination, size_t size, const std::string& text) {
  if (!destination || size == 0) return 0;
  size_t count = text.size() < size - 1 ? text.size() : size - 1;
  std::memcpy(destination, text.data(), count);
  destination[count] = '\0';
  return count;
}

}  // namespace DbgHelpInternal
