// The registry over one per-user text file (format in Win32Registry.md).

#include "Platform/Win32/Win32Registry.h"

#include "Platform/Win32/Win32.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// One named value of a key, its data kept as the raw bytes the caller set, with or without a
// string terminator. An empty name marks the key's default value.
struct Value {
  std::string name;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// A node of the key tree. A parent owns its subkeys; open handles share ownership, so a deleted
// key stays in memory until its last handle is closed.
struct Key {
  std::string name;
  std::map<std::string, std::shared_ptr<Key>> subkeys;  // by lower-case name
  std::vector<Value> values;
  // Null only for the roots, which is how DeleteKey recognises them. Not owning: a key reached
  // through the tree is kept alive by its parent, so the pointer holds for any key not yet
  // deleted.
  Key* parent = nullptr;
  // Set when the key is created and inherited by its subkeys, so a lasting key never sits below a
  // volatile one and WriteKey can skip a whole branch at once.
  bool isVolatile = false;
  // Set by MarkDeleted when the key leaves the tree; KeyOf then refuses handles that still point
  // to it.
  bool isDeleted = false;
};

// The cast matters: tolower is undefined for negative values, which a plain char above 0x7F can
// have.
std::string Lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = (char)tolower((unsigned char)c);
  return out;
}

struct RootName {
  HKEY handle;
  const char* name;
};
// Ties each predefined handle to the name that starts its paths in the file. Load builds the roots
// from this table and Save writes them in its order.
const RootName kRoots[] = {{HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},
                           {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
                           {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},
                           {HKEY_USERS, "HKEY_USERS"},
                           {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"}};

// The state behind every call. Roots are found by their predefined handle values, opened keys by
// numbers from nextHandle; both maps lead into the same tree.
struct Registry {
  std::recursive_mutex lock;
  bool isLoaded = false;
  std::map<uintptr_t, std::shared_ptr<Key>> roots;
  std::unordered_map<uintptr_t, std::shared_ptr<Key>> handles;
  uintptr_t nextHandle = 0x90000;
  // Taken from the environment by Load and kept, so a later change of the variables has no effect
  // until Win32ReloadRegistry.
  std::string folder;
  bool reportedSaveError = false;
};

// Allocated once and never destroyed, so registry calls made by static destructors at exit still
// find it.
Registry& TheRegistry() {
  static Registry* registry = new Registry;
  return *registry;
}

}  // namespace

// Reads the environment on each call. A variable that is set but empty counts as unset, and
// without HOME the path starts at the current folder: ./.config/Tarnwick.
std::string Win32UserSettingsFolder() {
  if (const char* own = getenv("TARNWICK_CONFIG_HOME"); own && *own) return own;
  if (const char* xdg = getenv("XDG_CONFIG_HOME"); xdg && *xdg) return std::string(xdg) + "/Tarnwick";
  const char* home = getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.config/Tarnwick";
}

namespace {

std::string SettingsFolder() { return Win32UserSettingsFolder(); }

std::string FilePath(const Registry& r) { return r.folder + "/Registry.txt"; }

// ---- File format ------------------------------------------------------------------

const char kHeader[] = "Tarnwick registry 1";

// Escapes what would break a [path] line: control characters, the closing bracket and the escape
// sign itself. "a]b" becomes "a%5Db". Backslashes stay as they are, since they separate the parts
// of the path. The buffer fits exactly: three characters and the terminator.
std::string EscapeKey(const std::string& name) {
  std::string out;
  char hex[4];
  for (unsigned char c : name) {
    if (c < 0x20 || c == '%' || c == ']' || c == 0x7F) {
      snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    } else {
      out.push_back((char)c);
    }
  }
  return out;
}

// Reverses EscapeKey. False for a '%' without two hex digits after it; out then holds only the
// part read so far.
bool UnescapeKey(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out->push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size() || !isxdigit((unsigned char)text[i + 1]) || !isxdigit((unsigned char)text[i + 2]))
      return false;
    out->push_back((char)strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
    i += 2;
  }
  return true;
}

// Writes text so that it fits on one line and Unquote can restore it: byte 0x01 becomes \x01.
// Bytes from 0x80 up pass through unchanged, so UTF-8 text stays readable.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  char hex[8];
  for (unsigned char c : s) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        } else {
          out.push_back((char)c);
        }
    }
  }
  return out + "\"";
}

