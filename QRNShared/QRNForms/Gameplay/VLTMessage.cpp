/*
 * Keeps a message's text, buttons, icon and owner quest through loading, saving, copying,
 * comparing and text exchange. Load stores the icon and quest as raw file IDs, and InitItem later
 * turns them into form pointers, so code that must work at either stage passes both the pointer
 * and the ID to IDOf. Buttons live in one vector of owned pointers that the loader and the copy
 * fill through AddButton. The setters move user records with the pointers, while InitFormData and
 * RemoveFormReferences only drop the pointers.
 */
#include "QRNShared/QRNForms/Gameplay/VLTMessage.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTMenuIcon.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXMain/MessageHandler.h"

namespace {
constexpr uint32_t kITXT = MakeChunkID("ITXT");
constexpr uint32_t kCTDA = MakeChunkID("CTDA");
}  // namespace

VLTMessage::VLTMessage() {
  SetFormType(kFormTypeMESG);
  QRNFullName::InitComponent();
  QRNDescription::InitComponent();
  InitFormData();
}

VLTMessage::~VLTMessage() = default;

void VLTMessage::InitFormData() {
  m_icon = nullptr;
  m_iconID = 0;
  m_ownerQuest = nullptr;
  m_ownerQuestID = 0;
  m_flags = kFlagMessageBox;
  m_displayTime = 2;
}

void VLTMessage::FreeFormData() {
  m_icon = nullptr;
  m_iconID = 0;
  m_buttons.clear();
  QRNForm::FreeFormData();
}

// Passing the last button as the anchor makes the insert an append; an empty message has no last
// button, and null then means the front, which is the same place.
MessageButton* VLTMessage::AddButton() { return InsertButton(m_buttons.empty() ? nullptr : m_buttons.back().get()); }

MessageButton* VLTMessage::InsertButton(const MessageButton* after) {
  auto button = std::make_unique<MessageButton>();
  button->m_conditions.SetOwner(this);
  MessageButton* made = button.get();
  const int index = IndexOfButton(after);
  // IndexOfButton gives -1 for a null or foreign anchor, so index + 1 is 0 and the button goes to
  // the front; after the button at index 2 it goes in at 3.
  m_buttons.insert(m_buttons.begin() + (index + 1), std::move(button));
  return made;
}

void VLTMessage::RemoveButton(const MessageButton* button) {
  const int index = IndexOfButton(button);
  if (index >= 0) m_buttons.erase(m_buttons.begin() + index);
}

void VLTMessage::MoveButton(const MessageButton* button, bool up) {
  const int index = IndexOfButton(button);
  if (index < 0) return;
  const int other = up ? index - 1 : index + 1;
  if (other < 0 || other >= int(m_buttons.size())) return;
  std::swap(m_buttons[size_t(index)], m_buttons[size_t(other)]);
}

int VLTMessage::IndexOfButton(const MessageButton* button) const {
  if (button == nullptr) return -1;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i].get() == button) return int(i);
  }
  return -1;
}

void VLTMessage::SetIcon(QRNForm* icon) {
  ObjectFormLinks::Replace(m_icon, icon, this);
  // Clearing the ID matters most when icon is null: a file ID left behind could still be resolved
  // by InitItem, bringing the old icon back.
  m_iconID = 0;
}

void VLTMessage::SetOwnerQuest(QRNForm* quest) {
  ObjectFormLinks::Replace(m_ownerQuest, quest, this);
  m_ownerQuestID = 0;
}

bool VLTMessage::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeMESG) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  // The record read replaces what an earlier one left.
  SetIcon(nullptr);
  SetOwnerQuest(nullptr);
  // Must follow the two setters: it nulls the pointers directly, and the setters could then no
  // longer find the forms whose user records have to go.
  InitFormData();
  m_buttons.clear();
  // The button that the following CTDA chunks belong to. The vector holds owning pointers, so this
  // address stays good while more buttons are appended.
  MessageButton* current = nullptr;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    uint32_t value = 0;
    if (code == kCTDA) {
      if (current != nullptr) current->m_conditions.LoadItem(file);
    } else if (code == kDESC) {
      QRNDescription::LoadChunk(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kDNAM) {
      if (file->GetChunkDataUInt32(&value)) m_flags = value;
    } else if (code == kTNAM) {
      if (file->GetChunkDataUInt32(&value)) m_displayTime = value;
    } else if (code == kINAM) {
      if (file->GetChunkDataUInt32(&value)) m_iconID = value;
    } else if (code == kQNAM) {
      if (file->GetChunkDataUInt32(&value)) m_ownerQuestID = value;
    } else if (code == kITXT) {
      current = AddButton();
      current->m_text.Load(file);
    }
  }
  return true;
}

