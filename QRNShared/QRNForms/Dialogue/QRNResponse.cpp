#include "QRNShared/QRNForms/Dialogue/QRNTopicResponse.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

SettingT<INISettingCollection> sFileTypeGameVoice("wav", "sFileTypeGame:Voice");

namespace {

constexpr const char* kEmotionNames[QRNTopicResponse::kEmotionCount] = {
    "Neutral", "Anger", "Disgust", "Fear", "Sad", "Happy", "Surprise", "Puzzled",
};

}  // namespace

const char* QRNTopicResponse::GetEmotionName(uint8_t emotionType) {
  return emotionType < kEmotionCount ? kEmotionNames[emotionType] : "";
}

void QRNTopicResponse::GetVoiceFileName(const QRNTopic* topic, const QRNTopicInfo* info, QXString& out) const {
  if (m_number == 0) {
    out = "New Response";
    return;
  }
  char prefix[64] = "";
  if (topic != nullptr) topic->GetVoiceFilePrefix(prefix, sizeof prefix);
  const uint32_t formID = info != nullptr ? info->GetFormID() & 0x00FFFFFF : 0;
  out.Format("%s_%08X_%u", prefix, formID, unsigned(m_number));
}

void QRNTopicResponse::GetVoiceFilePath(const QRNTopic* topic, const QRNTopicInfo* info,
                                        const char* voiceTypeEditorID, QXString& out) const {
  const QRNFile* file = info != nullptr ? info->GetFile(0) : nullptr;
  QXString name;
  GetVoiceFileName(topic, info, name);
  const char* extension = sFileTypeGameVoice.GetString();
  out.Format("Data\\Sound\\Voice\\%s\\%s\\%s.%s", file != nullptr ? file->GetFileName() : "NONE",
             voiceTypeEditorID != nullptr ? voiceTypeEditorID : "", name.c_str(),
             extension != nullptr && extension[0] != '\0' ? extension : "wav");
}
