// A reference's links to other references: the enable-state parent loop
// check and the editor's lines from the reference's 3D to the references it
// points at (see QRNObjectREFR.h). UI thread.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cmath>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/ExtraData/ExtraActivateRef.h"
#include "QRNShared/ExtraData/ExtraEnableStateChildren.h"
#include "QRNShared/ExtraData/ExtraLinkedRef.h"
#include "QRNShared/ExtraData/ExtraPortalRefData.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/ExtraData/ExtraValueData.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/ILinkedReferenceFunctor.h"
#include "QRNShared/QRNForms/World/ReferenceSceneNodes.h"
#include "QRNShared/Water/QRNWaterSystem.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// Follows a reference's links to others and shows them as coloured lines under its 3D root. The
// drawing methods take away their old lines by name, resolve stored handles, build new lines with
// MakeLine in the reference's own frame and update the root; without a root node they draw
// nothing. Linked references go through ForEachLinkedRef, which passes keyword and reference to a
// functor and goes on while it returns 1; drawing, copying, collecting, filtering and the graph
// redraw plug in there. RedrawLinkLinesInGraph recurses through that walk with a shared visited
// set, which is what ends it on cyclic links.
SettingT<INISettingCollection> bDrawWaterRefLinks(true, "bDrawWaterRefLinks:General");

// A named two-point line from the reference (its origin, ownColour) to
// other (farColour).
NiLines* MakeLine(const QRNObjectREFR& reference, const QRNObjectREFR& other, const char* name,
                  const NiColorA& farColour, const NiColorA& ownColour) {
  // The line hangs under the reference's root, so its near end is the local origin and the other's
  // world position must be brought into that same frame.
  const NiPoint3 points[2] = {NiPoint3(0.0f, 0.0f, 0.0f), WorldPointInReferenceFrame(reference, other.GetPosition())};
  const NiColorA colours[2] = {ownColour, farColour};
  // A flag joins its point to the next one: point 0 to point 1, and nothing after the last.
  const uint8_t joined[2] = {1, 0};
  auto* line = new NiLines(2, points, colours, joined);
  line->SetName(name);
  return line;
}

// Gives null both for an empty handle and for one that no longer leads to a reference, so callers
// need a single test.
QRNObjectREFR* Resolve(const ExtraRefHandle& handle) {
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

}  // namespace

// True means that the parent chain never comes back to this reference. With A under B and B under
// A, the walk from A meets A again and returns false.
bool QRNObjectREFR::CheckEnableStateParentLoop() const {
  std::unordered_set<const QRNObjectREFR*> visited;
  for (const QRNObjectREFR* at = GetEnableStateParent(); at != nullptr; at = at->GetEnableStateParent()) {
    if (at == this) return false;
    // A loop that does not pass through this reference is not its loop.
    if (!visited.insert(at).second) return true;
  }
  return true;
}

void QRNObjectREFR::DrawSpawnContainerLine(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  // The old line goes before show is looked at, so one call serves to hide, to redraw and to clear
  // the line of a container that is gone.
  RemoveNamedChildren(root, "SpawnContLine");
  ExtraRefHandle handle;
  m_extraData->GetSpawnContainer(handle);
  const QRNObjectREFR* container = Resolve(handle);
  if (show && container != nullptr) {
    const NiColorA cyan(0.0f, 1.0f, 1.0f, 1.0f);
    root->AttachChild(MakeLine(*this, *container, "SpawnContLine", cyan, cyan), true);
  }
  // Brings the world transforms and bounds under the root up to date after children were attached
  // or removed.
  root->Update(0.0f);
}

