/*
 * Exports string settings as lines of name, tab and encoded text, and imports such lines again.
 * Write walks the collection and formats each string setting; Read hands each line to ApplyLine,
 * which finds the setting by name and changes it only when the decoded text differs.
 */
#include "QRNShared/QRNForms/Gameplay/GameSettingText.h"

#include <cstdint>
#include <functional>

#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/misc/FormTextLineFile.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QRNShared/misc/TextExportTokens.h"
#include "QXMain/MessageHandler.h"

namespace GameSettingText {

// A null name or text leaves its side empty, but the tab and line end are always written. The
// encoded buffer is freed only after its text is copied into the line.
std::string FormatLine(const char* name, const char* text) {
  char* encoded = EncodeTextExportTokens(text, nullptr);
  std::string line = name != nullptr ? name : "";
  line += '\t';
  line += encoded != nullptr ? encoded : "";
  line += "\r\n";
  FreeTextExportBuffer(encoded);
  return line;
}

bool Write(const char* path) {
  return FormTextLineFile::WriteFile(path, [](const std::function<void(const std::string&)>& write) {
    GameSettingCollection* collection = GameSettingCollection::GetSingleton();
    if (collection == nullptr) return;
    collection->ForEachSetting([&write](Setting* setting) {
      if (setting != nullptr && setting->GetType() == Setting::kString) {
        write(FormatLine(setting->GetName(), setting->GetString()));
      }
    });
  });
}

void ApplyLine(const std::string& line) {
  // A line of any length is read whole.
  if (line.empty() || line[0] == '\t') return;
  const size_t tab = line.find('\t');
  const std::string name = line.substr(0, tab);
  std::string text;
  // A second tab ends the text, and what follows is ignored. A line without a tab is all name, and
  // its empty text then clears the setting's.
  if (tab != std::string::npos) {
    const size_t end = line.find('\t', tab + 1);
    text = line.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1);
  }
  GameSettingCollection* collection = GameSettingCollection::GetSingleton();
  Setting* found = collection != nullptr ? collection->Find(name.c_str()) : nullptr;
  if (found == nullptr) {
    ReportWarning(WarningCategory::MasterFile, "Could not find game setting '%s' during import.", name.c_str());
    return;
  }
  auto* setting = dynamic_cast<GameSetting*>(found);
  if (setting == nullptr || setting->Setting::GetType() != Setting::kString) {
    ReportWarning(WarningCategory::MasterFile, "Game setting '%s' is no longer a string.", name.c_str());
    return;
  }
  char* decoded = DecodeTextExportTokens(text.c_str());
  const char* current = setting->GetString();
  // Compared after decoding, so importing an unchanged export checks out and alters nothing.
  if (std::string(current != nullptr ? current : "") != decoded) {
    // The check-out comes first, so a refusal leaves the ID, the altered mark and the text as they
    // were.
    if (setting->TryCheckOut()) {
      setting->TakeFormIDWhenMissing();
      setting->SetAltered(true);
      // Sets the plain value only; SaveData sees that it differs from the localized text and
      // updates that.
      setting->SetString(decoded);
    } else {
      ReportWarning(WarningCategory::Forms, "Could not checkout form '%s' during import", name.c_str());
    }
  }
  FreeTextExportBuffer(decoded);
}

bool Read(const char* path) { return FormTextLineFile::ReadFile(path, &ApplyLine); }

}  // namespace GameSettingText
