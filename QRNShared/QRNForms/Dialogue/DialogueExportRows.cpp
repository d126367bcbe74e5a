/*
 * Turns one info and one actor base into tab-separated lines, one per response, and decides
 * separately whether that base can speak the info at all. The row writer does not call
 * CanActorBaseSpeakTopicInfo, so a caller that wants only valid pairs has to ask first. Names and
 * texts come from the info, its topic and the base, while the audio columns come from looking up
 * the voice file on disk. The column order is fixed by the order of the WriteField calls.
 */
#include "QRNShared/QRNForms/Dialogue/DialogueExportRows.h"

#include <cstring>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/ConditionFunctionTable.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/QRNForms/Character/QRNActorBase.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/Dialogue/ConditionScratchReference.h"
#include "QRNShared/QRNForms/Dialogue/DialogueExportStream.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QXCore/QXString.h"

namespace {

constexpr const char* kAbsent = "--";

// One field: its text, then a tab.
void WriteField(DialogueExportStream* stream, const char* text) {
  // A null text still writes its tab, so an empty field keeps the later columns in place.
  QXString field(text != nullptr ? text : "");
  field.Append("\t");
  stream->Write(field.c_str(), field.GetLength());
}

const char* EditorIDOr(const QRNForm* form, const char* absent) {
  if (form == nullptr) return absent;
  const char* editorID = form->GetFormEditorID();
  // A form without an editor ID is shown like a missing form.
  return editorID[0] != '\0' ? editorID : absent;
}

bool HasGetIsIDItem(const QRNCondition* conditions) {
  if (conditions == nullptr) return false;
  for (const QRNConditionItem& item : conditions->GetItems()) {
    // Any nonzero comparison value counts, and the form that the item names is not compared with
    // the actor base.
    if (item.GetFunction() == ConditionFunctionTable::kGetIsID && item.GetComparisonValue() != 0.0f) return true;
  }
  return false;
}

// The local date of a file's last change; false when the file does not exist.
bool GetFileDate(const char* path, SYSTEMTIME* date) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // A directory of that name counts as not found, because only a file can be the recorded line.
  if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  FILETIME local{};
  *date = SYSTEMTIME{};
  // The write time is stored in UTC; it is converted to local time before it is split into a date,
  // as the day may differ near midnight.
  if (FileTimeToLocalFileTime(&data.ftLastWriteTime, &local)) FileTimeToSystemTime(&local, date);
  return true;
}

bool IsEarlier(uint32_t year, uint32_t month, uint32_t day, uint32_t otherYear, uint32_t otherMonth,
               uint32_t otherDay) {
  // The largest unit that differs decides: month 3 day 30 is earlier than month 4 day 2 of the
  // same year, although 30 is larger than 2. Equal dates are not earlier.
  if (year != otherYear) return year < otherYear;
  if (month != otherMonth) return month < otherMonth;
  return day < otherDay;
}

}  // namespace

