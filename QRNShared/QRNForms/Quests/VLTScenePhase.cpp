/*
 * Reads, writes, copies and compares one phase of a scene, passing most of the work on to its two
 * condition lists. Both lists need the scene as their owner, so each method that changes or links
 * the scene hands it to them as well. The index is not part of the record: a newly loaded phase
 * has -1 until SetIndex is called.
 */
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"

#include <strings.h>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QXCore/QXString.h"

std::string ReadSceneName(QRNFile* file) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  // The size bounds the scan, so text without a closing zero is taken whole, and a null pointer
  // counts as size 0 and is never read.
  uint32_t length = 0;
  while (length < size && data[length] != 0) ++length;
  return std::string(reinterpret_cast<const char*>(data), length);
}

bool VLTScenePhase::Load(QRNFile* file) {
  // Turns true at the first NEXT and stays so. CTDA, NEXT, CTDA, CTDA, NEXT gives one start
  // condition and two completion conditions; the second NEXT changes nothing.
  bool completion = false;
  while (file->NextChunk()) {
    switch (file->GetChunkType()) {
      case 0: return false;
      case kNAM0: m_name = ReadSceneName(file); break;
      case QuestChunk::kCTDA: (completion ? m_completionConditions : m_startConditions).LoadItem(file); break;
      case QuestChunk::kNEXT: completion = true; break;
      case kWNAM: file->GetChunkDataUInt32(&m_width); break;
      case kHNAM: return true;
      default: break;
    }
  }
  return false;
}

void VLTScenePhase::SaveData() const {
  QRNRecordBuffer::AddEmptyChunk(kHNAM, false);
  QRNRecordBuffer::AddStringChunk(kNAM0, m_name.c_str(), true, false);
  m_startConditions.SaveItems();
  // This NEXT is written even when the start list is empty, since without it Load would take the
  // completion conditions for start conditions.
  QRNRecordBuffer::AddEmptyChunk(QuestChunk::kNEXT, false);
  m_completionConditions.SaveItems();
  QRNRecordBuffer::AddEmptyChunk(QuestChunk::kNEXT, false);
  QRNRecordBuffer::AddUInt32Chunk(kWNAM, m_width, false);
  QRNRecordBuffer::AddEmptyChunk(kHNAM, false);
}

void VLTScenePhase::SetScene(VLTScene* scene) {
  m_scene = scene;
  m_startConditions.SetOwner(scene);
  m_completionConditions.SetOwner(scene);
}

void VLTScenePhase::InitItem(VLTScene* scene) {
  m_startConditions.SetOwner(scene);
  m_completionConditions.SetOwner(scene);
  m_startConditions.InitItems(scene);
  m_completionConditions.InitItems(scene);
}

void VLTScenePhase::CopyFrom(const VLTScenePhase& other) {
  m_name = other.m_name;
  m_width = other.m_width;
  // The scene is set before the lists are copied, because both copies and the owner calls below
  // use the new value.
  m_scene = other.m_scene;
  m_startConditions.CopyFrom(other.m_startConditions, m_scene);
  m_completionConditions.CopyFrom(other.m_completionConditions, m_scene);
  m_index = other.m_index;
  m_startConditions.SetOwner(m_scene);
  m_completionConditions.SetOwner(m_scene);
}

bool VLTScenePhase::IsDifferent(const VLTScenePhase& other) const {
  // Renaming a phase from "Intro" to "intro" alone does not count as a difference.
  return strcasecmp(m_name.c_str(), other.m_name.c_str()) != 0 || m_width != other.m_width ||
         m_startConditions.IsDifferent(other.m_startConditions) ||
         m_completionConditions.IsDifferent(other.m_completionConditions) || m_index != other.m_index;
}

void VLTScenePhase::RemoveFormReferences(const QRNForm* deletedForm) {
  m_startConditions.RemoveFormReferences(deletedForm);
  m_completionConditions.RemoveFormReferences(deletedForm);
}

bool VLTScenePhase::CheckFormReferences(const QRNFormList* list) {
  return m_startConditions.CheckFormsValid(m_scene, list) && m_completionConditions.CheckFormsValid(m_scene, list);
}

void VLTScenePhase::ReportFormReferences(const QRNFormList* list, QXString& text) {
  std::string lines;
  // Both lists are asked, whereas CheckFormReferences stops once the start list fails, so the text
  // covers the completion list too.
  m_startConditions.DescribeInvalidForms(m_scene, list, lines);
  m_completionConditions.DescribeInvalidForms(m_scene, list, lines);
  text.Append(lines.c_str());
}

void VLTScenePhase::AddConditionFormUses(QRNForm* owner) {
  m_startConditions.AddFormUses(owner);
  m_completionConditions.AddFormUses(owner);
}

void VLTScenePhase::RemoveConditionFormUses(QRNForm* owner) {
  m_startConditions.RemoveFormUses(owner);
  m_completionConditions.RemoveFormUses(owner);
}