// Draws one line to the enable-state parent and one to each child that resolves. They are gathered
// under a single node called "EnableLine", so removing by that name takes the whole group away at
// the next call.
void QRNObjectREFR::DrawEnableLines(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, "EnableLine");
  if (show) {
    const NiColorA farColour(0.2f, 0.3f, 0.7f, 1.0f);
    const NiColorA ownColour(0.0f, 0.5f, 0.1f, 1.0f);
    auto* lines = new NiNode();
    lines->SetName("EnableLine");
    if (const QRNObjectREFR* parent = GetEnableStateParent()) {
      lines->AttachChild(MakeLine(*this, *parent, "EnableLine", farColour, ownColour), true);
    }
    if (const ExtraEnableStateChildren* children = m_extraData->GetEnableStateChildren()) {
      for (uint32_t value : children->GetHandles()) {
        ExtraRefHandle handle;
        handle.SetValue(value);
        if (const QRNObjectREFR* child = Resolve(handle)) {
          lines->AttachChild(MakeLine(*this, *child, "EnableLine", farColour, ownColour), true);
        }
      }
    }
    root->AttachChild(lines, true);
  }
  root->Update(0.0f);
}

namespace {

// A packed 0x00BBGGRR link colour as RGBA floats.
NiColorA UnpackLinkColour(uint32_t colour) {
  // The lowest byte is red: 0x00FF8000 gives red 0, green 128/255 (about 0.5) and blue 1. The top
  // byte is ignored and alpha is fixed at 1.
  return NiColorA(float(colour & 0xFFu) / 255.0f, float((colour >> 8) & 0xFFu) / 255.0f,
                  float((colour >> 16) & 0xFFu) / 255.0f, 1.0f);
}

uint32_t HandleValueOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

}  // namespace

// Collects the keyword of each link that leads to the target. A link without a keyword adds a null
// entry, so users of the list must expect one. Returning 1 keeps the walk going, as several links
// may lead to the same target.
uint32_t CollectMatchingLinkedRefFunctor::Call(QRNForm* keyword, QRNObjectREFR* reference) {
  if (reference != nullptr && reference == m_target) m_keywords.push_back(keyword);
  return 1;
}

// Repeats links among copied references: m_copies maps the handle value of an original to that of
// its copy. If the walked reference links to B and B was copied as B2, the target gets a link to
// B2 under the same keyword. A link to something with no entry in the map is passed over.
uint32_t CopyLinkedRefsFunctor::Call(QRNForm* keyword, QRNObjectREFR* reference) {
  if (reference == nullptr || m_target == nullptr) return 1;
  const auto found = m_copies.find(HandleValueOf(reference));
  if (found == m_copies.end()) return 1;
  ExtraRefHandle copyHandle;
  copyHandle.SetValue(found->second);
  QRNObjectREFR* copy = Resolve(copyHandle);
  if (copy == nullptr) return 1;
  m_target->GetExtraDataList().SetLinkedRef(copy, keyword);
  // The link is recorded at both ends, because RedrawLinkLinesInGraph finds the references that
  // point at a given one through its child list.
  copy->GetExtraDataList().AddLinkedRefChild(HandleValueOf(m_target), keyword);
  return 1;
}

uint32_t DrawRefLinksFunctor::Call(QRNForm* keyword, QRNObjectREFR* reference) {
  if (reference == nullptr || m_node == nullptr) return 1;
  const ExtraDataList& extra = m_reference->GetExtraDataList();
  // Colour 1 belongs to the far end and colour 0 to this reference's end, both taken from the
  // reference that owns the link.
  NiColorA farColour = UnpackLinkColour(extra.GetLinkColor(1));
  NiColorA ownColour = UnpackLinkColour(extra.GetLinkColor(0));
  // A keyword with a colour of its own colours both ends.
  if (keyword != nullptr && keyword->GetFormType() == kFormTypeKYWD) {
    const uint32_t colour = static_cast<const VLTKeyword*>(keyword)->GetColor();
    if (colour != VLTKeyword::kUnsetColor) farColour = ownColour = UnpackLinkColour(colour);
  }
  m_node->AttachChild(MakeLine(*m_reference, *reference, "LinkLine", farColour, ownColour), true);
  return 1;
}

// Calls the functor for each keyword and reference pair, in stored order, until it returns
// anything but 1. The pair's reference may be null, which the functors here test for themselves.
void QRNObjectREFR::ForEachLinkedRef(ILinkedReferenceFunctor& functor) {
  const ExtraLinkedRef* links = m_extraData->Find<ExtraLinkedRef>();
  if (links == nullptr) return;
  // The functor may change the links: the walk goes over a copy.
  const std::vector<LinkedRefPair> pairs = links->GetLinks();
  for (const LinkedRefPair& pair : pairs) {
    if (functor.Call(pair.m_keyword, pair.m_reference) != 1) return;
  }
}

