// Texture use data and the texture user map reader.

#include "QRNShared/misc/VLTTextureUseMap.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <strings.h>

#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

// m_index maps a texture to its slot in m_entries, and m_users holds the (slot, form) pairs
// already counted, so a form is listed once per texture. The size given with the first call stays;
// later sizes for the same texture are ignored. A null form records the texture alone.
void VLTTextureUseMap::AddUser(NiTexture* texture, uint32_t size, QRNForm* form) {
  if (texture == nullptr) return;
  auto [slot, added] = m_index.try_emplace(texture, m_entries.size());
  if (added) {
    m_entries.emplace_back();
    m_entries.back().texture = texture;
    m_entries.back().size = size;
  }
  TEX_USER_DATA& entry = m_entries[slot->second];
  if (form == nullptr || !m_users.emplace(slot->second, form).second) return;
  entry.users.push_back(form);
  entry.userCount = static_cast<uint32_t>(entry.users.size());
}

// The three go together: the slots in m_index and m_users mean nothing once m_entries is emptied.
void VLTTextureUseMap::Clear() {
  m_entries.clear();
  m_index.clear();
  m_users.clear();
}

// Counts a texture once, however many users it has. The sum is 64 bits wide because 32-bit sizes
// can add up past 4 GB.
uint64_t VLTTextureUseMap::GetTotalSize() const {
  uint64_t total = 0;
  for (const TEX_USER_DATA& entry : m_entries) total += entry.size;
  return total;
}

// Matches the texture object, not its file name. The result points into m_entries, so it must not
// be kept across Clear or a new load.
const TEX_USER_DATA* VLTTextureUseMap::Find(const NiTexture* texture) const {
  const auto found = m_index.find(texture);
  return found != m_index.end() ? &m_entries[found->second] : nullptr;
}

const char* VLTTextureUseMap::GetTextureFileName(const TEX_USER_DATA& entry) {
  const auto* source = NiDynamicCast<NiSourceTexture>(static_cast<const NiTexture*>(entry.texture));
  const char* name = source != nullptr ? static_cast<const char*>(source->GetFilename()) : nullptr;
  return name != nullptr && name[0] != '\0' ? name : nullptr;
}

// Column 0 is the file name, 1 the size, 2 the user count. A size of 1023 gives "1023 bytes" and
// 1536 gives "1.50 KB"; rounding makes 1048575 "1024.00 KB", as the unit is chosen before it.
std::string VLTTextureUseMap::GetEntryText(const TEX_USER_DATA& entry, int column) {
  char text[64] = "";
  switch (column) {
    case 0: {
      const char* name = GetTextureFileName(entry);
      return name != nullptr ? name : "";
    }
    case 1:
      if (entry.size >= 1024u * 1024u) {
        snprintf(text, sizeof(text), "%.2f MB", entry.size / (1024.0 * 1024.0));
      } else if (entry.size >= 1024u) {
        snprintf(text, sizeof(text), "%.2f KB", entry.size / 1024.0);
      } else {
        snprintf(text, sizeof(text), "%u bytes", entry.size);
      }
      return text;
    case 2:
      snprintf(text, sizeof(text), "%i", static_cast<int>(entry.userCount));
      return text;
    default:
      return "";
  }
}

bool VLTTextureUseMap::LoadFromFile(const char* path) {
  Clear();
  // Binary mode keeps the CRs, which LoadFromText needs to find the line ends; text mode on
  // Windows would turn CR LF into LF.
  std::ifstream file(path != nullptr ? path : "", std::ios::binary);
  if (!file) return false;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return false;
  return LoadFromText(bytes.data(), bytes.size());
}

namespace {

// Digits alone, within 32 bits.
bool TextureUseParseDecimal(const std::string& text, uint32_t& value) {
  // Ten digits hold the largest 32-bit value, 4294967295, and cannot overflow the 64-bit sum.
  // 4294967296 passes here and is refused by the range test after the loop.
  if (text.empty() || text.size() > 10) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  if (result > UINT32_MAX) return false;
  value = static_cast<uint32_t>(result);
  return true;
}

// Hex digits alone, within 32 bits.
bool TextureUseParseHex(const std::string& text, uint32_t& value) {
  if (text.empty() || text.size() > 8) return false;
  uint32_t result = 0;
  for (char c : text) {
    uint32_t digit = 0;
    if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
    else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
    else return false;
    result = result * 16 + digit;
  }
  value = result;
  return true;
}

}  // namespace

