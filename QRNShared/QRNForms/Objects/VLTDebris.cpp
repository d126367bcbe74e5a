/*
 * Keeps a debris form's models in one sorted, owning list and moves them between that list and the
 * record. Loading, copying and adding by value go through AddModel, which builds an entry and
 * hands it to InsertModel to be placed by CompareModels. Inserting and sorting work on a vector of
 * the same pointers and then refill the list, so the entries themselves never move and a pointer
 * to one stays good until it is removed or the form's data is freed. Code that edits an entry's
 * percentage or path in place must call SortModels afterwards, because InsertModel relies on the
 * order.
 */
#include "QRNShared/QRNForms/Objects/VLTDebris.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FileIO/ModelTests.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"

namespace {

// The list's models in list order.
std::vector<VLTDebrisModel*> DebrisModelsOf(const QXSimpleList<VLTDebrisModel*>& list) {
  std::vector<VLTDebrisModel*> models;
  for (VLTDebrisModel* model : list) models.push_back(model);
  return models;
}

// The vector must already hold every model the list should keep: the list is emptied of its links
// first, and the models themselves are not freed.
void RefillDebrisList(QXSimpleList<VLTDebrisModel*>& list, const std::vector<VLTDebrisModel*>& models) {
  list.RemoveAll();
  for (VLTDebrisModel* model : models) list.PushBack(model);
}

}  // namespace

VLTDebris::VLTDebris() { SetFormType(kFormTypeDEBR); }

VLTDebris::~VLTDebris() { FreeFormData(); }

void VLTDebris::FreeFormData() {
  // Walks a copy of the pointers, so the list is not being iterated while its entries are deleted.
  // The links are dropped straight after, which leaves an empty list that can be filled or freed
  // again.
  for (VLTDebrisModel* model : DebrisModelsOf(m_models)) delete model;
  m_models.RemoveAll();
}

VLTDebrisModel* VLTDebris::GetModel(uint32_t index) const {
  uint32_t i = 0;
  for (VLTDebrisModel* model : m_models) {
    if (i++ == index) return model;
  }
  return nullptr;
}

int VLTDebris::CompareModels(const VLTDebrisModel* a, const VLTDebrisModel* b) {
  // The signs are turned round to put large percentages first: 60 against 40 gives -1, 40 against
  // 60 gives 1. The path decides only on a tie, and strcmp makes that case-sensitive.
  if (a->m_percentage != b->m_percentage) return a->m_percentage > b->m_percentage ? -1 : 1;
  const int order = std::strcmp(a->m_path.c_str(), b->m_path.c_str());
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

bool VLTDebris::InsertModel(VLTDebrisModel* model) {
  if (model == nullptr || !model->IsValid()) return false;
  std::vector<VLTDebrisModel*> models = DebrisModelsOf(m_models);
  // Finds the first entry that model does not sort after. With percentages 50, 30, 10 in the list,
  // a new 40 stops at the 30 and goes in before it; a new 5 finds no such entry and goes to the
  // end.
  auto place = std::find_if(models.begin(), models.end(),
                            [model](const VLTDebrisModel* other) { return CompareModels(model, other) <= 0; });
  models.insert(place, model);
  RefillDebrisList(m_models, models);
  return true;
}

VLTDebrisModel* VLTDebris::AddModel(uint8_t percentage, const char* path, uint8_t flags) {
  // The same conditions as IsValid, tested before anything is allocated. InsertModel therefore
  // cannot refuse the new entry, and its result need not be looked at.
  if (percentage == 0 || path == nullptr || path[0] == '\0') return nullptr;
  auto* model = new VLTDebrisModel;
  model->m_percentage = percentage;
  model->m_path = path;
  model->m_flags = flags;
  InsertModel(model);
  return model;
}

void VLTDebris::RemoveModel(VLTDebrisModel* model) {
  // A pointer that is not in this list is left alone, so another form's model is not freed here.
  if (model == nullptr || !m_models.Remove(model)) return;
  delete model;
}

void VLTDebris::SortModels() {
  std::vector<VLTDebrisModel*> models = DebrisModelsOf(m_models);
  // Equal entries keep their present order. The comparison must stay strictly less than 0, since
  // std::stable_sort requires that an entry does not sort before itself.
  std::stable_sort(models.begin(), models.end(),
                   [](const VLTDebrisModel* a, const VLTDebrisModel* b) { return CompareModels(a, b) < 0; });
  RefillDebrisList(m_models, models);
}

bool VLTDebris::UpdateTextureLists() {
  bool rebuilt = false;
  for (VLTDebrisModel* model : m_models) {
    if (model->m_path.empty()) continue;
    char full[QXModelDB::kMaxPath];
    QRNModelDB::MakeMeshesPath(model->m_path.c_str(), full, sizeof full);
    NiPointer<NiNode> root;
    QXModelDB::Parameters parameters;
    parameters.m_process = true;
    // Leaving here, before the arrays are cleared, is what lets a model that fails to load keep
    // its earlier texture data.
    if (QXModelDB::GetSingleton() == nullptr || QXModelDB::Demand(full, root, parameters) != QXResource::kResultSuccess ||
        root == nullptr) {
      ReportWarning(WarningCategory::Models, "Could not load 3D for model %s", model->m_path.c_str());
      continue;
    }
    QXTArray<QXResource::ID> textures;
    QXTArray<uint32_t> addons;
    CollectModelChildData(root, textures, addons);
    // The new data replaces the old, so repeated updates do not pile up duplicates.
    model->m_textures.Clear(false);
    for (const QXResource::ID& id : textures) model->m_textures.Add(id);
    model->m_addons.Clear(false);
    for (uint32_t index : addons) model->m_addons.Add(index);
    rebuilt = true;
  }
  return rebuilt;
}

bool VLTDebris::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeDEBR) return false;
  FreeFormData();
  ReadRecordHeader(file);
  SetInitialized(false);
  // The entry made by the latest DATA. MODT is attached through this pointer and not to the list's
  // last entry, because AddModel sorts the new entry in and it may land anywhere.
  VLTDebrisModel* current = nullptr;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kDATA) {
      const uint8_t* data = file->GetChunkPointer();
      const uint32_t size = file->GetChunkSize();
      // Reset before the size test, so that a MODT following an empty or rejected DATA is reported
      // instead of overwriting the previous model's texture data.
      current = nullptr;
      if (data == nullptr || size == 0) continue;
      // The path ends at its terminator, or at the sub-record's end when it has none (then the flags are 0).
      const char* path = reinterpret_cast<const char*>(data + 1);
      const uint32_t room = size - 1;
      const uint32_t length = uint32_t(strnlen(path, room));
      // For percentage 25, path "a.nif", its zero and a flags byte, size is 8, room 7 and length
      // 5; 6 < 7, so the flags are data[7]. If the record stops after the zero, room is 6 and the
      // flags are 0.
      const uint8_t flags = length + 1 < room ? data[1 + length + 1] : 0;
      current = AddModel(data[0], std::string(path, length).c_str(), flags);
    } else if (code == kMODT) {
      if (current != nullptr) {
        QRNModel::ReadTextureData(file, current->m_textures, current->m_addons);
      } else {
        ReportWarning(WarningCategory::Models, "No last debris data when loading child data for debris '%s' (%08X)",
                      GetFormEditorID(), GetFormID());
      }
    }
  }
  SetInitialized(true);
  return true;
}