// With unlinkOld the old parent drops this reference from its children first. That has to precede
// the new handle, since afterwards GetEnableStateParent would no longer find the old parent.
void QRNObjectREFR::SetEnableStateParent(const QXPointerHandle<QRNObjectREFR>& handle, bool unlinkOld) {
  if (unlinkOld) {
    if (QRNObjectREFR* old = GetEnableStateParent()) old->GetExtraDataList().RemoveEnableStateChild(this);
  }
  m_extraData->SetEnableStateParent(handle);
}

// Redraws the keyword links of this reference alone; RedrawLinkLinesInGraph calls it for each
// reference it reaches.
void QRNObjectREFR::RedrawLinkLines(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, "LinkLine");
  if (show) {
    DrawRefLinksFunctor draw(this, root);
    ForEachLinkedRef(draw);
  }
  root->Update(0.0f);
}

void QRNObjectREFR::DrawPlaneLinkLines(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  // Each of the four link slots has its own name, indexed by the same i as the slot, so a line can
  // be told by its slot.
  static const char* const kNames[4] = {"PlaneLinkLine0", "PlaneLinkLine1", "PlaneLinkLine2", "PlaneLinkLine3"};
  for (const char* name : kNames) RemoveNamedChildren(root, name);
  if (show) {
    const NiColorA white(1.0f, 1.0f, 1.0f, 1.0f);
    for (uint32_t i = 0; i < 4; ++i) {
      ExtraRefHandle handle;
      m_extraData->GetOcclusionPlaneLink(handle, i);
      const QRNObjectREFR* plane = Resolve(handle);
      if (plane == nullptr) continue;
      // The grey level keeps the low 8 bits of the product (the later planes wrap round).
      const float c = float(uint32_t((0.5f * float(i) + 0.5f) * 255.0f) & 0xFFu) / 255.0f;
      root->AttachChild(MakeLine(*this, *plane, kNames[i], NiColorA(c, c, 1.0f, 1.0f), white), true);
    }
  }
  root->Update(0.0f);
}

// Lines run from this reference, blue at its end, to its activate parents, white at theirs. As
// with the enable lines, one named node holds them all.
void QRNObjectREFR::DrawActivateLines(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  RemoveNamedChildren(root, "ActivateLine");
  if (show) {
    auto* lines = new NiNode();
    lines->SetName("ActivateLine");
    if (const QXSimpleList<ActivateParentEntry*>* parents = m_extraData->GetActivateParents()) {
      for (const ActivateParentEntry* entry : *parents) {
        if (entry == nullptr) continue;
        ExtraRefHandle handle;
        handle.SetValue(entry->m_parent);
        if (const QRNObjectREFR* parent = Resolve(handle)) {
          lines->AttachChild(
              MakeLine(*this, *parent, "ActivateLine", NiColorA(1.0f, 1.0f, 1.0f, 1.0f), NiColorA(0.0f, 0.0f, 1.0f, 1.0f)),
              true);
        }
      }
    }
    root->AttachChild(lines, true);
  }
  root->Update(0.0f);
}

// A child's own lines include the one back to this reference, so they are redrawn along with it.
// This goes one level down: children of children are left alone.
void QRNObjectREFR::DrawEnableLinesWithChildren(bool show) {
  DrawEnableLines(show);
  const ExtraEnableStateChildren* children = m_extraData->GetEnableStateChildren();
  if (children == nullptr) return;
  // The list may change while children draw: its handles are copied first.
  std::vector<uint32_t> handles;
  for (uint32_t value : children->GetHandles()) handles.push_back(value);
  for (uint32_t value : handles) {
    ExtraRefHandle handle;
    handle.SetValue(value);
    // The ref pointer holds the child for as long as its lines are being drawn.
    QXHandleRefPointer<QRNObjectREFR> child = MakeReferencePointerFromConstHandle(handle);
    if (child.Get() != nullptr) child->DrawEnableLines(show);
  }
}