// Reads a quoted string at text[*at]; *at ends after the closing quote.
bool Unquote(const std::string& text, size_t* at, std::string* out) {
  out->clear();
  size_t i = *at;
  if (i >= text.size() || text[i] != '"') return false;
  // Starts after the opening quote. Text that ends before a closing quote falls out of the loop
  // and fails, leaving *at untouched.
  for (++i; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      *at = i + 1;
      return true;
    }
    if (c != '\\') {
      out->push_back(c);
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\': out->push_back('\\'); break;
      case '"': out->push_back('"'); break;
      case 'n': out->push_back('\n'); break;
      case 'r': out->push_back('\r'); break;
      case 't': out->push_back('\t'); break;
      case 'x':
        if (i + 2 >= text.size() || !isxdigit((unsigned char)text[i + 1]) || !isxdigit((unsigned char)text[i + 2]))
          return false;
        out->push_back((char)strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
        i += 2;
        break;
      default: return false;
    }
  }
  return false;
}

// True when the data is a string whose only zero byte is its last one, the one form that survives
// being written as quoted text. ParseValue adds back exactly one terminator, so anything else must
// go out as hex.
bool IsPlainString(const Value& v) {
  if ((v.type != REG_SZ && v.type != REG_EXPAND_SZ) || v.data.empty() || v.data.back() != 0) return false;
  return std::find(v.data.begin(), v.data.end() - 1, 0) == v.data.end() - 1;
}

// Picks the most readable form that loses nothing. A REG_SZ "ab" gives sz:"ab"; the same text with
// two terminators gives hex(1):61,62,00,00. A REG_DWORD whose size is not 4 also goes out as hex.
void WriteValue(std::ostream& out, const Value& v) {
  // The default value is a bare @. A value really named "@" is written with quotes, so the two
  // can't be confused.
  out << (v.name.empty() ? std::string("@") : Quote(v.name)) << '=';
  if (IsPlainString(v)) {
    out << (v.type == REG_SZ ? "sz:" : "expand_sz:")
        << Quote(std::string((const char*)v.data.data(), v.data.size() - 1));
  } else if (v.type == REG_DWORD && v.data.size() == 4) {
    DWORD d;
    memcpy(&d, v.data.data(), 4);
    char hex[16];
    snprintf(hex, sizeof hex, "%08X", d);
    out << "dword:" << hex;
  } else {
    out << "hex(" << v.type << "):";
    char hex[4];
    for (size_t i = 0; i < v.data.size(); ++i) {
      // The comma goes before every byte but the first; ",FF" and its terminator fill the four
      // bytes of the buffer.
      snprintf(hex, sizeof hex, "%s%02X", i ? "," : "", v.data[i]);
      out << hex;
    }
  }
  out << '\n';
}

// Writes a key with its full path, then its values, then its subkeys. Keys without values get
// their line too, or they would be gone after the next load.
void WriteKey(std::ostream& out, const Key& key, const std::string& path) {
  if (key.isVolatile) return;
  out << '[' << EscapeKey(path) << "]\n";
  for (const Value& v : key.values) WriteValue(out, v);
  for (const auto& sub : key.subkeys) WriteKey(out, *sub.second, path + "\\" + sub.second->name);
}