// Reads blocks: a texture line, then its user lines, until a blank line. A malformed line ends the
// load with false, but entries added before it stay in the map. The last line needs its CR too.
bool VLTTextureUseMap::LoadFromText(const char* text, size_t length) {
  Clear();
  if (text == nullptr) return length == 0;
  NiPointer<NiTexture> blockTexture;
  uint32_t blockSize = 0;
  bool inBlock = false;
  size_t position = 0;
  for (int lineNumber = 1; position < length; ++lineNumber) {
    const char* start = text + position;
    const char* end = static_cast<const char*>(memchr(start, '\r', length - position));
    if (end == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Failed to find of line %i", lineNumber);
      return false;
    }
    const std::string line(start, end);
    // Past the line's CR and the CR and LF that follow it (either may be missing).
    position = static_cast<size_t>(end - text) + 1;
    // Without this step "x\r\r\n" would give line x and then an empty line, which would end the
    // block early.
    if (position < length && text[position] == '\r') ++position;
    if (position < length && text[position] == '\n') ++position;

    if (line.empty()) {
      inBlock = false;
      blockTexture = nullptr;
      continue;
    }
    if (!inBlock) {
      const size_t firstTab = line.find('\t');
      if (firstTab == std::string::npos) {
        ReportWarning(WarningCategory::Textures, "Failed to texture on line %i", lineNumber);
        return false;
      }
      const std::string texturePath = "Data\\" + line.substr(0, firstTab);
      blockTexture = NiSourceTexture::Create(texturePath.c_str());
      if (blockTexture == nullptr) {
        ReportWarning(WarningCategory::Textures, "Failed to create texture '%s' on line %i", texturePath.c_str(),
                      lineNumber);
        return false;
      }
      const size_t secondTab = line.find('\t', firstTab + 1);
      const size_t space = line.find(' ', firstTab + 1);
      // The size is the digits between the first tab and a space that comes before the second tab:
      // "a.dds", tab, "2048 bytes", tab gives 2048. The word after the space is not read.
      if (secondTab == std::string::npos || space == std::string::npos || space > secondTab) {
        ReportWarning(WarningCategory::Textures, "Failed to find texture size on line %i", lineNumber);
        return false;
      }
      if (!TextureUseParseDecimal(line.substr(firstTab + 1, space - firstTab - 1), blockSize)) {
        ReportWarning(WarningCategory::Textures, "Failed to translate texture size on line %i", lineNumber);
        return false;
      }
      // A texture named with no users yet still counts in the map.
      AddUser(blockTexture, blockSize, nullptr);
      inBlock = true;
      continue;
    }
    // User lines are read from the right: the form ID follows the last tab and the editor ID is
    // the field before it. Earlier columns are ignored.
    const size_t lastTab = line.rfind('\t');
    if (lastTab == std::string::npos || lastTab + 1 >= line.size()) {
      ReportWarning(WarningCategory::Forms, "Failed to find form ID on line %i", lineNumber);
      return false;
    }
    // With the tab at 0, lastTab - 1 would wrap round and the search would find that same tab.
    // Using npos leaves the editor ID empty, so the line is refused below.
    const size_t previousTab = lastTab == 0 ? std::string::npos : line.rfind('\t', lastTab - 1);
    const size_t editorStart = previousTab == std::string::npos ? 0 : previousTab + 1;
    const std::string editorID = line.substr(editorStart, lastTab - editorStart);
    if (editorID.empty()) {
      ReportWarning(WarningCategory::Editor, "Failed to find editor ID on line %i", lineNumber);
      return false;
    }
    const std::string idText = line.substr(lastTab + 1);
    uint32_t formID = 0;
    if (!TextureUseParseHex(idText, formID) || formID == 0) {
      ReportWarning(WarningCategory::Forms, "Invalid form ID (%s) on line %i", idText.c_str(), lineNumber);
      return false;
    }
    QRNForm* form = QRNForm::LookupByID(formID);
    const char* formEditorID = form != nullptr ? form->GetEditorID().c_str() : nullptr;
    if (formEditorID == nullptr || strcasecmp(formEditorID, editorID.c_str()) != 0) {
      ReportWarning(WarningCategory::Textures,
                    "Failed to find texture user '%s' (%08X). QDM may not match map file. ", editorID.c_str(), formID);
      // A missing form or a different editor ID costs just this user; the load goes on with the
      // next line.
      continue;
    }
    AddUser(blockTexture, blockSize, form);
  }
  return true;
}
