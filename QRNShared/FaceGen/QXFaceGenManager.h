#pragma once
// QXFaceGenManager: the FaceGen calls the NPCs' faces make while a head is
// built. The calls go through an installed table: start-up installs the
// manager's own (InstallManager); tests may install a double that records
// the calls. Until a table is installed the calls do nothing. UI thread (the
// head builder's thread).

#include <cstdint>
#include <vector>

class NiGeometry;
class NiNode;
class QRNNPC;
class QXFixedString;
class VLTHeadPart;

class QXFaceGenManager {
 public:
  struct Functions {
    // Applies the morph of that name from each head part's chargen-morph TRI to its geometry in node.
    void (*m_applyNamedMorph)(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc,
                              const QXFixedString& morphName, float weight) = nullptr;
    // Applies morph (category, index) with weight to every child geometry of a face node with head morph data.
    void (*m_applyMorphToChildren)(NiNode* faceNode, uint32_t category, uint32_t index, float weight) = nullptr;
  };

  // Replaces the installed calls (an empty table uninstalls them).
  static void Install(const Functions& functions);
  static const Functions& GetFunctions();

  // Installs the manager's own morph calls (start-up and the tests use this).
  static void InstallManager();

  // The geometry's base shape ("FOD") copied into its displayed vertices (locked by the caller).
  static void CopyBaseToGeometry(NiGeometry* geometry);
  // The first geometry under node (depth first) reset to its base shape.
  static void ResetNodeToBase(NiNode* node);

  static void ApplyNamedMorph(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc,
                              const QXFixedString& morphName, float weight);
  // The face node's operation (category 3 is the custom morph).
  static void ApplyMorphToChildren(NiNode* faceNode, uint32_t category, uint32_t index, float weight);
};