// Reads one line as written by WriteValue. The line must not be empty, which Load ensures. On
// false, v may be partly filled and must be dropped.
bool ParseValue(const std::string& line, Value* v) {
  size_t at = 0;
  if (line[0] == '@') {
    v->name.clear();
    at = 1;
  } else if (!Unquote(line, &at, &v->name)) {
    return false;
  }
  if (at >= line.size() || line[at] != '=') return false;
  std::string rest = line.substr(at + 1);
  auto starts = [&](const char* p) { return rest.compare(0, strlen(p), p) == 0; };
  if (starts("sz:") || starts("expand_sz:")) {
    v->type = starts("sz:") ? REG_SZ : REG_EXPAND_SZ;
    // The first colon ends either prefix, so the quoted text starts at 3 for "sz:" and at 10 for
    // "expand_sz:".
    size_t q = rest.find(':') + 1;
    std::string text;
    if (!Unquote(rest, &q, &text)) return false;
    v->data.assign(text.begin(), text.end());
    v->data.push_back(0);
    return true;
  }
  if (starts("dword:")) {
    std::string digits = rest.substr(6);
    if (digits.empty() || digits.size() > 8 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
      return false;
    DWORD d = (DWORD)strtoul(digits.c_str(), nullptr, 16);
    v->type = REG_DWORD;
    v->data.resize(4);
    memcpy(v->data.data(), &d, 4);
    return true;
  }
  if (starts("hex(")) {
    size_t close = rest.find("):");
    if (close == std::string::npos) return false;
    char* end;
    unsigned long type = strtoul(rest.c_str() + 4, &end, 10);
    // The number must run right up to the bracket: in "hex(7):" close is 5 and end must point
    // there too, so "hex(7x):" is refused.
    if (end != rest.c_str() + close || type > 0xFFFF) return false;
    v->type = (DWORD)type;
    v->data.clear();
    std::string bytes = rest.substr(close + 2);
    // Each round takes two digits and then a comma if anything follows. For "61,62", i goes 0, 2,
    // 3, 5. No digits at all gives an empty value.
    for (size_t i = 0; i < bytes.size();) {
      if (i + 2 > bytes.size() || !isxdigit((unsigned char)bytes[i]) || !isxdigit((unsigned char)bytes[i + 1]))
        return false;
      v->data.push_back((BYTE)strtol(bytes.substr(i, 2).c_str(), nullptr, 16));
      i += 2;
      if (i < bytes.size() && bytes[i++] != ',') return false;
    }
    return true;
  }
  return false;
}

// Finds a subkey without regard to case. An existing key keeps the spelling it was created with; a
// new one takes the name as given and inherits volatility from its parent.
std::shared_ptr<Key> Child(Key& key, const std::string& name, bool create) {
  auto found = key.subkeys.find(Lower(name));
  if (found != key.subkeys.end()) return found->second;
  if (!create) return nullptr;
  auto sub = std::make_shared<Key>();
  sub->name = name;
  sub->parent = &key;
  sub->isVolatile = key.isVolatile;
  key.subkeys[Lower(name)] = sub;
  return sub;
}

// Empty parts are dropped, so "\A\\B\" gives A and B, and an empty path gives no parts, which
// callers take as the key itself.
std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '\\') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

void Load(Registry& r) {
  r.folder = SettingsFolder();
  for (const RootName& root : kRoots) {
    auto key = std::make_shared<Key>();
    key->name = root.name;
    r.roots[(uintptr_t)root.handle] = key;
  }
  // Set before the file is read, so a missing or foreign file leaves a usable registry with empty
  // roots and is not tried again on every call.
  r.isLoaded = true;
  std::ifstream in(FilePath(r), std::ios::binary);
  if (!in) return;
  std::string line;
  if (!std::getline(in, line) || line.rfind(kHeader, 0) != 0) {
    fprintf(stderr, "The settings file \"%s\" is not a registry file; it is ignored.\n", FilePath(r).c_str());
    return;
  }
  std::shared_ptr<Key> current;
  int lineNumber = 1;
  while (std::getline(in, line)) {
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      // Cleared first, so that values after a key line that can't be read are reported and skipped
      // instead of landing in the previous key.
      current = nullptr;
      // EscapeKey leaves no ']' inside a path, so the last one on the line is the closing bracket.
      size_t close = line.rfind(']');
      std::string path;
      if (close == std::string::npos || !UnescapeKey(line.substr(1, close - 1), &path)) continue;
      std::vector<std::string> parts = Split(path);
      if (parts.empty()) continue;
      for (const RootName& root : kRoots)
        if (strcasecmp(parts[0].c_str(), root.name) == 0) current = r.roots[(uintptr_t)root.handle];
      // Creates missing parents as it goes, so a key's line doesn't depend on its parents having
      // lines of their own.
      for (size_t i = 1; current && i < parts.size(); ++i) current = Child(*current, parts[i], true);
      continue;
    }
    Value v;
    if (!current || !ParseValue(line, &v)) {
      fprintf(stderr, "The settings file \"%s\" has an unreadable line %d; it is ignored.\n", FilePath(r).c_str(),
              lineNumber);
      continue;
    }
    // Value names are unique without regard to case. When a name occurs twice under a key, the
    // later line wins but takes the earlier one's place in the order.
    auto same = std::find_if(current->values.begin(), current->values.end(),
                             [&](const Value& o) { return strcasecmp(o.name.c_str(), v.name.c_str()) == 0; });
    if (same != current->values.end())
      *same = std::move(v);
    else
      current->values.push_back(std::move(v));
  }
}

