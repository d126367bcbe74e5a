#include "Platform/Steam/SteamLocalWorkshop.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::unique_ptr<SteamLocalWorkshop>& Slot() {
  static std::unique_ptr<SteamLocalWorkshop> s_store;
  return s_store;
}

bool ReadFile(const fs::path& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

bool WriteFile(const fs::path& path, const void* data, uint64_t bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(static_cast<const char*>(data), std::streamsize(bytes));
  return bool(out);
}

// Item texts are kept one to a line: backslash, line breaks and tabs escaped.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += c;
    }
  }
  return out;
}

std::string Unescape(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

uint64_t ParseNumber(const std::string& text) {
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + uint64_t(c - '0');
  }
  return value;
}

}  // namespace

void SteamLocalWorkshop::SetFolder(const std::string& folder, uint64_t quota) {
  Slot().reset();
  if (folder.empty()) return;
  std::error_code error;
  for (const char* part : {"cloud", "shared", "items"}) fs::create_directories(fs::path(folder) / part, error);
  Slot().reset(new SteamLocalWorkshop(folder, quota));
}

SteamLocalWorkshop* SteamLocalWorkshop::Get() { return Slot().get(); }

bool SteamLocalWorkshop::IsPlainFileName(const char* name) {
  if (name == nullptr || name[0] == '\0') return false;
  const size_t length = std::strlen(name);
  if (length > 259 || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (size_t i = 0; i < length; ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

std::vector<std::pair<std::string, uint64_t>> SteamLocalWorkshop::GetCloudFiles() const {
  std::vector<std::pair<std::string, uint64_t>> files;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_folder) / "cloud", error)) {
    if (!entry.is_regular_file(error)) continue;
    files.emplace_back(entry.path().filename().string(), uint64_t(entry.file_size(error)));
  }
  std::sort(files.begin(), files.end());
  return files;
}

uint64_t SteamLocalWorkshop::GetAvailableBytes() const {
  uint64_t used = 0;
  for (const auto& file : GetCloudFiles()) used += file.second;
  return used >= m_quota ? 0 : m_quota - used;
}

bool SteamLocalWorkshop::WriteCloudFile(const char* name, const void* data, uint64_t bytes) {
  if (!IsPlainFileName(name) || (data == nullptr && bytes != 0)) return false;
  // The file it replaces frees its room.
  uint64_t available = GetAvailableBytes();
  std::error_code error;
  const fs::path path = fs::path(m_folder) / "cloud" / name;
  if (fs::is_regular_file(path, error)) available += uint64_t(fs::file_size(path, error));
  if (bytes > available) return false;
  return WriteFile(path, data, bytes);
}

bool SteamLocalWorkshop::IsPersisted(const char* name) const {
  std::error_code error;
  return IsPlainFileName(name) && fs::is_regular_file(fs::path(m_folder) / "cloud" / name, error);
}

bool SteamLocalWorkshop::DeleteCloudFile(const char* name) {
  std::error_code error;
  return IsPersisted(name) && fs::remove(fs::path(m_folder) / "cloud" / name, error);
}

uint64_t SteamLocalWorkshop::Share(const char* name) {
  if (!IsPersisted(name)) return 0;
  std::error_code error;
  uint64_t handle = 1;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_folder) / "shared", error)) {
    handle = std::max(handle, ParseNumber(entry.path().filename().string()) + 1);
  }
  const fs::path folder = fs::path(m_folder) / "shared" / std::to_string(handle);
  if (!fs::create_directories(folder, error)) return 0;
  if (!fs::copy_file(fs::path(m_folder) / "cloud" / name, folder / name, error)) return 0;
  return handle;
}

bool SteamLocalWorkshop::ReadShared(uint64_t handle, std::string* name, std::string* bytes) const {
  if (handle == 0) return false;
  std::error_code error;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(m_folder) / "shared" / std::to_string(handle), error)) {
    if (!entry.is_regular_file(error)) continue;
    *name = entry.path().filename().string();
    return ReadFile(entry.path(), bytes);
  }
  return false;
}

std::vector<SteamWorkshopItem> SteamLocalWorkshop::ReadItems() const {
  std::vector<uint64_t> ids;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(m_folder) / "items", error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) {
      if (const uint64_t id = ParseNumber(name.substr(0, name.size() - 4))) ids.push_back(id);
    }
  }
  std::sort(ids.begin(), ids.end());
  std::vector<SteamWorkshopItem> items;
  for (uint64_t id : ids) {
    SteamWorkshopItem item;
    if (ReadItem(id, &item)) items.push_back(item);
  }
  return items;
}

bool SteamLocalWorkshop::ReadItem(uint64_t id, SteamWorkshopItem* item) const {
  std::string text;
  if (id == 0 || !ReadFile(fs::path(m_folder) / "items" / (std::to_string(id) + ".txt"), &text)) return false;
  *item = SteamWorkshopItem();
  item->m_id = id;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = Unescape(line.substr(equals + 1));
    if (key == "title") item->m_title = value;
    if (key == "description") item->m_description = value;
    if (key == "tag") item->m_tags.push_back(value);
    if (key == "file") item->m_file = value;
    if (key == "fileHandle") item->m_fileHandle = ParseNumber(value);
    if (key == "preview") item->m_preview = value;
    if (key == "previewHandle") item->m_previewHandle = value.empty() ? ~uint64_t(0) : ParseNumber(value);
    if (key == "visibility") item->m_visibility = int32_t(ParseNumber(value));
    if (key == "consumerApp") item->m_consumerApp = uint32_t(ParseNumber(value));
    if (key == "subscribed") item->m_subscribed = value == "1";
  }
  return true;
}

bool SteamLocalWorkshop::WriteItem(SteamWorkshopItem* item) {
  if (item->m_id == 0) {
    uint64_t next = 1;
    for (const SteamWorkshopItem& each : ReadItems()) next = std::max(next, each.m_id + 1);
    item->m_id = next;
  }
  std::string text = "title=" + Escape(item->m_title) + "\n" + "description=" + Escape(item->m_description) + "\n";
  for (const std::string& tag : item->m_tags) text += "tag=" + Escape(tag) + "\n";
  text += "file=" + Escape(item->m_file) + "\n" + "fileHandle=" + std::to_string(item->m_fileHandle) + "\n" +
          "preview=" + Escape(item->m_preview) + "\n" + "previewHandle=" +
          (item->m_previewHandle == ~uint64_t(0) ? std::string() : std::to_string(item->m_previewHandle)) + "\n" +
          "visibility=" + std::to_string(item->m_visibility) + "\n" + "consumerApp=" +
          std::to_string(item->m_consumerApp) + "\n" + "subscribed=" + (item->m_subscribed ? "1" : "0") + "\n";
  return WriteFile(fs::path(m_folder) / "items" / (std::to_string(item->m_id) + ".txt"), text.data(), text.size());
}