// The step of the graph recursion: it passes the visited set on, so references already drawn
// return at once.
uint32_t RedrawRefLinksFunctor::Call(QRNForm*, QRNObjectREFR* reference) {
  if (reference != nullptr) reference->RedrawLinkLinesInGraph(m_show, &m_visited);
  return 1;
}

// Redraws the links of everything reachable from this reference, following links in both
// directions. The outermost call passes null and uses its own set; the nested calls share it.
void QRNObjectREFR::RedrawLinkLinesInGraph(bool show, std::unordered_set<const QRNObjectREFR*>* visited) {
  std::unordered_set<const QRNObjectREFR*> own;
  if (visited == nullptr) visited = &own;
  // Marked before its links are followed: if A and B link to each other, A draws, B draws, and B's
  // call back to A ends here.
  if (!visited->insert(this).second) return;
  RedrawLinkLines(show);
  RedrawRefLinksFunctor redraw(show, *visited);
  ForEachLinkedRef(redraw);
  // The references that link to this one belong to the graph too.
  struct Children : LinkedRefChildVisitor {
    explicit Children(RedrawRefLinksFunctor& functor) : m_functor(functor) {}
    // Hands child references to the same functor as the forward links, so both directions share
    // one visited set.
    uint32_t Visit(QRNForm* keyword, QRNObjectREFR* child) override { return m_functor.Call(keyword, child); }
    RedrawRefLinksFunctor& m_functor;
  } children(redraw);
  m_extraData->ForEachLinkedRefChild(children);
}

namespace {

// Walks the linked pairs until the filter refuses one: the linked reference
// itself, or the keyword it is linked under.
struct LinkedFilterWalk : ILinkedReferenceFunctor {
  LinkedFilterWalk(ILinkedFormFilter& test, bool keywords) : m_test(test), m_keywords(keywords) {}
  uint32_t Call(QRNForm* keyword, QRNObjectREFR* reference) override {
    QRNForm* tested = m_keywords ? keyword : reference;
    // A null reference, or a link without a keyword when keywords are tested, counts as no
    // objection.
    if (tested == nullptr || m_test.Accepts(tested)) return 1;
    m_test.SetMatches(false);
    // Anything but 1 stops ForEachLinkedRef, so one refusal settles the answer.
    return 0;
  }
  ILinkedFormFilter& m_test;
  bool m_keywords;
};

}  // namespace

// The answer is the filter's own flag, which the walk can only turn to false. Without links it
// comes back as the caller set it, so a filter must start out as matching.
bool QRNObjectREFR::AllLinkedRefsMatch(ILinkedFormFilter& filter) {
  LinkedFilterWalk walk(filter, false);
  ForEachLinkedRef(walk);
  return filter.Matches();
}

bool QRNObjectREFR::AllLinkedKeywordsMatch(ILinkedFormFilter& filter) {
  LinkedFilterWalk walk(filter, true);
  ForEachLinkedRef(walk);
  return filter.Matches();
}

namespace {

// The grey of a portal's line to a room: bright where it climbs, dark where
// it falls, mid grey when level, so the two sides of a portal tell apart.
NiColorA PortalLineGrey(const QRNObjectREFR& portal, const QRNObjectREFR& room) {
  const QRNPoint3& from = portal.GetPosition();
  const QRNPoint3& to = room.GetPosition();
  const float x = to.x - from.x, y = to.y - from.y, z = to.z - from.z;
  const float length = std::sqrt(x * x + y * y + z * z);
  // Height over distance runs from -1 to 1 and is mapped to 0 to 1. A room 3 up at distance 5
  // gives 0.5 + 0.5 * 0.6 = 0.8; one 3 down gives 0.2. At distance 0 the division is avoided.
  const float grey = length > 0.0f ? 0.5f + 0.5f * (z / length) : 0.5f;
  return NiColorA(grey, grey, grey, 1.0f);
}

}  // namespace