// Writes the whole registry, whatever changed. The caller holds the lock. A failure is printed,
// not returned, and only once until the registry is reloaded.
void Save(Registry& r) {
  std::ostringstream out;
  out << kHeader << '\n';
  for (const RootName& root : kRoots) WriteKey(out, *r.roots[(uintptr_t)root.handle], root.name);
  // Create the folder (and its parents), then replace the file atomically.
  for (size_t i = 1; i <= r.folder.size(); ++i)
    if (i == r.folder.size() || r.folder[i] == '/') mkdir(r.folder.substr(0, i).c_str(), 0700);
  std::string file = FilePath(r), temporary = file + ".tmp";
  std::ofstream stream(temporary, std::ios::binary | std::ios::trunc);
  std::string text = out.str();
  stream.write(text.data(), (std::streamsize)text.size());
  // Closing flushes the buffered text, so a full disk may show only now. The stream is checked
  // after this and before the rename, so a failed write leaves the old file in place.
  stream.close();
  if (!stream || rename(temporary.c_str(), file.c_str()) != 0) {
    if (!r.reportedSaveError) fprintf(stderr, "The settings file \"%s\" could not be written.\n", file.c_str());
    r.reportedSaveError = true;
    unlink(temporary.c_str());
  }
}

Registry& Loaded() {
  Registry& r = TheRegistry();
  if (!r.isLoaded) Load(r);
  return r;
}

// The key a handle names (roots included); null when unknown or deleted. Lock held.
std::shared_ptr<Key> KeyOf(Registry& r, HKEY handle, LONG* error) {
  auto root = r.roots.find((uintptr_t)handle);
  // Roots need no check for deletion: DeleteKey empties a root at most and never marks it.
  if (root != r.roots.end()) return root->second;
  auto found = r.handles.find((uintptr_t)handle);
  if (found == r.handles.end()) {
    *error = ERROR_INVALID_HANDLE;
    return nullptr;
  }
  if (found->second->isDeleted) {
    *error = ERROR_KEY_DELETED;
    return nullptr;
  }
  return found->second;
}

// One registry call's hold on the key a handle names: the loaded registry,
// locked while this lives, and the key, null (error says why) when the
// handle names none.
struct KeyAccess {
  explicit KeyAccess(HKEY handle) : key(KeyOf(registry, handle, &error)) {}
  KeyAccess(const KeyAccess&) = delete;
  KeyAccess& operator=(const KeyAccess&) = delete;

  // The order of these members matters, because they are initialised in this order whatever the
  // constructor lists: the lock must be held and error set before KeyOf runs for key. They are
  // destroyed in reverse, so key is let go while the lock is still held.
  Registry& registry = Loaded();
  std::lock_guard<std::recursive_mutex> guard{registry.lock};
  LONG error = ERROR_SUCCESS;
  std::shared_ptr<Key> key;
};

