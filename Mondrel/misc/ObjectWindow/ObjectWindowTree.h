#pragma once
// The tree model shared by every Object Window: ten roots (the category
// groups 0 to 8 and "全部", the All view), a node per object category under
// its group, and below each category the folders of its forms' model paths.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class QRNForm;

struct ObjectTreeNode {
  int32_t category = -1;  // -1 for a group node, 103 for the All node
  uint32_t group = 0;
  std::string path;       // folder below the category; empty for group and category nodes
  std::string name;       // the text shown
  ObjectTreeNode* parent = nullptr;
  std::vector<std::unique_ptr<ObjectTreeNode>> children;
};

class ObjectWindowTree {
 public:
  static constexpr uint32_t kGroupCount = 10;
  static constexpr uint32_t kCategoryCount = 103;

  // Builds the roots, the category nodes and the folders of the loaded forms.
  ObjectWindowTree();

  // The one model (null until built).
  static ObjectWindowTree* Get();
  static ObjectWindowTree* GetOrBuild();
  static void Destroy();

  ObjectTreeNode* GetRoot(uint32_t group) { return group < kGroupCount ? &m_roots[group] : nullptr; }
  // Adds the folder of the form's model path below its category.
  void AddFormFolder(const QRNForm* form);
  // The node of a folder path of a category (created with its parents), or null.
  ObjectTreeNode* GetFolderNode(int32_t category, uint32_t group, const std::string& path);
  ObjectTreeNode* FindNode(int32_t category, uint32_t group, const std::string& path);

  static const char* GetGroupText(uint32_t group);

 private:
  ObjectTreeNode m_roots[kGroupCount];
  std::set<std::string> m_folders[kCategoryCount];  // lower-case paths
};

// Case-insensitive equality of folder paths.
bool SameFolderPath(const std::string& a, const std::string& b);