void VLTMessage::SaveData() {
  BeginRecord();
  QRNDescription::GetDescription().Save(kDESC, true, false);
  SaveFullName();
  AddUInt32Chunk(kINAM, ObjectFormLinks::IDOf(m_icon, m_iconID), false);
  const uint32_t quest = ObjectFormLinks::IDOf(m_ownerQuest, m_ownerQuestID);
  if (quest != 0) AddUInt32Chunk(kQNAM, quest, false);
  AddUInt32Chunk(kDNAM, m_flags, false);
  if (!IsMessageBox()) AddUInt32Chunk(kTNAM, m_displayTime, false);
  for (const auto& button : m_buttons) {
    button->m_text.Save(kITXT, true, false);
    button->m_conditions.SaveItems();
  }
  EndRecord();
}

void VLTMessage::InitItem() {
  if (IsInitialized()) return;
  // 1-2. The icon and the owner quest.
  ResolveMenuIconReference(m_icon, m_iconID, this, "Could not find icon (%08X) on message '%s' (%08X).");
  ResolveQuestReference(m_ownerQuest, m_ownerQuestID, this, "Could not find owner quest (%08X) on message '%s' (%08X).");
  // 3. Each button's conditions, with one report per button whose conditions warned.
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    // The conditions report their own problems; comparing the warning count before and after tells
    // whether this button caused any, without needing a result from InitItems.
    const uint32_t before = GetWarningCount();
    m_buttons[i]->m_conditions.InitItems(this);
    if (GetWarningCount() != before) {
      ReportWarning(WarningCategory::MasterFile,
                    "Warnings were encountered initializing menu item %i on message '%s' (%08X). Check warnings "
                    "file for more details.",
                    int(i), GetFormEditorID(), GetFormID());
    }
  }
  // 4. The text's conversions.
  if (!IsValidMessageText(QRNDescription::GetDescription().GetText())) {
    ReportWarning(WarningCategory::MasterFile, "Badly formatted message string on message '%s' (%08X).",
                  GetFormEditorID(), GetFormID());
  }
  SetInitialized(true);
}

void VLTMessage::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTMessage*>(source);
  if (other == nullptr || other == this) return;
  // The condition forms' user records go with the old buttons.
  for (const auto& button : m_buttons) button->m_conditions.RemoveFormUses(this);
  m_buttons.clear();
  ObjectFormLinks::Replace(m_icon, other->m_icon, this);
  m_iconID = other->m_iconID;
  ObjectFormLinks::Replace(m_ownerQuest, other->m_ownerQuest, this);
  m_ownerQuestID = other->m_ownerQuestID;
  // Only these two bits travel; the others stay the target's own. With flags 0x5 here and 0x2 in
  // the source, 0x4 is kept and 0x2 is added, giving 0x6.
  constexpr uint32_t kCopied = kFlagMessageBox | kFlagAutoDisplay;
  m_flags = (m_flags & ~kCopied) | (other->m_flags & kCopied);
  m_displayTime = other->m_displayTime;
  for (const auto& button : other->m_buttons) {
    // AddButton makes this message the owner of the new conditions before they are filled, and the
    // uses are recorded only after CopyFrom has put the forms in place.
    MessageButton* copy = AddButton();
    copy->m_text.Assign(button->m_text);
    copy->m_conditions.CopyFrom(button->m_conditions, this);
    copy->m_conditions.AddFormUses(this);
  }
  CopyComponents(other);
}

bool VLTMessage::IsDifferentForm(QRNForm* other) {
  auto* message = dynamic_cast<VLTMessage*>(other);
  if (message == nullptr) return true;
  // The same two bits that CopyForm carries over, so a copy does not count as different because of
  // a flag it did not take.
  constexpr uint32_t kCompared = kFlagMessageBox | kFlagAutoDisplay;
  if (ObjectFormLinks::IDOf(m_icon, m_iconID) != ObjectFormLinks::IDOf(message->m_icon, message->m_iconID) ||
      ObjectFormLinks::IDOf(m_ownerQuest, m_ownerQuestID) !=
          ObjectFormLinks::IDOf(message->m_ownerQuest, message->m_ownerQuestID) ||
      (m_flags & kCompared) != (message->m_flags & kCompared) || m_displayTime != message->m_displayTime ||
      m_buttons.size() != message->m_buttons.size()) {
    return true;
  }
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (!m_buttons[i]->m_text.IsEqual(message->m_buttons[i]->m_text) ||
        m_buttons[i]->m_conditions.IsDifferent(message->m_buttons[i]->m_conditions)) {
      return true;
    }
  }
  return CompareComponents(message);
}