// Handles portals and rooms alike: a portal has up to two lines, one per side, and a room has one
// node with a line to each linked room that resolves.
void QRNObjectREFR::DrawLinkLines(bool show) {
  NiNode* root = RootNodeOf(*this);
  if (root == nullptr) return;
  static const char* const kPortalNames[2] = {"PortalLinkLine0", "PortalLinkLine1"};
  for (const char* name : kPortalNames) RemoveNamedChildren(root, name);
  RemoveNamedChildren(root, "RoomLinkLines");
  if (show && m_extraData->GetPortalRefData() != nullptr) {
    for (uint32_t side = 0; side < 2; ++side) {
      ExtraRefHandle handle;
      m_extraData->GetPortalConnection(handle, side);
      if (handle.IsNull()) continue;
      QXHandleRefPointer<QRNObjectREFR> room = MakeReferencePointerFromConstHandle(handle);
      if (room.Get() == nullptr) continue;
      // Drawn in the portal's frame, turned with it like every other link line.
      const NiColorA grey = PortalLineGrey(*this, *room);
      root->AttachChild(MakeLine(*this, *room, kPortalNames[side], grey, grey), true);
    }
  }
  const RoomRecord* rooms = m_extraData->GetRoomRefData();
  if (rooms != nullptr && !rooms->m_linkedRooms.IsEmpty()) {
    auto* lines = new NiNode();
    lines->SetName("RoomLinkLines");
    if (show) {
      const NiColorA ownColour(63.0f / 255.0f, 127.0f / 255.0f, 1.0f, 1.0f);
      const NiColorA farColour(32.0f / 255.0f, 63.0f / 255.0f, 1.0f, 1.0f);
      for (uint32_t value : rooms->m_linkedRooms) {
        ExtraRefHandle handle;
        handle.SetValue(value);
        if (handle.IsNull()) continue;
        QXHandleRefPointer<QRNObjectREFR> linked = MakeReferencePointerFromConstHandle(handle);
        if (linked.Get() != nullptr) {
          lines->AttachChild(MakeLine(*this, *linked, "RoomLinkLine", farColour, ownColour), true);
        }
      }
    }
    root->AttachChild(lines, true);
  }
  root->Update(0.0f);
}

void QRNObjectREFR::DrawWaterLinkLines() {
  NiNode* root = RootNodeOf(*this);
  // Only water draws these lines, so nothing else has any to take away.
  if (root == nullptr || !IsWaterActivatorReference()) return;
  RemoveNamedChildren(root, "WaterLinkLines");
  QRNWaterSystem* water = QRNWaterSystem::GetSingletonOrNull();
  // Checked after the old lines are gone, so turning the setting off clears them at the next
  // redraw.
  if (!bDrawWaterRefLinks.GetBool() || water == nullptr) {
    root->Update(0.0f);
    return;
  }
  auto* lines = new NiNode();
  lines->SetName("WaterLinkLines");
  const NiColorA cyan(0.0f, 1.0f, 1.0f, 1.0f);
  // The other's rotation in this reference's frame: this one's turned back (its transpose) times the other's.
  const NiMatrix3 own = GetRotationMatrix();
  NiMatrix3 back;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) back.SetEntry(row, column, own.GetEntry(column, row));
  }
  // A zero scale is taken as 1, since it divides the marker scale below.
  const float scale = GetScale() != 0.0f ? GetScale() : 1.0f;
  for (uint32_t value : water->GetReflectedHandles(this)) {
    ExtraRefHandle handle;
    handle.SetValue(value);
    QXHandleRefPointer<QRNObjectREFR> linked = MakeReferencePointerFromConstHandle(handle);
    // Water that reflects itself needs no line.
    if (linked.Get() == nullptr || linked.Get() == this) continue;
    lines->AttachChild(MakeLine(*this, *linked, "WaterLinkLine", cyan, cyan), true);
    NiPointer<NiNode> marker = linked->CreateSelectionMarkerNode(NiPoint3(0, 0, 0), NiPoint3(0, 0, 0));
    if (marker == nullptr) continue;
    marker->SetTranslate(WorldPointInReferenceFrame(*this, linked->GetPosition()));
    marker->SetRotate(back * linked->GetRotationMatrix());
    // The marker inherits this root's scale, so it is divided out: with a scale of 2 here and 1
    // there, the marker gets 0.5 and shows at 1.
    marker->SetScale(linked->GetScale() / scale);
    lines->AttachChild(marker, true);
  }
  root->AttachChild(lines, true);
  root->Update(0.0f);
}