void VLTDebris::SaveData() {
  BeginRecord();
  for (const VLTDebrisModel* model : m_models) {
    // Entries can be changed in place after insertion, so validity is tested again; AddModel would
    // reject such an entry on loading.
    if (!model->IsValid()) continue;
    // The string serves as a byte buffer with a zero inside it, so its size() gives the chunk
    // length: the path's length plus 3.
    std::string data(1, char(model->m_percentage));
    data += model->m_path;
    data.push_back('\0');
    data.push_back(char(model->m_flags));
    SaveChunkSafe(kDATA, data.data(), uint32_t(data.size()), false);
    // Has to follow its own DATA, since Load gives MODT to the entry read last.
    QRNModel::SaveTextureData(kMODT, model->m_textures.GetData(), model->m_textures.GetSize(),
                              model->m_addons.GetData(), model->m_addons.GetSize());
  }
  EndRecord();
}

void VLTDebris::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTDebris*>(source);
  // Copying a form onto itself must stop here, or FreeFormData would delete the models about to be
  // copied.
  if (other == nullptr || other == this) return;
  FreeFormData();
  CopyComponents(other);
  for (const VLTDebrisModel* model : other->m_models) AddModel(model->m_percentage, model->m_path.c_str(), model->m_flags);
}

bool VLTDebris::IsDifferentForm(QRNForm* other) {
  auto* debris = dynamic_cast<VLTDebris*>(other);
  if (debris == nullptr) return true;
  // Entries are compared by position, which works because both lists are kept in the same order.
  // Texture data is left out of the comparison; CopyForm does not carry it over either.
  const std::vector<VLTDebrisModel*> mine = DebrisModelsOf(m_models);
  const std::vector<VLTDebrisModel*> theirs = DebrisModelsOf(debris->m_models);
  if (mine.size() != theirs.size()) return true;
  for (size_t i = 0; i < mine.size(); ++i) {
    if (mine[i]->m_percentage != theirs[i]->m_percentage || mine[i]->m_path != theirs[i]->m_path ||
        mine[i]->m_flags != theirs[i]->m_flags) {
      return true;
    }
  }
  return false;
}
