/*
 * Interns strings so that texts differing only in case share one counted pointer. The public calls
 * go through a replaceable function table, which defaults to the implementation here. That one
 * finds entries by text when interning and by address when counting, and a single mutex keeps both
 * maps in step.
 */
#include "Platform/Gamebryo/NiGlobalStringTable.h"

#include <cctype>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// The kit's own table: case-insensitive key -> entry with a count. Entries
// stay until their last reference goes.
struct Entry {
  // Callers hold this string's c_str(), so it must not change while the entry lives.
  std::string m_text;
  uint32_t m_count = 0;
};

struct CaseInsensitiveHash {
  size_t operator()(const std::string& text) const {
    size_t hash = 2166136261u;
    // Folds case exactly as CaseInsensitiveEqual does; keys that compare equal must hash equal, or
    // lookups would miss them. The unsigned char matters because std::tolower is undefined for
    // negative values other than EOF.
    for (unsigned char c : text) hash = (hash ^ static_cast<size_t>(std::tolower(c))) * 16777619u;
    return hash;
  }
};
struct CaseInsensitiveEqual {
  bool operator()(const std::string& a, const std::string& b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
  }
};

struct OwnTable {
  std::mutex m_lock;
  std::unordered_map<std::string, Entry*, CaseInsensitiveHash, CaseInsensitiveEqual> m_byText;
  std::unordered_map<const char*, Entry*> m_byAddress;
};

OwnTable& GetOwnTable() {
  static OwnTable* table = new OwnTable;  // lives to the end of the process
  return *table;
}

const char* OwnIntern(const char* text) {
  if (!text) return nullptr;
  OwnTable& table = GetOwnTable();
  std::lock_guard<std::mutex> guard(table.m_lock);
  auto found = table.m_byText.find(text);
  if (found != table.m_byText.end()) {
    // The first spelling wins: interning "Foo" and then "foo" returns the "Foo" pointer both
    // times, with a count of 2.
    ++found->second->m_count;
    return found->second->m_text.c_str();
  }
  // Entries are allocated one by one, so their text keeps its address when the maps rehash.
  Entry* entry = new Entry{text, 1};
  table.m_byText.emplace(entry->m_text, entry);
  table.m_byAddress.emplace(entry->m_text.c_str(), entry);
  return entry->m_text.c_str();
}

void OwnAddReference(const char* data) {
  if (!data) return;
  OwnTable& table = GetOwnTable();
  std::lock_guard<std::mutex> guard(table.m_lock);
  auto found = table.m_byAddress.find(data);
  if (found != table.m_byAddress.end()) ++found->second->m_count;
}

void OwnRelease(const char* data) {
  if (!data) return;
  OwnTable& table = GetOwnTable();
  std::lock_guard<std::mutex> guard(table.m_lock);
  auto found = table.m_byAddress.find(data);
  // Addresses this table did not hand out are ignored, even if their text matches an entry.
  if (found == table.m_byAddress.end()) return;
  Entry* entry = found->second;
  if (--entry->m_count == 0) {
    table.m_byAddress.erase(found);
    // The entry's text is still needed as the key here, so the delete has to come last.
    table.m_byText.erase(entry->m_text);
    delete entry;
  }
}

const NiGlobalStringTable::Functions kOwnFunctions = {&OwnIntern, &OwnAddReference, &OwnRelease};
const NiGlobalStringTable::Functions* g_functions = &kOwnFunctions;

}  // namespace

void NiGlobalStringTable::SetFunctions(const Functions* functions) {
  // Only the pointer is kept, so the struct must outlive its use. Entries should be released
  // through the same functions that interned them, because each implementation counts its own.
  g_functions = functions ? functions : &kOwnFunctions;
}

const char* NiGlobalStringTable::Intern(const char* text) { return g_functions->m_pfnIntern(text); }

void NiGlobalStringTable::AddReference(const char* entry) { g_functions->m_pfnAddReference(entry); }

void NiGlobalStringTable::Release(const char* entry) { g_functions->m_pfnRelease(entry); }
