#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/misc/GameSettingCollection.h"


void GameSetting::Register() {
  GameSettingCollection::GetSingleton()->Add(this);
  SetFormType(kFormTypeGMST);
  SetEditorID(GetName());
}

GameSetting::~GameSetting() {
  GameSettingCollection::GetSingleton()->Remove(this);
  SetAltered(false);
}

bool GameSetting::Load(QRNFile* file) {
  if (file == nullptr) {
    return false;
  }
  ReadRecordHeader(file);
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code != kDATA) {
      continue;
    }
    if (Setting::GetType() == Setting::kString) {
      m_localizedText.Load(file);
      SetString(m_localizedText.GetText());
      continue;
    }
    uint32_t bits = 0;
    if (!file->GetChunkDataUInt32(&bits)) {
      continue;
    }
    switch (Setting::GetType()) {
      case Setting::kBool: SetBool(bits != 0); break;
      case Setting::kChar: SetChar(char(bits & 0xFF)); break;
      default: SetUnsigned(bits); break;  // float bits, integers and colours alike
    }
  }
  return true;
}

void GameSetting::SaveData() {
  BeginRecord();
  if (Setting::GetType() == Setting::kString) {
    if (!m_localizedText.EqualsText(GetString())) {
      m_localizedText.SetText(GetString());
    }
    m_localizedText.Save(kDATA, true, false);
  } else {
    const uint32_t bits = Setting::GetType() == Setting::kBool ? (GetBool() ? 1u : 0u) : GetUnsigned();
    AddUInt32Chunk(kDATA, bits, false);
  }
  EndRecord();
}
