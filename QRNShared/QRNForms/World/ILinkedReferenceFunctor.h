#pragma once
// ILinkedReferenceFunctor: what QRNObjectREFR::ForEachLinkedRef calls for each
// of a reference's links (keyword, linked reference), in the order they were
// made; 1 continues the walk, anything else stops it. The functors below are
// the walks the editor makes. UI thread.

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class NiNode;
class QRNForm;
class QRNObjectREFR;

class ILinkedReferenceFunctor {
 public:
  virtual ~ILinkedReferenceFunctor() = default;
  virtual uint32_t Call(QRNForm* keyword, QRNObjectREFR* reference) = 0;
};

// A test of the forms of a reference's links (QRNObjectREFR::AllLinkedRefsMatch
// and AllLinkedKeywordsMatch): the walk offers each form that is not null and
// stops at the first one refused, which clears the result.
class ILinkedFormFilter {
 public:
  virtual ~ILinkedFormFilter() = default;
  virtual bool Accepts(QRNForm* form) = 0;
  bool Matches() const { return m_matches; }
  void SetMatches(bool matches) { m_matches = matches; }

 private:
  bool m_matches = true;
};

// Collects the keyword of every link to the target reference; never stops.
class CollectMatchingLinkedRefFunctor : public ILinkedReferenceFunctor {
 public:
  explicit CollectMatchingLinkedRefFunctor(const QRNObjectREFR* target) : m_target(target) {}
  uint32_t Call(QRNForm* keyword, QRNObjectREFR* reference) override;
  const std::vector<QRNForm*>& GetKeywords() const { return m_keywords; }

 private:
  const QRNObjectREFR* m_target;
  std::vector<QRNForm*> m_keywords;
};

// Copies the links of a reference that point at copied references onto the
// target (a copy), pointing at the copies: map holds, for each copied
// reference's handle value, the handle value of its copy. Links to
// references that were not copied are left out.
class CopyLinkedRefsFunctor : public ILinkedReferenceFunctor {
 public:
  CopyLinkedRefsFunctor(QRNObjectREFR* target, const std::unordered_map<uint32_t, uint32_t>& copies)
      : m_target(target), m_copies(copies) {}
  uint32_t Call(QRNForm* keyword, QRNObjectREFR* reference) override;

 private:
  QRNObjectREFR* m_target;
  const std::unordered_map<uint32_t, uint32_t>& m_copies;
};

// Draws a "LinkLine" from the reference to each linked reference under node.
class DrawRefLinksFunctor : public ILinkedReferenceFunctor {
 public:
  DrawRefLinksFunctor(const QRNObjectREFR* reference, NiNode* node) : m_reference(reference), m_node(node) {}
  uint32_t Call(QRNForm* keyword, QRNObjectREFR* reference) override;

 private:
  const QRNObjectREFR* m_reference;
  NiNode* m_node;
};

// Redraws the link lines of every linked reference and, through them, of
// the whole graph of links, each reference once (visited).
class RedrawRefLinksFunctor : public ILinkedReferenceFunctor {
 public:
  RedrawRefLinksFunctor(bool show, std::unordered_set<const QRNObjectREFR*>& visited)
      : m_show(show), m_visited(visited) {}
  uint32_t Call(QRNForm* keyword, QRNObjectREFR* reference) override;

 private:
  bool m_show;
  std::unordered_set<const QRNObjectREFR*>& m_visited;
};
