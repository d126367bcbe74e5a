/*
 * Keeps the lists of trees and leaf nodes in the world and sways them in the wind. Registration
 * builds the resting bone data on a tree form's first node and shares it by reference count with
 * later nodes of that form. Update first handles the visible trees, then AnimateTrees turns the
 * bones of the near trees and flutters the leaves, and the near list is emptied for the next
 * frame. The tree lists and the leaf list have separate locks. A destroy hook takes dying nodes
 * out, so the manager must exist before nodes are added and be shut down through Shutdown.
 */
#include "QRNShared/SpeedTree/QXTreeManager.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/SpeedTree/FastTrig4.h"
#include "QRNShared/SpeedTree/TreeAnimationData.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/PerfTimeStamp.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXCore/QXSineTable.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFadeNodeCuller.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXTreeNode.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

#define QX_TREE_MANAGER_FILE "QRNShared\\SpeedTree\\QXTreeManager"

namespace {

SettingT<INISettingCollection> bEnableTrees(true, "bEnableTrees:Trees");
SettingT<INISettingCollection> bEnableTreeAnimations(true, "bEnableTreeAnimations:Trees");
SettingT<INISettingCollection> bForceFullDetail(false, "bForceFullDetail:Trees");
SettingT<INISettingCollection> bPickSkinnedTrees(true, "bPickSkinnedTrees:Trees");
SettingT<INISettingCollection> fUpdateBudget(1.5f, "fUpdateBudget:Trees");
// Per user: kept with the editor's preferences.
SettingT<INIPrefSettingCollection> uiMaxSkinnedTreesToRender(50u, "uiMaxSkinnedTreesToRender:Trees");
SettingT<INIPrefSettingCollection> bRenderSkinnedTrees(true, "bRenderSkinnedTrees:Trees");
SettingT<INIPrefSettingCollection> bTreesReceiveShadows(false, "bTreesReceiveShadows:Display");
SettingT<INIPrefSettingCollection> fTreesMidLODSwitchDist(3600.0f, "fTreesMidLODSwitchDist:Display");

constexpr uint32_t kTreeMemoryContext = 37;
constexpr uint32_t kPickerMemoryContext = 50;
constexpr uint32_t kFadeMultType = 4;
constexpr uint32_t kReceiveShadowsShaderFlag = 8;
constexpr uint32_t kAnimatedNodeFlag = 0x10;
// Leaf nodes without this flag are passed over by AnimateTrees, and their clock stands still.
constexpr uint32_t kPassedCullFlag = 0x4000000;
constexpr uint16_t kUpdateOnlyActiveChild = 1;

QXTreeManager* s_singleton = nullptr;

// A registered node that goes leaves the lists (its tree's data released) first.
void ForgetDestroyedNode(NiAVObject* node) {
  // The hook is a plain function that may run when no manager exists, so the singleton is tested
  // first.
  if (QXTreeManager* manager = s_singleton) manager->RemoveTreeNode(node);
}

// Recursively sets or clears a flag on every lighting shader property below object.
void SetShaderFlagOnSubtree(NiAVObject* object, uint32_t flag, bool on) {
  // Empty child slots come back as null and end the recursion here.
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    if (auto* property = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty())) {
      property->SetFlag(flag, on);
    }
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) SetShaderFlagOnSubtree(node->GetAt(i), flag, on);
  }
}

// S(v) = cos pi v cos 3 pi v cos 5 pi v cos 7 pi v - 0.1 sin 25 pi v, for
// the bend (v1) and the twist (v2) of one bone: the two sines share one
// four-lane call.
void Sway2(float v1, float v2, float& s1, float& s2) {
  const float* f = QXTreeManager::kSwayFrequencies;
  const float* t = QXTreeManager::kSwayTerms;
  const FastTrig4Lanes c1 = FastCos4({{f[0] * v1, f[1] * v1, f[2] * v1, f[3] * v1}});
  const FastTrig4Lanes c2 = FastCos4({{f[0] * v2, f[1] * v2, f[2] * v2, f[3] * v2}});
  // The bend and the twist each need one sine, so two lanes are left over; they are fed t[2],
  // which is zero, and their results are not used.
  const FastTrig4Lanes s = FastSin4({{t[0] * v1, t[0] * v2, t[2], t[2]}});
  // At v = 0 all the cosines are 1 and the sine is 0, so the sway is 1. At v = 0.5 the cosines are
  // 0 and the sine is 1, which leaves about -0.1.
  s1 = c1.v[0] * c1.v[1] * c1.v[2] * c1.v[3] + t[1] * s.v[0];
  s2 = c2.v[0] * c2.v[1] * c2.v[2] * c2.v[3] + t[1] * s.v[1];
}

