/*
 * Keeps one shared in-memory tree of groups, object categories and model folders. The constructor
 * lays down the group roots, then the category nodes, and only then the folders of the loaded
 * forms, because a folder can be attached only below an existing category node. AddFormFolder
 * takes one form at a time and leaves the search and creation of nodes to GetFolderNode. Each
 * category also has a set of lower-case folder paths, so that a folder met again costs no walk
 * through the tree.
 */
#include "Mondrel/misc/ObjectWindow/ObjectWindowTree.h"

#include <cctype>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> bAddInvalidObjectsToTree(false, "bAddInvalidObjectsToTree:General");

std::unique_ptr<ObjectWindowTree> g_tree;

const char* const kGroupTexts[ObjectWindowTree::kGroupCount] = {
    "角色库", "物品", "魔法", "世界物件", "Miscellaneous", "特性", "特殊效果", "世界数据", "音效", "全部"};

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Cuts the file name off the model path: "armor\iron\helm.nif" gives "armor\iron". A path without
// a backslash, or no path, gives an empty string, which callers take as no folder.
std::string FolderOf(const QRNForm* form) {
  QXString model;
  form->GetModelPath(model);
  const std::string path = model.c_str() != nullptr ? model.c_str() : "";
  const size_t slash = path.rfind('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

bool SameFolderPath(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

const char* ObjectWindowTree::GetGroupText(uint32_t group) { return group < kGroupCount ? kGroupTexts[group] : ""; }

ObjectWindowTree* ObjectWindowTree::Get() { return g_tree.get(); }

// The constructor runs before g_tree is assigned, so Get still returns null while the tree is
// being built. Later calls return the same tree without scanning the forms again.
ObjectWindowTree* ObjectWindowTree::GetOrBuild() {
  if (!g_tree) g_tree = std::make_unique<ObjectWindowTree>();
  return g_tree.get();
}

// Every node pointer handed out earlier dangles after this; the next GetOrBuild starts from a
// fresh tree.
void ObjectWindowTree::Destroy() { g_tree.reset(); }

ObjectWindowTree::ObjectWindowTree() {
  for (uint32_t group = 0; group < kGroupCount; ++group) {
    ObjectTreeNode& root = m_roots[group];
    root.group = group;
    root.category = group == 9 ? static_cast<int32_t>(kObjectCategoryNotListed) : -1;
    root.name = kGroupTexts[group];
  }
  // One node per category, under its group, in form-type order.
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    if (factory == nullptr) continue;
    const uint32_t category = factory->GetObjectCategory();
    const uint32_t group = factory->GetObjectCategoryGroup();
    // The last root (9) is the All view and takes no category nodes. The test also keeps group
    // within m_roots.
    if (category >= kObjectCategoryNotListed || group >= 9) continue;
    auto node = std::make_unique<ObjectTreeNode>();
    node->category = static_cast<int32_t>(category);
    node->group = group;
    node->name = factory->GetObjectName() != nullptr ? factory->GetObjectName() : "";
    // Children point back into m_roots, so the tree object must stay at its address.
    node->parent = &m_roots[group];
    m_roots[group].children.push_back(std::move(node));
  }
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Without a data handler the tree still has its groups and categories, just no folders.
  if (handler == nullptr) return;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    IFormFactory* factory = IFormFactory::GetFormFactory(type);
    if (factory == nullptr || factory->GetObjectCategory() >= kObjectCategoryNotListed) continue;
    if (factory->GetObjectCategoryGroup() >= 9 && !bAddInvalidObjectsToTree.GetBool()) continue;
    const uint32_t count = handler->GetFormCount(static_cast<uint8_t>(type));
    for (uint32_t index = 0; index < count; ++index) {
      if (QRNForm* form = handler->GetFormAt(static_cast<uint8_t>(type), index)) AddFormFolder(form);
    }
  }
}

void ObjectWindowTree::AddFormFolder(const QRNForm* form) {
  if (form == nullptr) return;
  const std::string folder = FolderOf(form);
  if (folder.empty()) return;
  IFormFactory* factory = IFormFactory::GetFormFactory(form->GetFormType());
  const uint32_t category = factory != nullptr ? factory->GetObjectCategory() : kObjectCategoryNotListed;
  // Also stops a form type without a factory, which matters because factory is dereferenced below.
  if (category >= kCategoryCount) return;
  const std::string key = Lower(folder);
  if (m_folders[category].count(key) != 0) return;
  if (GetFolderNode(static_cast<int32_t>(category), factory->GetObjectCategoryGroup(), folder) != nullptr) {
    // Recorded only once the node exists, so a folder that could not be placed is tried again with
    // the next form.
    m_folders[category].insert(key);
  }
}

ObjectTreeNode* ObjectWindowTree::FindNode(int32_t category, uint32_t group, const std::string& path) {
  ObjectTreeNode* root = GetRoot(group);
  if (root == nullptr) return nullptr;
  for (auto& child : root->children) {
    if (child->category != category) continue;
    // An empty path matches here, because a category node's own path is empty.
    if (SameFolderPath(child->path, path)) return child.get();
    // Depth first below the category node.
    std::vector<ObjectTreeNode*> stack{child.get()};
    while (!stack.empty()) {
      ObjectTreeNode* node = stack.back();
      stack.pop_back();
      if (SameFolderPath(node->path, path)) return node;
      // Pushed in reverse so that the first child is popped first.
      for (auto it = node->children.rbegin(); it != node->children.rend(); ++it) stack.push_back(it->get());
    }
    return nullptr;
  }
  return nullptr;
}

// Finds the node or builds the missing part of its path from the top down. With only "a" present,
// "a\b\c" recurses to "a\b" and then to "a", which is found; "a\b" and "a\b\c" are then created on
// the way back.
ObjectTreeNode* ObjectWindowTree::GetFolderNode(int32_t category, uint32_t group, const std::string& path) {
  if (ObjectTreeNode* found = FindNode(category, group, path)) return found;
  if (path.empty()) return nullptr;  // the category has no node
  const size_t slash = path.rfind('\\');
  ObjectTreeNode* parent = GetFolderNode(category, group, slash == std::string::npos ? std::string() : path.substr(0, slash));
  if (parent == nullptr) return nullptr;
  auto node = std::make_unique<ObjectTreeNode>();
  node->category = category;
  node->group = group;
  node->path = path;
  node->name = slash == std::string::npos ? path : path.substr(slash + 1);
  node->parent = parent;
  parent->children.push_back(std::move(node));
  // node was moved from, so the pointer is taken from the parent's list.
  return parent->children.back().get();
}