void VLTMessage::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm == nullptr) return;
  if (m_icon == deletedForm) m_icon = nullptr;
  if (m_ownerQuest == deletedForm) m_ownerQuest = nullptr;
  for (const auto& button : m_buttons) button->m_conditions.RemoveFormReferences(deletedForm);
  QRNForm::RemoveFormReferences(deletedForm);
}

bool VLTMessage::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (QRNForm* form : {m_icon, m_ownerQuest}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  for (const auto& button : m_buttons) {
    if (!button->m_conditions.CheckFormsValid(this, list)) return false;
  }
  return true;
}

void VLTMessage::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  ObjectFormLinks::AppendFailing(m_icon, this, list, "Icon (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_ownerQuest, this, list, "Owner Quest (%08X) '%s', ", message);
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i]->m_conditions.CheckFormsValid(this, list)) continue;
    std::string text = "Button " + std::to_string(i) + "-";
    m_buttons[i]->m_conditions.DescribeInvalidForms(this, list, text);
    message.Append(text.c_str());
  }
}

// For the text Hello with buttons Yes and an empty one the result is Hello, CR LF, ---, CR LF,
// Yes, CR LF, CR LF. The empty button keeps its line so that ImportText, which matches buttons by
// position, stays in step.
std::string VLTMessage::GetExportText() const {
  const char* text = QRNDescription::GetDescription().GetText();
  std::string out = text != nullptr ? text : "";
  out += "\r\n---\r\n";
  for (const auto& button : m_buttons) {
    const char* buttonText = button->m_text.GetText();
    if (buttonText != nullptr) out += buttonText;
    out += "\r\n";
  }
  return out;
}

// Walks the contents line by line in two phases, split by the separator. Contents of A, B, ---, OK
// on separate lines give the text A CR LF B and set the first button to OK. Buttons are not added
// or removed here, so extra lines are ignored and buttons without a line keep their text.
void VLTMessage::ImportText(const std::string& contents) {
  std::string text;
  size_t textLines = 0;
  bool inButtons = false;
  size_t button = 0;
  for (size_t start = 0; start < contents.size();) {
    size_t end = contents.find('\n', start);
    if (end == std::string::npos) end = contents.size();
    std::string line = contents.substr(start, end - start);
    start = end + 1;
    // A line ends at its first carriage return.
    const size_t cr = line.find('\r');
    if (cr != std::string::npos) line.resize(cr);
    if (!inButtons) {
      if (line.find("---") != std::string::npos) {
        inButtons = true;
        QRNDescription::SetText(text.c_str());
      } else {
        // Counting lines rather than testing text for emptiness preserves a leading blank line: an
        // empty first line followed by B gives CR LF B.
        text += (textLines++ == 0 ? "" : "\r\n") + line;
      }
    } else if (button < m_buttons.size()) {
      m_buttons[button++]->m_text.SetText(line.empty() ? nullptr : line.c_str());
    }
  }
}

// Scans one conversion at a time in the order flags, width, precision, letter. %5.2f passes: 5 is
// the width, 2 the precision, f the letter; %d fails at the letter and %.f at the missing digit.
bool IsValidMessageText(const char* text) {
  if (text == nullptr) return true;
  int conversions = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    if (*at != '%') continue;
    ++at;
    while (*at == ' ' || *at == '#' || *at == '+' || *at == '-' || *at == '0') ++at;
    if (*at == '%') continue;  // a literal percent
    while (std::isdigit(static_cast<unsigned char>(*at))) ++at;
    if (*at == '.') {
      ++at;
      if (!std::isdigit(static_cast<unsigned char>(*at))) return false;
      while (std::isdigit(static_cast<unsigned char>(*at))) ++at;
    }
    // The end of the text, "*" or any other conversion character.
    if (*at != 'f') return false;
    if (++conversions > VLTMessage::kMaxTextConversions) return false;
  }
  return true;
}

namespace {

// The most buttons the message dialog lets a message box have.
constexpr GameSettingTableEntry kMessageGameSettings[] = {
    IntGameSetting("iMessageBoxMaxItems", 10),
};
// Checked while compiling, so an unsound table stops the build.
static_assert(IsGameSettingTableSound(kMessageGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> MessageGameSettings() { return kMessageGameSettings; }