// The rotations by angle1 about axis1 and angle2 about axis2 (unit axes):
// the half-angle sines and cosines from one four-lane sine (cos x = sin(x + pi/2)).
void TwoRotations(float angle1, const NiPoint3& axis1, float angle2, const NiPoint3& axis2, NiQuaternion& q1,
                  NiQuaternion& q2) {
  // A quaternion holds the cosine of half the angle and the axis times its sine. An angle of 0
  // gives about (1, 0, 0, 0), no rotation. The sines are approximations, so the results are close
  // to unit length, not exact.
  const float h1 = 0.5f * angle1;
  const float h2 = 0.5f * angle2;
  const FastTrig4Lanes s = FastSin4({{h1, h2, h1 + 0.5f * QXMath::kPi, h2 + 0.5f * QXMath::kPi}});
  q1 = NiQuaternion(s.v[2], axis1.x * s.v[0], axis1.y * s.v[0], axis1.z * s.v[0]);
  q2 = NiQuaternion(s.v[3], axis2.x * s.v[1], axis2.y * s.v[1], axis2.z * s.v[1]);
}

// For a pure rotation the transpose is the inverse, which is how the code below turns world
// directions into a node's own space. It would not hold for a matrix that also scales.
NiMatrix3 Transposed(const NiMatrix3& m) {
  NiMatrix3 t;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) t.m_pEntry[r][c] = m.m_pEntry[c][r];
  }
  return t;
}

}  // namespace

const float QXTreeManager::kSwayFrequencies[4] = {QXMath::kPi, 3.0f * QXMath::kPi, 5.0f * QXMath::kPi,
                                                  7.0f * QXMath::kPi};
// In order: the frequency of the fast ripple in Sway2, its weight, the zero that fills unused
// lanes, and the quarter that averages the four leaf sines.
const float QXTreeManager::kSwayTerms[4] = {25.0f * QXMath::kPi, -0.1f, 0.0f, 0.25f};

// --- Singleton ----------------------------------------------------------------------------------

QXTreeManager* QXTreeManager::Create() {
  if (s_singleton != nullptr) {
    ReportAssertionFailure(QX_TREE_MANAGER_FILE, __LINE__, "QXTreeManager already exists.");
    return s_singleton;
  }
  // The constructor stores the singleton itself, so nothing needs to be assigned here.
  return new QXTreeManager;
}

void QXTreeManager::Destroy() {
  QXTreeManager* manager = s_singleton;
  if (manager == nullptr) return;
  // Shutdown clears the singleton pointer, so the delete below has to go through the local copy.
  manager->Shutdown();
  delete manager;
}

QXTreeManager* QXTreeManager::GetSingleton() { return s_singleton; }

QXTreeManager::QXTreeManager() {
  QX_ASSERT_FILE(QX_TREE_MANAGER_FILE, s_singleton == nullptr, "QXTreeManager already exists.");
  s_singleton = this;
  MemoryContextTracker scope(kTreeMemoryContext, true, __FILE__, __LINE__);
  m_forceFullDetail = bForceFullDetail.GetBool();
  // A speed of 3 gives a wind scale of 0.03 until a caller sets another.
  SetWindSpeed(3.0f);
  m_enabled = bEnableTrees.GetBool();
  QXTreeNode::SetTreeDisplayEnabled(m_enabled);
  m_pickSkinnedTrees = bPickSkinnedTrees.GetBool();
  {
    MemoryContextTracker pickerScope(kPickerMemoryContext, true, __FILE__, __LINE__);
    // The picker is given the flag when it is built, so the setting has to be read before this
    // point.
    m_picker = new QXTreeNodeUtils::TreeNodeCollisionPicker(m_pickSkinnedTrees);
  }
  NiCollisionTraversals::IFindIntersectionsPtr finder(m_picker.Get());
  NiCollisionTraversals::AddFinder(finder);
  m_animationsEnabled = bEnableTreeAnimations.GetBool();
  // The largest float, so with this value distance doesn't stop the leaf flutter.
  m_maxAnimationDistanceSquared = 3.4028235e38f;
  QXLeafAnimNode::SetDestroyHook(&ForgetDestroyedNode);
}

QXTreeManager::~QXTreeManager() {
  // The picker doubles as the mark that Shutdown hasn't run. Shutdown clears it, so a manager that
  // went through Destroy isn't shut down twice.
  if (m_picker) Shutdown();
  if (s_singleton == this) s_singleton = nullptr;
}