// Every open gets a number of its own, even for a key that is already open, so each handle is
// closed separately.
HKEY NewHandle(Registry& r, std::shared_ptr<Key> key) {
  HKEY handle = (HKEY)r.nextHandle;
  r.nextHandle += 4;
  r.handles[(uintptr_t)handle] = std::move(key);
  return handle;
}

// Follows subKey down from a key without creating anything. Null or empty gives the starting key
// back; a missing part gives null.
std::shared_ptr<Key> Walk(std::shared_ptr<Key> from, LPCSTR subKey) {
  if (!subKey) return from;
  for (const std::string& part : Split(subKey)) {
    from = Child(*from, part, false);
    if (!from) return nullptr;
  }
  return from;
}

// Null and "" both find the default value. The pointer leads into the key's vector and is good
// only until values are added or removed.
Value* FindValue(Key& key, LPCSTR name) {
  std::string wanted = name ? name : "";
  for (Value& v : key.values)
    if (strcasecmp(v.name.c_str(), wanted.c_str()) == 0) return &v;
  return nullptr;
}

bool NeedsSaving(const Key& key) { return !key.isVolatile; }

// Marks the whole branch, since handles may be open on any key below the deleted one.
void MarkDeleted(Key& key) {
  key.isDeleted = true;
  for (auto& sub : key.subkeys) MarkDeleted(*sub.second);
}

bool IsString(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

// Copies a value out as RegQueryValueEx does; strings stored without their
// terminator get one when the buffer has room for it.
LONG CopyValue(const Value& v, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (type) *type = v.type;
  // Asking for the type alone is allowed; a buffer without a size is not.
  if (!dataSize) return data ? ERROR_INVALID_PARAMETER : ERROR_SUCCESS;
  DWORD needed = (DWORD)v.data.size();
  // For "ab" stored as two bytes, a query without a buffer answers 3. A buffer of 2 gets the bare
  // bytes, a buffer of 3 also gets the terminator, and both report 2.
  bool addTerminator = IsString(v.type) && (v.data.empty() || v.data.back() != 0);
  if (!data) {
    *dataSize = needed + (addTerminator ? 1 : 0);
    return ERROR_SUCCESS;
  }
  if (*dataSize < needed) {
    *dataSize = needed + (addTerminator ? 1 : 0);
    return ERROR_MORE_DATA;
  }
  if (!v.data.empty()) memcpy(data, v.data.data(), needed);
  // Must come before *dataSize is overwritten, as it still holds the buffer's size here.
  if (addTerminator && *dataSize > needed) data[needed] = 0;
  *dataSize = needed;
  return ERROR_SUCCESS;
}

// Copies a key or value name out as the enumerations do: *nameSize is the
// buffer's size in, the name's length (without terminator) out, or the size
// needed with ERROR_MORE_DATA.
LONG CopyName(const std::string& text, LPSTR name, LPDWORD nameSize) {
  // Equal is too small as well, because the terminator needs a byte: "Font" fails with 4 and fits
  // with 5, which then reports 4.
  if (*nameSize <= text.size()) {
    *nameSize = (DWORD)text.size() + 1;
    return ERROR_MORE_DATA;
  }
  memcpy(name, text.c_str(), text.size() + 1);
  *nameSize = (DWORD)text.size();
  return ERROR_SUCCESS;
}

}  // namespace

const char* Win32SettingsFolder() {
  // A copy per thread, so the pointer outlives the lock. It stays good until the same thread calls
  // this again.
  static thread_local std::string folder;
  Registry& r = Loaded();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  folder = r.folder;
  return folder.c_str();
}

void Win32ReloadRegistry() {
  Registry& r = TheRegistry();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  // nextHandle is not reset, so a handle from before the reload is answered as invalid instead of
  // naming some newly opened key.
  r.roots.clear();
  r.handles.clear();
  r.isLoaded = false;
  r.reportedSaveError = false;
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  KeyAccess access(key);
  if (!access.key) return access.error;
  Registry& r = access.registry;
  std::shared_ptr<Key> base = access.key;
  std::shared_ptr<Key> found = Walk(base, subKey);
  // Only subKey can be missing here; without one Walk returns the base key, and the caller gets a
  // second handle to it.
  if (!found) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(r, found);
  return ERROR_SUCCESS;
}

