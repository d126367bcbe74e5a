#pragma once
// VLTNote (form type 48, record NOTE): an item the player picks up that
// carries one piece of content of one of four kinds: a sound (0), a text
// (1), an image (2) or a voiced line, a topic spoken by an actor base (3).
// It lists the quests that own it.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT; ICON; YNAM, ZNAM; DATA
// 1 (the type); ONAM 4 per owner quest; then by type: 0 SNAM sound; 1 TNAM
// text; 2 XNAM image path (zero-terminated); 3 TNAM topic, SNAM speaker.
// SNAM and TNAM are read under the type in force when they are met. A change
// of type clears the content, so no sound is ever read as a topic.
// The texts of text notes export to "NoteExport\<editor ID>.txt" and
// "NoteExport - Full Text.txt" and import back from the former.
// UI thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXCore/QXSimpleList.h"

class VLTNote : public QRNBoundObject,
                public QRNModel,
                public QRNFullName,
                public QRNIcon,
                public VLTPickupPutdownSounds {
 public:
  static constexpr int8_t kTypeSound = 0;
  static constexpr int8_t kTypeText = 1;
  static constexpr int8_t kTypeImage = 2;
  static constexpr int8_t kTypeVoice = 3;
  // The main window's commands of the text export and import.
  static constexpr uint32_t kExportTextCommand = 40688;
  static constexpr uint32_t kImportTextCommand = 40687;

  VLTNote();
  ~VLTNote() override;
  VLTNote(const VLTNote&) = delete;
  VLTNote& operator=(const VLTNote&) = delete;

  void InitFormData() override;
  void FreeFormData() override;
  // False for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Owner quests, sound, topic and speaker; each one missing is reported (MASTERFILE) and dropped.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  // The owner quests compare as a set.
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // An image note adds its image's path.
  void CollectFormAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code (dialog 3268), installed once at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<VLTNote, QRNBoundObject>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // Writes the text of every text note with a text, in form-ID map order,
  // to "NoteExport\<editor ID>.txt" and all of them, each followed by an
  // empty line, to "NoteExport - Full Text.txt". Tags are dropped except
  // image tags. A note whose editor ID cannot name a file there (a path
  // separator, "..", or too long for a path) is skipped with an EDITOR
  // warning. Nothing without loaded data.
  static void ExportNoteText();
  // Reads every "NoteExport\*.txt" whole into the note of that editor ID,
  // which becomes a text note when the file holds text; files naming no
  // note and refused check-outs are reported (EDITOR) and skipped.
  static void ImportNoteText();
  // The text as the export writes it: every tag but "<img" tags dropped.
  static std::string StripNoteTags(const char* text);

  using QRNModel::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModel::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModel::SetModelPath(path); }
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }

  int8_t GetNoteType() const { return m_noteType; }
  // A new type clears the content; a text note gets an empty text, an image note an empty image.
  void SetNoteType(int8_t type);

  // Each answers only for the matching type (null otherwise).
  QRNForm* GetSound() const { return m_noteType == kTypeSound ? m_sound : nullptr; }
  QRNDescription* GetText() const { return m_noteType == kTypeText ? m_text.get() : nullptr; }
  QRNTexture* GetImage() const { return m_noteType == kTypeImage ? m_image.get() : nullptr; }
  QRNForm* GetTopic() const { return m_noteType == kTypeVoice ? m_topic : nullptr; }
  QRNForm* GetSpeaker() const { return m_noteType == kTypeVoice ? m_speaker : nullptr; }
  // Each stores only for the matching type; the note becomes the new form's user.
  void SetSound(QRNForm* sound);
  void SetTopic(QRNForm* topic);
  void SetSpeaker(QRNForm* speaker);
  // Copy another component's data into the note's own one, for the matching type.
  void CopyTextFrom(QRNDescription* text);
  void CopyImageFrom(QRNTexture* image);

  // The owner quests, front first.
  const QXSimpleList<QRNForm*>& GetOwnerQuests() const { return m_ownerQuests; }
  // At the front, once; the note becomes the quest's user.
  void AddOwnerQuest(QRNForm* quest);
  void RemoveOwnerQuest(QRNForm* quest);

  bool GetFlag() const { return m_flag; }
  void SetFlag(bool flag) { m_flag = flag; }

 private:
  void SetReference(QRNForm*& slot, QRNForm* form);
  void ClearContent();
  // The raw ID mapped to the load order and looked up; null (reported) when it names no fitting form.
  QRNForm* Resolve(uint32_t rawID, bool (*fits)(const QRNForm*), const char* kind);
  size_t CountOwnerQuests() const;

  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_sound = nullptr;
  QRNForm* m_topic = nullptr;
  QRNForm* m_speaker = nullptr;
  uint32_t m_soundID = 0;    // SNAM until InitItem
  uint32_t m_topicID = 0;    // TNAM until InitItem
  uint32_t m_speakerID = 0;  // SNAM until InitItem
  std::unique_ptr<QRNDescription> m_text;
  std::unique_ptr<QRNTexture> m_image;
  QXSimpleList<QRNForm*> m_ownerQuests;
  std::vector<uint32_t> m_ownerQuestIDs;  // ONAM until InitItem, front first
  int8_t m_noteType = kTypeSound;
  bool m_flag = false;
};