void QXTreeManager::Shutdown() {
  if (m_picker) {
    // The finder is taken from the same picker object the constructor registered, so it has to be
    // removed before the picker is let go.
    NiCollisionTraversals::IFindIntersectionsPtr finder(m_picker.Get());
    NiCollisionTraversals::RemoveFinder(finder);
    m_picker = nullptr;
  }
  // This comes before the arrays are cleared, because clearing alone would not give back the
  // nodes' shares of the animation data.
  RemoveAllTrees();
  // The hook is taken away only if it is still this one; a hook set by other code stays.
  if (QXLeafAnimNode::GetDestroyHook() == &ForgetDestroyedNode) QXLeafAnimNode::SetDestroyHook(nullptr);
  m_leafNodes.Clear(true);
  m_nearTrees.Clear(true);
  m_trees.Clear(true);
  if (s_singleton == this) s_singleton = nullptr;
}

bool QXTreeManager::RenderSkinnedTrees() { return bRenderSkinnedTrees.GetBool(); }
uint32_t QXTreeManager::MaxSkinnedTreesToRender() { return uiMaxSkinnedTreesToRender.GetUnsigned(); }

// --- Switches -----------------------------------------------------------------------------------

bool QXTreeManager::IsEnabled() { return QXTreeNode::IsTreeDisplayEnabled(); }

// The display switch is set even without a manager. With one, turning trees off also stops Update
// and new registrations, but trees already listed stay listed.
void QXTreeManager::SetEnabled(bool enabled) {
  if (s_singleton != nullptr) s_singleton->m_enabled = enabled;
  QXTreeNode::SetTreeDisplayEnabled(enabled);
}

void QXTreeManager::SetForceFullDetail(bool force) {
  m_forceFullDetail = force;
  bForceFullDetail.SetBool(force);
}

void QXTreeManager::SetWindSpeed(float speed) {
  // Speed 3 gives 0.03; 10 and above give 0.1, and negative speeds give 0. The shadow scene node
  // below receives the speed unclamped.
  m_windScale = std::clamp(speed * 0.01f, 0.0f, 0.1f);
  if (ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0)) main->SetTreeAnimationValue(speed);
}

void QXTreeManager::SetTreeAnimationValue(QRNObjectTREE* tree, float value, int32_t kind) {
  if (tree == nullptr) return;
  SetTreeAnimationValue(tree->GetAnimationBlock(), value, kind);
}

void QXTreeManager::SetTreeAnimationValue(float (&b)[12], float x, int32_t kind) {
  // R(x, lo, hi): x's place in the slider's 0..10 range, mapped onto lo..hi.
  const auto range = [x](float lo, float hi) { return lo + (x - 0.0f) / (10.0f - 0.0f) * (hi - lo); };
  // Each kind stands for one slider and writes its own entries of the block; an unknown kind
  // changes nothing.
  switch (kind) {
    case 0:
      b[0] = x;
      b[2] = range(0.0f, 0.4f);
      break;
    case 1: {
      b[1] = x;
      // Slider value 5 gives a bend of 0.2, so b[4] is 0.2, b[3] is 0.15 and b[5] is 0.17.
      // AnimateTreeBones relies on b[3] not exceeding b[4] when it limits the amplitude.
      const float bend = std::clamp(range(0.0f, 0.4f), 0.0f, 0.4f);
      b[4] = bend;
      b[3] = 0.75f * bend;
      b[5] = 0.85f * bend;
      // Slider value 5 gives 2.5 for both bend frequencies and 2.0 for the twist.
      const float frequency = std::clamp(range(0.0f, 5.0f), 0.0f, 5.0f);
      b[6] = frequency;
      b[7] = frequency;
      b[8] = 0.8f * frequency;
      break;
    }
    case 2:
      b[10] = std::clamp(range(0.0f, 10.0f), 0.0f, 10.0f);
      b[11] = std::clamp(range(0.0f, 5.0f), 0.0f, 5.0f);
      break;
    default:
      break;
  }
}

// --- Registration -------------------------------------------------------------------------------

QRNObjectTREE* QXTreeManager::GetTreeForm(const QXLeafAnimNode* node) {
  // The form is reached through the reference that owns the node, so a node without an owner, or
  // one whose base object isn't a tree, gives null.
  QRNObjectREFR* reference = node != nullptr ? node->GetOwner() : nullptr;
  return reference != nullptr ? dynamic_cast<QRNObjectTREE*>(reference->GetBaseObject()) : nullptr;
}