LONG RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) { return RegOpenKeyExA(key, subKey, 0, KEY_ALL_ACCESS, result); }

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD options, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY result,
                     LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  KeyAccess access(key);
  if (!access.key) return access.error;
  Registry& r = access.registry;
  std::shared_ptr<Key> current = access.key;
  bool created = false;
  // Creates every missing key on the path: with A present, "A\B\C" adds B and C. The volatile
  // option touches only the new keys; existing ones stay as they are.
  for (const std::string& part : Split(subKey ? subKey : "")) {
    std::shared_ptr<Key> next = Child(*current, part, false);
    if (!next) {
      next = Child(*current, part, true);
      if (options & REG_OPTION_VOLATILE) next->isVolatile = true;
      created = true;
    }
    current = next;
  }
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = NewHandle(r, current);
  // Checking the last key is enough: keys created in one call are either all volatile, by option
  // or by inheritance, or all lasting.
  if (created && NeedsSaving(*current)) Save(r);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
  return RegCreateKeyExA(key, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, result, nullptr);
}

LONG RegCloseKey(HKEY key) {
  Registry& r = Loaded();
  std::lock_guard<std::recursive_mutex> guard(r.lock);
  if (r.roots.count((uintptr_t)key)) return ERROR_SUCCESS;
  // Looks in the handle table directly instead of through KeyOf, so handles to deleted keys can
  // still be closed. Closing a root above succeeds and does nothing.
  return r.handles.erase((uintptr_t)key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key) {
  // The key only has to be valid; the save covers the whole registry.
  KeyAccess access(key);
  if (!access.key) return access.error;
  Save(access.registry);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  KeyAccess access(key);
  if (!access.key) return access.error;
  std::shared_ptr<Key> k = access.key;
  Value* v = FindValue(*k, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  return CopyValue(*v, type, data, dataSize);
}

LONG RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD dataSize) {
  // Null data with size 0 is accepted and stores an empty value.
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  KeyAccess access(key);
  if (!access.key) return access.error;
  Registry& r = access.registry;
  std::shared_ptr<Key> k = access.key;
  Value* v = FindValue(*k, valueName);
  if (!v) {
    // New values go to the end, which gives the creation order that RegEnumValueA shows. Setting
    // an existing value keeps its place and the spelling of its name.
    k->values.push_back(Value{valueName ? valueName : "", type, {}});
    v = &k->values.back();
  }
  v->type = type;
  v->data.assign(data, data + dataSize);
  if (NeedsSaving(*k)) Save(r);
  return ERROR_SUCCESS;
}

LONG RegSetValueA(HKEY key, LPCSTR subKey, DWORD type, LPCSTR data, DWORD) {
  if (type != REG_SZ || !data) return ERROR_INVALID_PARAMETER;
  HKEY sub;
  LONG error = RegCreateKeyA(key, subKey, &sub);
  if (error != ERROR_SUCCESS) return error;
  // The passed size is ignored; the length is measured and one byte added, so the terminator is
  // stored too.
  error = RegSetValueExA(sub, nullptr, 0, REG_SZ, (const BYTE*)data, (DWORD)strlen(data) + 1);
  RegCloseKey(sub);
  return error;
}

LONG RegQueryValueA(HKEY key, LPCSTR subKey, LPSTR data, LPLONG dataSize) {
  HKEY sub;
  LONG error = RegOpenKeyExA(key, subKey, 0, KEY_READ, &sub);
  if (error != ERROR_SUCCESS) return error;
  DWORD size = dataSize ? (DWORD)*dataSize : 0;
  DWORD type;
  error = RegQueryValueExA(sub, nullptr, nullptr, &type, (LPBYTE)data, dataSize ? &size : nullptr);
  if (error == ERROR_FILE_NOT_FOUND) {
    // A key without a default value reads as an empty text.
    error = ERROR_SUCCESS;
    // One byte: just the terminator of the empty text.
    size = 1;
    if (data && dataSize && *dataSize > 0) data[0] = 0;
  }
  // Written after errors too, so that ERROR_MORE_DATA comes with the size needed.
  if (dataSize) *dataSize = (LONG)size;
  RegCloseKey(sub);
  return error;
}

LONG RegGetValueA(HKEY key, LPCSTR subKey, LPCSTR valueName, DWORD flags, LPDWORD type, LPVOID data,
                  LPDWORD dataSize) {
  HKEY sub = key;
  if (subKey && *subKey) {
    LONG error = RegOpenKeyExA(key, subKey, 0, KEY_READ, &sub);
    if (error != ERROR_SUCCESS) return error;
  }
  DWORD actualType = REG_NONE, size = 0;
  // A first query without a buffer learns the type, so a value of an unwanted type is refused
  // before the caller's buffer is touched.
  LONG error = RegQueryValueExA(sub, valueName, nullptr, &actualType, nullptr, &size);
  if (error == ERROR_SUCCESS) {
    // Turns the stored type into its filter bit. Types without a bit of their own, such as
    // REG_LINK, count as RRF_RT_REG_NONE.
    DWORD allowed = actualType == REG_SZ ? RRF_RT_REG_SZ : actualType == REG_EXPAND_SZ ? RRF_RT_REG_EXPAND_SZ
                    : actualType == REG_BINARY ? RRF_RT_REG_BINARY : actualType == REG_DWORD ? RRF_RT_REG_DWORD
                    : actualType == REG_MULTI_SZ ? RRF_RT_REG_MULTI_SZ : actualType == REG_QWORD ? RRF_RT_REG_QWORD
                    : RRF_RT_REG_NONE;
    if (!(flags & allowed)) {
      error = 1630;  // ERROR_UNSUPPORTED_TYPE
    } else {
      error = RegQueryValueExA(sub, valueName, nullptr, type, (LPBYTE)data, dataSize);
      // Strings always come back terminated: one more byte is needed when they are not.
      if (error == ERROR_SUCCESS && data && dataSize && IsString(actualType)) {
        LPBYTE bytes = (LPBYTE)data;
        if (*dataSize == 0 || bytes[*dataSize - 1] != 0) {
          if (*dataSize < size) {
            bytes[*dataSize] = 0;
            ++*dataSize;
          } else {
            *dataSize = size + 1;
            error = ERROR_MORE_DATA;
          }
        }
      }
    }
  }
  // Closes only a handle opened here; without a subkey, sub is the caller's own.
  if (sub != key) RegCloseKey(sub);
  return error;
}

LONG RegDeleteValueA(HKEY key, LPCSTR valueName) {
  KeyAccess access(key);
  if (!access.key) return access.error;
  Registry& r = access.registry;
  std::shared_ptr<Key> k = access.key;
  Value* v = FindValue(*k, valueName);
  if (!v) return ERROR_FILE_NOT_FOUND;
  // Turns the pointer from FindValue into an index for erase. Later values move up by one, which
  // shifts their enumeration indexes.
  k->values.erase(k->values.begin() + (v - k->values.data()));
  if (NeedsSaving(*k)) Save(r);
  return ERROR_SUCCESS;
}

// Shared by both delete calls. With tree the whole branch goes; without it, only a named key that
// has no subkeys.
static LONG DeleteKey(HKEY key, LPCSTR subKey, bool tree) {
  KeyAccess access(key);
  if (!access.key) return access.error;
  Registry& r = access.registry;
  std::shared_ptr<Key> base = access.key;
  std::shared_ptr<Key> target = Walk(base, subKey);
  if (!target) return ERROR_FILE_NOT_FOUND;
  bool isRoot = !target->parent;
  if (tree) {
    // Marked before they are dropped, so handles still open on them answer ERROR_KEY_DELETED.
    for (auto& sub : target->subkeys) MarkDeleted(*sub.second);
    target->subkeys.clear();
    // Without a subkey name, or for a root, the key itself stays and is only emptied.
    if (!subKey || !*subKey || isRoot) {
      target->values.clear();
      Save(r);
      return ERROR_SUCCESS;
    }
  } else if (!target->subkeys.empty() || isRoot || !subKey || !*subKey) {
    return ERROR_ACCESS_DENIED;
  }
  MarkDeleted(*target);
  // The parent's map is keyed by the lower-case name. The local target still shares the key, so
  // its name stays readable while the entry is removed.
  target->parent->subkeys.erase(Lower(target->name));
  Save(r);
  return ERROR_SUCCESS;
}

LONG RegDeleteKeyA(HKEY key, LPCSTR subKey) { return DeleteKey(key, subKey, false); }
LONG RegDeleteTreeA(HKEY key, LPCSTR subKey) { return DeleteKey(key, subKey, true); }

LONG RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR className, LPDWORD classSize,
                   FILETIME* lastWrite) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  KeyAccess access(key);
  if (!access.key) return access.error;
  std::shared_ptr<Key> k = access.key;
  if (index >= k->subkeys.size()) return ERROR_NO_MORE_ITEMS;
  // The index counts along the sorted map, so adding or deleting subkeys between calls shifts it.
  // A caller that deletes while enumerating should keep asking for index 0 or go from the last one
  // down.
  auto it = k->subkeys.begin();
  std::advance(it, index);
  if (LONG copied = CopyName(it->second->name, name, nameSize); copied != ERROR_SUCCESS) return copied;
  // Key classes and write times are not kept, so they are reported as empty and zero.
  if (className && classSize && *classSize) className[0] = 0;
  if (classSize) *classSize = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  // Passes the address of its own copy, so on ERROR_MORE_DATA the caller doesn't learn the size
  // needed.
  return RegEnumKeyExA(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPDWORD type, LPBYTE data,
                   LPDWORD dataSize) {
  if (!name || !nameSize) return ERROR_INVALID_PARAMETER;
  KeyAccess access(key);
  if (!access.key) return access.error;
  std::shared_ptr<Key> k = access.key;
  if (index >= k->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = k->values[index];
  // The name goes first: if it doesn't fit, type and data are left untouched.
  if (LONG copied = CopyName(v.name, name, nameSize); copied != ERROR_SUCCESS) return copied;
  return CopyValue(v, type, data, dataSize);
}

LONG RegQueryInfoKeyA(HKEY key, LPSTR className, LPDWORD classSize, LPDWORD, LPDWORD subKeys, LPDWORD maxSubKeyLength,
                      LPDWORD maxClassLength, LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                      LPDWORD securityDescriptor, FILETIME* lastWrite) {
  KeyAccess access(key);
  if (!access.key) return access.error;
  std::shared_ptr<Key> k = access.key;
  if (className && classSize && *classSize) className[0] = 0;
  if (classSize) *classSize = 0;
  if (subKeys) *subKeys = (DWORD)k->subkeys.size();
  // Name lengths leave out the terminator, so a buffer for RegEnumKeyExA or RegEnumValueA needs
  // one byte more than reported.
  if (maxSubKeyLength) {
    size_t longest = 0;
    for (auto& sub : k->subkeys) longest = std::max(longest, sub.second->name.size());
    *maxSubKeyLength = (DWORD)longest;
  }
  if (maxClassLength) *maxClassLength = 0;
  if (values) *values = (DWORD)k->values.size();
  size_t longestName = 0, longestData = 0;
  for (const Value& v : k->values) {
    longestName = std::max(longestName, v.name.size());
    longestData = std::max(longestData, v.data.size());
  }
  if (maxValueNameLength) *maxValueNameLength = (DWORD)longestName;
  // The longest data as stored, without the terminator CopyValue may add to a string.
  if (maxValueLength) *maxValueLength = (DWORD)longestData;
  if (securityDescriptor) *securityDescriptor = 0;
  if (lastWrite) *lastWrite = FILETIME{0, 0};
  return ERROR_SUCCESS;
}
