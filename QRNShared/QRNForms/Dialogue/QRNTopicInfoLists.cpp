// The texts the dialogue lists show for an info: its flag letters and the
// cells of the info list's columns.

#include <cstdio>
#include <string>

#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace {

// Condition functions the actor columns and the two function columns show.
constexpr uint16_t kInfoListGetIsID = 72;
constexpr uint16_t kInfoListGetIsAliasRef = 566;
constexpr uint16_t kInfoListGetIsVoiceType = 426;
constexpr uint16_t kInfoListGetInFaction = 71;
// Function name, parameters, operator and value.
constexpr uint32_t kInfoListItemTextParts = 0x02 | 0x04 | 0x08 | 0x10;

// A form's editor ID ("EMPTY" when it has none) with "- DELETED" or " *" for an altered form.
std::string InfoListFormName(const QRNForm* form) {
  const char* id = form->GetFormEditorID();
  std::string text = id != nullptr && id[0] != '\0' ? id : "EMPTY";
  // Deletion hides the altered mark: a form Foo that is both shows as "Foo- DELETED".
  if (form->IsDeleted()) {
    text += "- DELETED";
  } else if (form->IsAltered()) {
    text += " *";
  }
  return text;
}

// The text is whatever DescribeFunctionItem writes through m_text for the one function asked
// about. subject and target become the request's two restrictions; columns 8 and 9 set one each,
// columns 10 and 11 neither.
std::string DescribeInfoListItems(const QRNCondition& conditions, uint16_t function, bool subject, bool target) {
  std::string text;
  QRNCondition::DescribeRequest request;
  request.m_text = &text;
  request.m_function = function;
  request.m_parts = kInfoListItemTextParts;
  request.m_subjectOnly = subject;
  request.m_targetOnly = target;
  conditions.DescribeFunctionItem(request);
  return text;
}

}  // namespace

void QRNTopicInfo::GetFlagsText(QXString& text, bool pad) const {
  std::string letters;
  // With pad an unset flag leaves a space, so a letter keeps its position from row to row; without
  // it the letters close up. Goodbye and say-once alone give "GS" unpadded, and padded one space,
  // "GS" and six more spaces.
  const auto letter = [&letters, pad](bool on, char shown) {
    if (on || pad) letters += on ? shown : ' ';
  };
  const bool random = (m_infoFlags & kFlagRandom) != 0;
  // The E takes the R's place rather than joining it, and the random-end flag without the random
  // flag counts as unset.
  letter(random, (m_infoFlags & kFlagRandomEnd) != 0 ? 'E' : 'R');
  letter((m_infoFlags & kFlagGoodbye) != 0, 'G');
  letter((m_infoFlags & kFlagSayOnce) != 0, 'S');
  letter((m_infoFlags & kFlagTrigger) != 0, 'I');
  const char* prompt = m_prompt.GetText();
  letter(prompt != nullptr && prompt[0] != '\0', 'P');
  letter((m_infoFlags & kFlagWalkAway) != 0, 'C');
  letter((m_infoFlags & kFlagWalkAway) != 0, 'W');
  letter((m_infoFlags & kFlagWalkAwayInvisibleInMenu) != 0, 'V');
  letter((m_infoFlags & kFlagSpendsFavorPoints) != 0, 'F');
  if (m_resetTime > 0) {
    char hours[32];
    // The stored value is a fraction of a day, with 65535 as 24 hours: 32768 gives "O(12.00)". Its
    // length varies and it is not padded, so it has to follow the fixed letter positions.
    std::snprintf(hours, sizeof hours, "O(%2.2f)", double(m_resetTime) / 65535.0 * 24.0);
    letters += hours;
  }
  text = letters.c_str();
}

void QRNTopicInfo::GetListColumnText(uint32_t column, char* text, uint32_t size) const {
  if (text == nullptr || size == 0) return;
  std::string cell;
  char number[32];
  const QRNForm* quest = m_ownerTopic != nullptr ? m_ownerTopic->GetQuest() : nullptr;
  switch (column) {
    case 0:
      cell = quest != nullptr ? InfoListFormName(quest) : "UNKNOWN";
      break;
    case 1:
    case 2: {
      // An info without a topic and a topic without a branch both end as "UNKNOWN".
      const QRNForm* form = m_ownerTopic == nullptr ? nullptr : column == 1 ? m_ownerTopic->GetBranch() : m_ownerTopic;
      cell = form != nullptr ? InfoListFormName(form) : "UNKNOWN";
      break;
    }
    case 3: {
      if (IsDeleted()) {
        cell = "DELETED - ";
      } else if (IsAltered()) {
        cell = "* ";
      }
      // The deleted or altered mark above describes this info, while the response text below comes
      // from the shared info when there is one.
      const QRNTopicInfo* speaking = this;
      if (m_sharedInfo != nullptr) {
        cell += "<<Shared>> ";
        speaking = m_sharedInfo;
      }
      if (speaking->m_responses.empty()) {
        cell += "EMPTY";
      } else {
        QXString summary;
        speaking->GetResponsesText(summary, false);
        if (summary.c_str() != nullptr) cell += summary.c_str();
      }
      break;
    }
    case 4:
      std::snprintf(number, sizeof number, "(%08X)", GetFormID());
      cell = number;
      break;
    case 5:
      cell = GetFormEditorID() != nullptr ? GetFormEditorID() : "";
      break;
    case 6: {
      QXString flags;
      GetFlagsText(flags, true);
      cell = flags.c_str() != nullptr ? flags.c_str() : "";
      break;
    }
    case 7:
      std::snprintf(number, sizeof number, "%d", int(m_responses.size()));
      cell = number;
      break;
    case 8:
    case 9: {
      const bool subject = column == 8;
      // Column 8 asks for the subject's items and column 9 for the target's. The space between the
      // two parts is added regardless, so a cell with no matching items holds one space.
      cell = DescribeInfoListItems(m_conditions, kInfoListGetIsID, subject, !subject) + " " +
             DescribeInfoListItems(m_conditions, kInfoListGetIsAliasRef, subject, !subject);
      break;
    }
    case 10:
      cell = DescribeInfoListItems(m_conditions, kInfoListGetIsVoiceType, false, false);
      break;
    case 11:
      cell = DescribeInfoListItems(m_conditions, kInfoListGetInFaction, false, false);
      break;
    case 12:
      m_conditions.BuildDescription(cell);
      break;
    case 13:
      // The fragment test is an installed function; while none is set the column stays blank.
      if (s_hasFragments != nullptr && s_hasFragments(this)) cell = "Y";
      break;
    case 14:
      // The cast also covers a null quest, which leaves the priority blank instead of "UNKNOWN" as
      // in column 0.
      if (const auto* owner = dynamic_cast<const QRNQuest*>(quest)) {
        std::snprintf(number, sizeof number, "%d", int(owner->GetPriority()));
        cell = number;
      }
      break;
    default:
      break;
  }
  // A long cell is cut to size - 1 characters and still ends with a null. A column outside 0 to 14
  // arrives here with an empty cell, so text is written for it too.
  std::snprintf(text, size, "%s", cell.c_str());
}