void QXTreeManager::InitTreeNode(QXTreeNode* node) {
  if (node == nullptr) return;
  // 1. The switch node: the first child, or the first child of a multibound first child.
  if (node->GetSwitchNode() == nullptr) {
    NiAVObject* first = node->GetArrayCount() > 0 ? node->GetAt(0) : nullptr;
    NiSwitchNode* found = nullptr;
    // The exact class is tested before each static_cast, so a class derived from the switch node
    // doesn't count as one here.
    if (QXFadeNode::IsExactClass(&NiSwitchNode::ms_RTTI, first)) {
      found = static_cast<NiSwitchNode*>(first);
    } else if (QXFadeNode::IsExactClass(&QXMultiBoundNode::ms_RTTI, first)) {
      NiAVObject* inner = static_cast<QXMultiBoundNode*>(first)->GetAt(0);
      if (QXFadeNode::IsExactClass(&NiSwitchNode::ms_RTTI, inner)) found = static_cast<NiSwitchNode*>(inner);
    }
    if (found != nullptr) node->SetSwitchNode(found);
  }
  // 2. The hidden representation stays up to date when picks and drawing use different ones.
  if (NiSwitchNode* switchNode = node->GetSwitchNode()) {
    if (switchNode->GetChildCount() == 0) {
      ReportAssertionFailure(QX_TREE_MANAGER_FILE, __LINE__, "Switchnode exists but has no children!");
    }
    if (bRenderSkinnedTrees.GetBool() != bPickSkinnedTrees.GetBool()) {
      // With the flag cleared, updates reach the inactive children too. Otherwise the
      // representation used for picking could lag behind the one being drawn, or the other way
      // round.
      switchNode->SetSwitchFlags(static_cast<uint16_t>(switchNode->GetSwitchFlags() & ~kUpdateOnlyActiveChild));
    }
  }
  // 3. Trees receive shadows when asked, and always indoors.
  const QRN* world = QRN::GetSingletonOrNull();
  const bool interior = world != nullptr && world->GetCurrentInteriorCell() != nullptr;
  SetShaderFlagOnSubtree(node, kReceiveShadowsShaderFlag, bTreesReceiveShadows.GetBool() || interior);
  // 4.
  if (node->GetSwitchNode() == nullptr) {
    const char* name = node->GetName().c_str();
    ReportWarning(WarningCategory::Models,
                  "Tree '%s' is either local or incorrectly processed. If running with local art, ignore.",
                  name != nullptr && name[0] != '\0' ? name : "UNKNOWN");
  }
}

void QXTreeManager::AddTreeNode(QXTreeNode* node) {
  if (!m_enabled || node == nullptr) return;
  QRNObjectTREE* tree = GetTreeForm(node);
  if (tree == nullptr) {
    ReportAssertionFailure(QX_TREE_MANAGER_FILE, __LINE__, "Tree node without a tree base object.");
    return;
  }
  {
    // A node registered twice would release its tree's data twice.
    QXSpinLockGuard guard(&m_treeLock);
    if (m_trees.Contains(node)) return;
  }
  // 1-3.
  node->SetMultType(kFadeMultType);
  // The data is built before the node enters the list, and RemoveTreeAt later gives back the share
  // taken here.
  BuildTreeAnimationData(node, tree);
  const float* b = tree->GetAnimationBlock();
  // With animations switched off the leaves start with no movement, and Update returns early, so
  // they stay still.
  node->SetLeafAmplitude(m_animationsEnabled ? b[10] : 0.0f);
  node->SetLeafScale1(m_animationsEnabled ? b[11] : 0.0f);
  // 4.
  QXSpinLockGuard guard(&m_treeLock);
  m_trees.Add(node);
}

// Leaf nodes get no bone data, just the amplitude and scale from the form's block. A node without
// a tree form is passed over silently.
void QXTreeManager::AddLeafAnimNode(QXLeafAnimNode* node) {
  if (!m_enabled || node == nullptr) return;
  QRNObjectTREE* tree = GetTreeForm(node);
  if (tree == nullptr) return;
  node->SetMultType(kFadeMultType);
  const float* b = tree->GetAnimationBlock();
  node->SetLeafAmplitude(b[10]);
  node->SetLeafScale1(b[11]);
  QXSpinLockGuard guard(&m_leafLock);
  if (!m_leafNodes.Contains(node)) m_leafNodes.Add(node);
}