bool WriteDialogueExportRows(QRNTopicInfo* info, QRNActorBase* base, DialogueExportStream* stream) {
  // Missing input, or an info without responses or topic, writes nothing and still returns true,
  // so the caller cannot tell from the result whether a row was written.
  if (info == nullptr || base == nullptr || stream == nullptr || info->GetResponses().empty()) return true;
  const QRNTopic* topic = info->GetTopic();
  if (topic == nullptr) return true;

  const QRNActorBase* speaker = info->GetSpeaker();
  // Only an NPC has a race to show; for any other actor base npc stays null and column 4 gets the
  // absent mark.
  const QRNNPC* npc = base->GetFormType() == kFormTypeNPC_ ? dynamic_cast<const QRNNPC*>(base) : nullptr;
  // The info's own speaker takes precedence over the base for the audio path. Column 5 shows the
  // base's voice type all the same, so the two can differ when the info names a speaker.
  const QRNForm* voiceType =
      speaker != nullptr && speaker->GetVoiceType() != nullptr ? speaker->GetVoiceType() : base->GetVoiceType();
  // Both lookups may give null, which leaves columns 8 to 10 empty instead of marked absent.
  const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(topic->GetSubtype());
  const TopicCategory* category = DialogueSubtypeTable::GetCategoryOfSubtype(topic->GetSubtype());
  QXString text;

  for (const QRNResponse& response : info->GetResponses()) {
    WriteField(stream, EditorIDOr(speaker, kAbsent));                                        // 1
    WriteField(stream, EditorIDOr(base, kAbsent));                                           // 2
    WriteField(stream, HasGetIsIDItem(info->GetConditions()) ? "GetIsID == 1" : kAbsent);    // 3
    WriteField(stream, npc != nullptr ? EditorIDOr(npc->GetRace(), kAbsent) : kAbsent);      // 4
    WriteField(stream, EditorIDOr(base->GetVoiceType(), kAbsent));                           // 5
    WriteField(stream, EditorIDOr(topic->GetQuest(), kAbsent));                              // 6
    WriteField(stream, EditorIDOr(topic->GetBranch(), "(none)"));                            // 7
    WriteField(stream, category != nullptr ? category->m_displayName : "");                  // 8
    WriteField(stream, category != nullptr ? category->m_internalName : "");                 // 9
    WriteField(stream, subtype != nullptr ? subtype->m_name : "");                           // 10
    WriteField(stream, topic->GetFormEditorID());                                            // 11
    text.Format("FormID %08X", info->GetFormID());
    WriteField(stream, text.c_str());                                                        // 12
    text.Format("%i", int(response.m_responseNumber));
    WriteField(stream, text.c_str());                                                        // 13
    // text is a shared buffer that each step overwrites, so it has to be written out before the
    // next column fills it.
    response.GetVoiceFileName(topic, info, text);
    WriteField(stream, text.c_str());                                                        // 14
    QXString path;
    response.GetVoiceFilePath(topic, info, voiceType != nullptr ? voiceType->GetFormEditorID() : "", path);
    WriteField(stream, path.c_str());                                                        // 15
    SYSTEMTIME fileDate{};
    const bool found = GetFileDate(path.c_str(), &fileDate);
    WriteField(stream, found ? "File Found" : "File Not Found");                             // 16
    // Clears the voice file name left from column 14, which would otherwise appear in column 17
    // whenever there is no date to report.
    text = "";
    // Only whole days are compared: audio changed on the same day as the form's checkout date is
    // not reported, whatever the time of day. Without a file the column stays empty.
    if (found && IsEarlier(fileDate.wYear, fileDate.wMonth, fileDate.wDay, info->GetCheckOutYear(),
                           info->GetCheckOutMonth(), info->GetCheckOutDay())) {
      text.Format("Modified: Audio file %d/%d/%d; form %d/%d/%d", int(fileDate.wMonth), int(fileDate.wDay),
                  int(fileDate.wYear), int(info->GetCheckOutMonth()), int(info->GetCheckOutDay()),
                  int(info->GetCheckOutYear()));
    }
    WriteField(stream, text.c_str());                                                        // 17
    WriteField(stream, topic->GetText());                                                    // 18
    WriteField(stream, info->GetPrompt()[0] != '\0' ? info->GetPrompt() : kAbsent);         // 19
    WriteField(stream, response.GetText());                                             // 20
    text.Format("%s %d", QRNResponse::GetEmotionName(response.m_emotionType), int(response.m_emotionValue));
    WriteField(stream, text.c_str());                                                        // 21
    WriteField(stream, (info->GetInfoFlags() & QRNTopicInfo::kFlagPostProcess) != 0 ? "Y" : "");  // 22
    WriteField(stream, response.m_notes.c_str());                                      // 23
    // Every field ends in a tab, the last one too, so a line closes with a tab followed by CR LF.
    stream->Write("\r\n", 2);
  }
  return true;
}

// Answers by the first rule that applies: a named speaker, then conditions on the speaker's base,
// then the voice types. Later rules are not consulted, so a base that fails the conditions is
// refused even if its voice type allows default dialogue.
bool CanActorBaseSpeakTopicInfo(QRNTopicInfo* info, QRNActorBase* base) {
  if (info == nullptr || base == nullptr) return false;
  if (info->GetSpeaker() != nullptr) return info->GetSpeaker() == base;
  const QRNCondition* conditions = info->GetConditions();
  if (conditions != nullptr && conditions->HasSpeakerBaseItem()) {
    // The scope lives only inside this block, and the reference's former base object is back in
    // place when the function returns.
    ConditionScratchScope scratch;
    scratch.SetBase(base);
    bool result = true;
    // Goes through the function numbers, not the items, and skips those that do not concern the
    // speaker's base. The first one that fails ends the loop through the result test in its
    // header.
    for (uint16_t function = 0; function < ConditionFunctionTable::kFunctionCount && result; ++function) {
      if (!ConditionFunctionTable::IsSpeakerBaseFunction(function)) continue;
      result = conditions->EvaluateFunction(function, scratch.Get(), scratch.Get());
    }
    return result;
  }
  std::vector<VLTVoiceType*> voiceTypes;
  base->AddVoiceTypes(voiceTypes);
  // One voice type that allows default dialogue is enough. A base that adds no voice types falls
  // through to false.
  for (const VLTVoiceType* voiceType : voiceTypes) {
    if (voiceType->AllowsDefaultDialogue()) return true;
  }
  return false;
}
