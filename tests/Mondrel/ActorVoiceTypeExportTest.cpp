// The actors' voice-type export (40774): one line per NPC in array order,
// "--" for a missing voice type or race, a blank for a missing editor ID;
// deleted actors and those taking their traits from a template are skipped.
// In the running editor the command writes the file chosen in its dialog.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Mondrel/ProgramTestSupport.h"
#include "Mondrel/QRNForms/Character/QRNActorBase_Editor.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ActorVoiceTypeExport, OneLinePerActorWithDashesForWhatIsMissing) {
  DataFolderScope data;
  FixtureBuilder b(false);
  data.WriteFile("Empty.qdp", b.File(""));
  data.Select({}, "Empty.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto add = [&](QRNForm* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, true);
    if (editorID != nullptr) form->SetEditorID(editorID);
    data->AddForm(form);
    return form;
  };
  auto* voice = static_cast<VLTVoiceType*>(add(new VLTVoiceType, 0x8C0, "MaleGuard"));
  auto* race = add(new QRNPlaceholderForm(kFormTypeRACE), 0x8C1, "Nord");
  auto* guard = static_cast<QRNNPC*>(add(new QRNNPC, 0x8C2, "Guard"));
  guard->SetVoiceType(voice);
  guard->SetRace(race);
  add(new QRNNPC, 0x8C3, nullptr);
  auto* templated = static_cast<QRNNPC*>(add(new QRNNPC, 0x8C4, "Templated"));
  templated->SetTemplateFlags(1u << QRNActorBase::kUseTemplateTraits);  // skipped even without a template
  auto* gone = static_cast<QRNNPC*>(add(new QRNNPC, 0x8C5, "Gone"));
  gone->SetDeleted(true);
  TemporaryWorkingFolder folder;
  const std::string path = (folder.GetPath() / "actors.txt").string();
  ASSERT_TRUE(QRNActorBaseEditor::WriteActorVoiceTypes(path.c_str()));
  const std::string text = ReadWholeFile(path);
  EXPECT_NE(text.find("FormID: 000008C2\tGuard\tMaleGuard\tNord\r\nFormID: 000008C3\t \t--\t--\r\n"), std::string::npos)
      << text;
  EXPECT_EQ(text.find("Templated"), std::string::npos);
  EXPECT_EQ(text.find("Gone"), std::string::npos);
}

TEST(ActorVoiceTypeExportProgram, TheMenuCommandWritesThePlayerLine) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string script = LoadMasterScript() + "filedialog|" + (root / "actors.txt").string() + "\n" + "command|" +
                             main + "|40774\n"
                             "sleep|1000\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  const std::string text = ReadWholeFile(root / "actors.txt");
  EXPECT_NE(text.find("FormID: 00000007\tPlayer\t--\t--\r\n"), std::string::npos) << text;
}