void QXTreeManager::ReleaseTreeAnimationData(QXTreeNode* node) {
  auto* data = static_cast<TreeAnimationData*>(node->GetTreeAnimationData());
  // The node lets go of the data before the count drops, so it can't keep a pointer to something
  // deleted.
  node->SetTreeAnimationData(nullptr);
  if (data == nullptr) return;
  // fetch_sub returns the count from before the subtraction, so 1 means this was the last holder.
  // With three nodes sharing the data, the first two removals return here.
  if (data->m_uiRefCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // The form's pointer is cleared before the delete, or the next node of that form would pick up
  // freed data. It is left alone if the form already points to other data.
  if (data->m_pForm != nullptr && data->m_pForm->GetTreeAnimationData() == data) {
    data->m_pForm->SetTreeAnimationData(nullptr);
  }
  delete data;
}

// The caller must hold the tree lock; both callers here do.
void QXTreeManager::RemoveTreeAt(uint32_t index) {
  QXTreeNode* node = m_trees[index];
  m_trees.RemoveRange(index, 1);
  if (node != nullptr) ReleaseTreeAnimationData(node);
}

void QXTreeManager::RemoveTreeNode(NiAVObject* node) {
  // The exact class decides which list is searched. A tree node is looked for in the two tree
  // lists under the tree lock, anything else in the leaf list under its own lock.
  if (node != nullptr && QXFadeNode::IsExactClass(&QXTreeNode::ms_RTTI, node)) {
    QXSpinLockGuard guard(&m_treeLock);
    const uint32_t index = m_trees.Find(static_cast<QXTreeNode*>(node), 0);
    if (index != QXTArrayBase::kInvalidIndex) RemoveTreeAt(index);
    // A removed tree is no longer animated this frame.
    const uint32_t nearIndex = m_nearTrees.Find(static_cast<QXTreeNode*>(node), 0);
    if (nearIndex != QXTArrayBase::kInvalidIndex) m_nearTrees.RemoveRange(nearIndex, 1);
    return;
  }
  QXSpinLockGuard guard(&m_leafLock);
  const uint32_t index = m_leafNodes.Find(static_cast<QXLeafAnimNode*>(NiDynamicCast<QXLeafAnimNode>(node)), 0);
  if (node != nullptr && index != QXTArrayBase::kInvalidIndex) m_leafNodes.RemoveRange(index, 1);
}

void QXTreeManager::RemoveAllTrees() {
  {
    QXSpinLockGuard guard(&m_treeLock);
    // Working from the end keeps the remaining indices valid while entries are removed.
    for (uint32_t i = m_trees.GetSize(); i > 0; --i) RemoveTreeAt(i - 1);
    m_nearTrees.SetSize(0);
  }
  {
    QXSpinLockGuard guard(&m_leafLock);
    m_leafNodes.Clear(true);
  }
  if (m_leafNodes.GetSize() != 0) ReportAssertionFailure(QX_TREE_MANAGER_FILE, __LINE__, "List isn't empty");
  if (m_trees.GetSize() != 0) ReportAssertionFailure(QX_TREE_MANAGER_FILE, __LINE__, "List isn't empty");
}

bool QXTreeManager::HasTreeNode(const QXTreeNode* node) const {
  for (uint32_t i = 0; i < m_trees.GetSize(); ++i) {
    if (m_trees[i] == node) return true;
  }
  return false;
}

void QXTreeManager::SetAllTreesLOD(uint32_t index) {
  QXSpinLockGuard guard(&m_treeLock);
  for (uint32_t i = 0; i < m_trees.GetSize(); ++i) {
    NiSwitchNode* switchNode = m_trees[i] != nullptr ? m_trees[i]->GetSwitchNode() : nullptr;
    if (switchNode == nullptr) continue;
    const int32_t children = static_cast<int32_t>(switchNode->GetChildCount());
    if (children == 0) continue;
    // The index is held to the last child: 5 on a switch with three children gives 2. The inner
    // limit keeps a large unsigned value from turning negative in the cast.
    const int32_t active = std::min(children - 1, static_cast<int32_t>(std::min<uint32_t>(index, 0x7FFFFFFF)));
    if (active >= -1 && active < static_cast<int32_t>(switchNode->GetArrayCount())) switchNode->SetIndex(active);
  }
}

// Turning map mode on stores each tree's current representation and forces index 1; turning it off
// puts the stored ones back. A repeated call returns at once, so the forced indices are never
// stored over the real ones.
void QXTreeManager::SetMapMode(bool on) {
  if (on == m_mapMode) return;
  m_mapMode = on;
  if (on) {
    {
      // The lock is held in its own scope because SetAllTreesLOD, called right after it, takes the
      // same lock.
      QXSpinLockGuard guard(&m_treeLock);
      m_mapModeIndices.clear();
      for (uint32_t i = 0; i < m_trees.GetSize(); ++i) {
        NiSwitchNode* switchNode = m_trees[i] != nullptr ? m_trees[i]->GetSwitchNode() : nullptr;
        if (switchNode != nullptr) m_mapModeIndices.emplace_back(switchNode, switchNode->GetIndex());
      }
    }
    SetAllTreesLOD(1);
    return;
  }
  for (const auto& [switchNode, index] : m_mapModeIndices) switchNode->SetIndex(index);
  m_mapModeIndices.clear();
}

// --- Bone data ----------------------------------------------------------------------------------

uint32_t QXTreeManager::FindMatrix(TreeAnimationData& data, const NiMatrix3& matrix) {
  // Bones with the same parent rotation share one entry. The comparison must match exactly, so a
  // slightly different matrix gets an entry of its own.
  for (uint32_t i = 0; i < data.m_kMatrices.GetSize(); ++i) {
    if (data.m_kMatrices[i] == matrix) return i;
  }
  return data.m_kMatrices.Add(matrix);
}

void QXTreeManager::BuildTreeAnimationData(QXTreeNode* node, QRNObjectTREE* tree) {
  // A node that already has data is left alone, or its share would be counted twice and the data
  // never freed.
  if (node == nullptr || tree == nullptr || node->GetTreeAnimationData() != nullptr) return;
  QXTreeNode::BoneList& bones = node->GetBones();
  // 1. Lowest bones first, so that a partial update moves the trunk before the twigs.
  if (bones.GetSize() > 1) {
    // Every node's bones are sorted, even when the data already exists, because record i is
    // matched to bone i by position alone.
    bones.QuickSortWith(0, bones.GetSize() - 1, [](NiNode* const& a, NiNode* const& b) {
      const float difference = a->GetWorldTranslate().z - b->GetWorldTranslate().z;
      return difference < 0.0f ? -1 : (difference > 0.0f ? 1 : 0);
    });
  }
  TreeAnimationData* data = tree->GetTreeAnimationData();
  if (data == nullptr) {
    // 2. Built from this node (the model's bones at rest).
    data = new TreeAnimationData;
    data->m_pForm = tree;
    data->m_kBones.SetAllocSize(bones.GetSize());
    for (uint32_t i = 0; i < bones.GetSize(); ++i) {
      NiNode* bone = bones[i];
      TreeBoneRecord record;
      record.m_kRestLocalRotation = bone->GetRotate();
      const NiMatrix3& world = bone->GetWorldRotate();
      // The first column of the rotation is the bone's own x axis in world space. AnimateTreeBones
      // compares its horizontal part with the wind.
      record.m_kRestWorldAxis = NiPoint3(world.GetEntry(0, 0), world.GetEntry(1, 0), world.GetEntry(2, 0));
      const NiNode* parent = bone->GetParent();
      // The inverse of the parent's rotation takes world directions into the space in which the
      // bone's local rotation is set. A bone without a parent uses the default matrix.
      const NiMatrix3 parentRotation = parent != nullptr ? Transposed(parent->GetWorldRotate()) : NiMatrix3();
      record.m_iMatrixIndex = static_cast<int32_t>(FindMatrix(*data, parentRotation));
      data->m_kBones.Add(record);
    }
    data->m_uiRefCount.store(1, std::memory_order_release);
    float(&b)[12] = tree->GetAnimationBlock();
    // The derived entries are worked out again from the two slider values b[0] and b[1]. The
    // factor 0.04 is the same mapping as in SetTreeAnimationValue, where 10 becomes 0.4. Entries
    // b[10] and b[11] are used as they stand.
    b[2] = 0.04f * b[0];
    SetTreeAnimationValue(b, b[1], 1);
    tree->SetTreeAnimationData(data);
  } else {
    // 3.
    data->m_uiRefCount.fetch_add(1, std::memory_order_acq_rel);
  }
  node->SetTreeAnimationData(data);
}

// --- Wind ---------------------------------------------------------------------------------------

void QXTreeManager::AnimateTreeBones(QXTreeNode* node, const float* b, const TreeAnimationData& data,
                                     float windScale, const NiPoint3& windDirection) {
  QXTreeNode::BoneList& bones = node->GetBones();
  // A node with more bones than its form recorded animates the recorded ones only.
  const uint32_t count = std::min(bones.GetSize(), data.m_kBones.GetSize());
  // 1. The share of bones animated falls with the shader level of detail.
  uint32_t perUpdate = node->GetBonesPerUpdate();
  if (perUpdate == bones.GetSize()) {
    // A shader level of 0.05 or less animates all bones and 0.15 or more none. A level of 0.10
    // gives (0.90 - 0.85) / 0.10 = 0.5, so 10 of 20 bones move. A node whose own count differs
    // from its number of bones keeps that count instead.
    const float fraction = std::clamp(((1.0f - node->GetShaderLODLevel()) - 0.85f) / (0.95f - 0.85f), 0.0f, 1.0f);
    // (A hair added before truncating keeps a level of 0.10f at exactly half the bones.)
    perUpdate = static_cast<uint32_t>(static_cast<float>(bones.GetSize()) * fraction + 1e-4f);
  }
  if (perUpdate == 0) return;
  const uint32_t first = node->GetFirstAnimatedBone();
  // Capped at the recorded bones. A start at or past the cap makes the loop run zero times.
  const uint32_t last = std::min(count, first + perUpdate);
  // 2.
  const NiPoint3 local = Transposed(node->GetWorldRotate()) * windDirection;
  const float time = node->GetAnimationTime();
  for (uint32_t i = first; i < last; ++i) {
    const TreeBoneRecord& record = data.m_kBones[i];
    if (record.m_iMatrixIndex < 0 || static_cast<uint32_t>(record.m_iMatrixIndex) >= data.m_kMatrices.GetSize()) continue;
    // 3.
    const NiMatrix3& m = data.m_kMatrices[static_cast<uint32_t>(record.m_iMatrixIndex)];
    // The world's vertical seen from the bone's parent: the axis of the twist.
    const NiPoint3 up = m * NiPoint3(0.0f, 0.0f, 1.0f);
    NiPoint3 horizontal(record.m_kRestWorldAxis.x, record.m_kRestWorldAxis.y, 0.0f);
    const float length = std::sqrt(horizontal.x * horizontal.x + horizontal.y * horizontal.y);
    // A bone whose axis points straight up or down has no horizontal direction. It gets the zero
    // vector, which makes d equal 0, and the division by a tiny length is avoided.
    horizontal = length > 1e-6f ? NiPoint3(horizontal.x / length, horizontal.y / length, 0.0f) : NiPoint3(0, 0, 0);
    // A horizontal direction at right angles to the wind: turning about it tips the bone along the
    // wind. Wind along (1, 0) gives (0, 1) before the matrix is applied.
    NiPoint3 side = m * NiPoint3(-local.y, local.x, 0.0f);
    const float sideLength = std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
    if (sideLength > 0.0f) side = NiPoint3(side.x / sideLength, side.y / sideLength, side.z / sideLength);
    // How far the bone points with the wind: 1 is straight downwind, -1 straight against it and 0
    // across. The next line maps this onto 1 to 0.
    const float d = horizontal.x * local.x + horizontal.y * local.y + horizontal.z * local.z;
    const float a = 0.5f * d + 0.5f;
    // 4. Bend amplitude: b[3] and b[4] equal leave nothing to interpolate.
    float amplitude = b[4];
    if (b[3] != b[4]) {
      // Take b[3] = 0.15 and b[4] = 0.2. Downwind, a is 1 and the quotient is 4, so t is 1 and the
      // amplitude is held to 0.2. Against the wind, a is 0 and the quotient is -16, so t is 0 and
      // the amplitude is raised to 0.15.
      const float t = std::clamp(((1.0f - a) - b[4]) / (b[3] - b[4]), 0.0f, 1.0f);
      amplitude = std::min(std::max(t, b[3]), b[4]);
    }
    // 5-6.
    const float g = d > 0.0f ? b[6] : b[7];
    // The table entry at trunc((512 / 2 pi) x i) & 511: bone i read as an angle.
    const float phase = CosineTable(float(i));
    // The phase shifts each bone's clock by its index, so that the bones of one tree don't all
    // swing in step.
    const float t = (phase + time) * windScale;
    // 7.
    float bend = 0.0f, twist = 0.0f;
    Sway2(t * g, t * b[8], bend, twist);
    NiQuaternion q1, q2;
    // The blend below uses the size of d: a bone in line with the wind takes just the bend, a bone
    // across it just the twist, and others a mix.
    TwoRotations(bend * amplitude, side, twist * b[5], up, q1, q2);
    // 8.
    const NiQuaternion q = NiQuaternion::Slerp(std::fabs(d), q2, q1);
    NiMatrix3 rotation;
    q.ToRotation(rotation);
    // The sway is applied to the resting rotation, not to the current one, so errors can't add up
    // from frame to frame.
    bones[i]->SetRotate(rotation * record.m_kRestLocalRotation);
  }
}

void QXTreeManager::ComputeLeafFlutter(QXLeafAnimNode* node, float amplitude, float windScale) {
  const float v = node->GetAnimationTime() * windScale;
  const float* f = kSwayFrequencies;
  // The sum of four sines times a quarter stays within the given amplitude. At v = 0.5 the sines
  // are about 1, -1, 1 and -1, so the leaves pass through rest.
  const FastTrig4Lanes s = FastSin4({{f[0] * v, f[1] * v, f[2] * v, f[3] * v}});
  // This overwrites the node's stored amplitude, so callers must pass the value from the form's
  // block; feeding the node's own value back in would make the flutter shrink.
  node->SetLeafAmplitude(amplitude * kSwayTerms[3] * (s.v[0] + s.v[1] + s.v[2] + s.v[3]));
}

void QXTreeManager::AnimateTrees(float frameSeconds) {
  // 1.
  m_treesAnimated = 0;
  m_leafNodesAnimated = 0;
  NiCamera* camera = m_cullingCamera != nullptr ? m_cullingCamera->GetCamera() : nullptr;
  // Without a camera nothing moves, and both counters have already been reset to zero.
  if (camera == nullptr) return;
  QXFadeNodeCuller culler(camera);
  const NiPoint3 eye = camera->GetWorldTranslate();
  NiPoint3 wind(m_windX, m_windY, 0.0f);
  const float windLength = std::sqrt(wind.x * wind.x + wind.y * wind.y);
  // Just the direction is kept here; the strength comes in through m_windScale.
  if (windLength > 0.0f) wind = NiPoint3(wind.x / windLength, wind.y / windLength, 0.0f);
  // 2. Leaves that passed the last cull.
  {
    QXSpinLockGuard guard(&m_leafLock);
    for (uint32_t i = 0; i < m_leafNodes.GetSize(); ++i) {
      QXLeafAnimNode* node = m_leafNodes[i];
      QRNObjectTREE* tree = GetTreeForm(node);
      if (tree == nullptr || (node->GetFlags() & kPassedCullFlag) == 0) continue;
      // The clock runs on for distant leaves too, so a leaf that comes back into range continues
      // at the current time.
      node->SetAnimationTime(node->GetAnimationTime() + frameSeconds);
      const NiPoint3 between = node->GetWorldTranslate() - eye;
      const float distance = between.x * between.x + between.y * between.y + between.z * between.z;
      node->SetDistanceSquared(distance);
      // Both sides are squared distances, which saves a square root. A leaf beyond the limit keeps
      // its last amplitude.
      if (m_maxAnimationDistanceSquared > distance) ComputeLeafFlutter(node, tree->GetAnimationBlock()[10], m_windScale);
      ++m_leafNodesAnimated;
    }
  }
  // 3. The near trees.
  QXSpinLockGuard guard(&m_treeLock);
  for (uint32_t i = 0; i < m_nearTrees.GetSize(); ++i) {
    QXTreeNode* node = m_nearTrees[i];
    if (node == nullptr) continue;
    const auto* data = static_cast<const TreeAnimationData*>(node->GetTreeAnimationData());
    // The form is taken from the shared data, so a near tree without data is passed over.
    QRNObjectTREE* tree = data != nullptr ? data->m_pForm : nullptr;
    if (tree == nullptr) continue;
    node->SetAnimationTime(node->GetAnimationTime() + frameSeconds);
    AnimateTreeBones(node, tree->GetAnimationBlock(), *data, m_windScale, wind);
    ComputeLeafFlutter(node, tree->GetAnimationBlock()[10], m_windScale);
    node->SetFlags(node->GetFlags() | kAnimatedNodeFlag);
    // The bones were given new local rotations, and this update carries them into the world
    // transforms. It has to follow both the bone and the leaf steps.
    node->Update(0.0f, 0);
    ++m_treesAnimated;
  }
}

// The order matters: visible trees are handled first, animation then works from the near list, and
// the list is emptied last. When the call is skipped or animations are off, the counters and the
// last measured time stay as they were.
void QXTreeManager::Update(NiCullingProcess* culling, bool skip) {
  // 1.
  if (skip || !m_enabled || !m_animationsEnabled) return;
  // 2.
  const uint64_t stamp = PerfTimeStamp::Now();
  m_fullDetailCount = 0;
  m_otherDetailCount = 0;
  m_spareCount1 = 0;
  m_spareCount2 = 0;
  // 3-4.
  if (culling != nullptr) UpdateVisibleTrees(*culling);
  // This runs even without a culling process, on whatever the near list holds at that moment.
  AnimateTrees(QRN::GetFrameSeconds());
  // 5.
  {
    QXSpinLockGuard guard(&m_treeLock);
    // The near list is good for one frame; left filled, it would animate trees that are no longer
    // near.
    m_nearTrees.SetSize(0);
  }
  // The measured time covers both the visibility pass and the animation.
  m_lastUpdateMs = PerfTimeStamp::ElapsedMs(stamp);
}
