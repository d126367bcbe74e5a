// The sample notes in the running editor: File > Export writes the sample
// note's text without its font tag but with its image tag; the file, edited
// by hand (one line far longer than a screen), comes back with File >
// Import; the sample sound note, opened from the Object Window, becomes a
// voice note of the sample topic spoken by the sample NPC; the plugin's save
// writes both notes as they now are. No message box on the way.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Mondrel/ProgramTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The sub-records of a whole uncompressed record, in order, as (code, data).
std::vector<std::pair<std::string, std::string>> SubRecords(const std::string& record) {
  std::vector<std::pair<std::string, std::string>> chunks;
  for (size_t offset = 24; offset + 6 <= record.size();) {
    uint16_t size = 0;
    std::memcpy(&size, record.data() + offset + 4, 2);
    chunks.emplace_back(record.substr(offset, 4), record.substr(offset + 6, size));
    offset += 6 + size_t(size);
  }
  return chunks;
}

std::string Word(uint32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

// The script lines that load the plugin as the active file.
std::string LoadPluginScript() {
  const std::string& main = kMainWindowCaption;
  return OpenDataDialogWithActivePluginScript() + "click|数据|1\ngone|数据\nwait|" + main + " - [VardelSample.qdp]\n";
}

}  // namespace

TEST(NoteProgram, NoteTextsExportAndImportAndTheDialogMakesASoundNoteAVoiceNoteThatTheSaveKeeps) {
  TemporaryWorkingFolder folder;
  const std::filesystem::path root = folder.GetPath();
  ASSERT_TRUE(PrepareSampleDataFolder(root));
  const std::string& main = kMainWindowCaption;
  const std::string boxes = "boxlog|" + (root / "boxes.txt").string() + "\n";
  ASSERT_EQ(RunEditorWithScript(root, boxes + LoadPluginScript() + "command|" + main + "|40688\nsleep|800\nclose|" +
                                          main + "\n"),
            0)
      << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "NoteExport" / "SampleNote.txt"),
            "To whoever finds this,\r\nthe barrel holds the map.\r\n"
            "<IMG SRC='img://Textures/Interface/SampleMap.dds' WIDTH=128 HEIGHT=64>");
  EXPECT_FALSE(std::filesystem::exists(root / "NoteExport" / "SampleSoundNote.txt"));

  // Edited by hand, then read back; the sound note is made a voice note in its dialog.
  const std::string edited = "Found it.\r\n" + std::string(2000, 'x') + "\r\n<IMG SRC='img://Map.dds'>";
  std::ofstream(root / "NoteExport" / "SampleNote.txt", std::ios::binary) << edited;
  std::ofstream(root / "VardelEditorPrefs.ini") << "[常规]\r\nObject Selection=54\r\n";
  const std::string note = "Note";
  const std::string script = boxes + LoadPluginScript() + "command|" + main + "|40687\nsleep|800\n" +
                             "settext|物件窗口|2557|SampleSoundNote\nsleep|1500\n"
                             "notify|物件窗口|1041|-3|0\nwait|" + note + "\n" +
                             "click|" + note + "|2701\nsleep|300\n" +
                             "choose|" + note + "|1448|SampleTopic\n" +
                             "choose|" + note + "|2564|SampleNPC\n" +
                             "click|" + note + "|1\ngone|" + note + "\n" +
                             "command|" + main + "|40127\nsleep|500\n"
                             "close|" + main + "\n";
  ASSERT_EQ(RunEditorWithScript(root, script), 0) << ReadWholeFile(root / "EditorWarnings.txt");
  EXPECT_EQ(ReadWholeFile(root / "boxes.txt"), "");

  // The plugin holds both notes as they now are.
  const auto records = RecordsByID(ReadWholeFile(root / "Data" / SampleData::kPluginName));
  // The sample forms' IDs: 0x800 + their type; the sound note's is the one of type PHZD.
  const uint32_t quest = 0x800 + kFormTypeQUST, topic = 0x800 + kFormTypeDIAL, npc = 0x800 + kFormTypeNPC_;
  const auto text = records.find(0x800 + kFormTypeNOTE);
  const auto voice = records.find(0x800 + kFormTypePHZD);
  ASSERT_NE(text, records.end());
  ASSERT_NE(voice, records.end());
  const auto textChunks = SubRecords(text->second);
  const auto voiceChunks = SubRecords(voice->second);
  std::vector<std::pair<std::string, std::string>> textTail(textChunks.end() - 3, textChunks.end());
  std::vector<std::pair<std::string, std::string>> voiceTail(voiceChunks.end() - 4, voiceChunks.end());
  EXPECT_EQ(textTail, (std::vector<std::pair<std::string, std::string>>{
                          {"DATA", std::string(1, '\1')}, {"ONAM", Word(quest)}, {"TNAM", edited + '\0'}}));
  EXPECT_EQ(voiceTail, (std::vector<std::pair<std::string, std::string>>{{"DATA", std::string(1, '\3')},
                                                                        {"ONAM", Word(quest)},
                                                                        {"TNAM", Word(topic)},
                                                                        {"SNAM", Word(npc)}}));
}
