/*
 * Holds named bones and a list of poses, streams them, and lays a pose out in a skeleton's bone
 * order by matching names. A pose's transforms run parallel to the name list, so an index from
 * FindBone serves for both. A process-wide table keeps arrays by name and holds a reference to
 * each.
 */
#include "QXHavok/phxPoseArray.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Havok/hkaSkeleton.h"
#include "QXCore/QXTScatterTable.h"
#include "QXHavok/phxStream.h"

const NiRTTI phxPoseArray::ms_RTTI("phxPoseArray", &NiObject::ms_RTTI);

void phxPoseArray::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  m_boneNames.clear();
  m_poses.clear();
  uint32_t bones = 0;
  stream.Read(bones);
  // Checked before the resize, so that a damaged count can't cause a huge allocation. Each name
  // takes at least 4 bytes: with 100 bytes left, at most 25 names are accepted. The pose and
  // transform counts are bounded in the same way.
  if (bones > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the bone count passes the end of the block.");
    return;
  }
  m_boneNames.resize(bones);
  for (NiFixedString& name : m_boneNames) stream.LoadFixedString(name);
  uint32_t poses = 0;
  stream.Read(poses);
  if (poses > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the pose count passes the end of the block.");
    return;
  }
  m_poses.resize(poses);
  for (std::vector<hkQsTransform>& pose : m_poses) {
    uint32_t count = 0;
    stream.Read(count);
    if (count > stream.GetRemainingBlockBytes() / kTransformRecordSize) {
      stream.RefuseBlock("a pose's transform count passes the end of the block.");
      return;
    }
    pose.resize(count);
    for (hkQsTransform& transform : pose) phxStream::ReadQsTransform(stream, transform);
  }
}

void phxPoseArray::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(uint32_t(m_boneNames.size()));
  for (const NiFixedString& name : m_boneNames) stream.SaveFixedString(name);
  stream.Write(uint32_t(m_poses.size()));
  for (const std::vector<hkQsTransform>& pose : m_poses) {
    stream.Write(uint32_t(pose.size()));
    for (const hkQsTransform& transform : pose) phxStream::WriteQsTransform(stream, transform);
  }
}

bool phxPoseArray::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  for (const NiFixedString& name : m_boneNames) stream.RegisterFixedString(name);
  return true;
}

// A linear search in which the first of duplicate names wins. Null names match nothing.
int32_t phxPoseArray::FindBone(const char* name) const {
  for (size_t j = 0; j < m_boneNames.size(); ++j) {
    const char* bone = m_boneNames[j].c_str();
    if (bone != nullptr && name != nullptr && std::strcmp(bone, name) == 0) return int32_t(j);
  }
  return -1;
}

// True for a skeleton without bones. It says nothing of whether each pose has a transform for
// every name.
bool phxPoseArray::ContainsAllBones(const hkaSkeleton& skeleton) const {
  for (const std::string& bone : skeleton.m_bones)
    if (FindBone(bone.c_str()) < 0) return false;
  return true;
}

// The out array needs room for one transform per skeleton bone. Bones without a match keep what
// out already held, so the caller should fill it beforehand. With names A, B and skeleton bones B,
// C, out[0] gets transform 1 and out[1] is untouched.
void phxPoseArray::CopyPose(hkQsTransform* out, const hkaSkeleton& skeleton, uint32_t pose) const {
  if (out == nullptr || pose >= m_poses.size()) return;
  const std::vector<hkQsTransform>& transforms = m_poses[pose];
  for (size_t i = 0; i < skeleton.m_bones.size(); ++i) {
    const int32_t j = FindBone(skeleton.m_bones[i].c_str());
    // A pose shorter than the name list has nothing for the later names.
    if (j >= 0 && size_t(j) < transforms.size()) out[i] = transforms[size_t(j)];
  }
}

namespace {

// Made on first use and kept for the process; one reference per entry.
QXTScatterTable<NiFixedString, NiPointer<phxPoseArray>>& PoseArrayRegistry() {
  static auto* table = new QXTScatterTable<NiFixedString, NiPointer<phxPoseArray>>();
  return *table;
}

}  // namespace

// Returns a counted pointer, null when the name is unknown, so the array stays alive for the
// caller even if it is unregistered meanwhile.
NiPointer<phxPoseArray> phxPoseArray::Find(const NiFixedString& name) {
  NiPointer<phxPoseArray> found;
  PoseArrayRegistry().GetAt(name, found);
  return found;
}

void phxPoseArray::Register(const NiFixedString& name, phxPoseArray* poses) {
  PoseArrayRegistry().Insert(name, NiPointer<phxPoseArray>(poses));
}

// Gives up the table's reference; the array is destroyed if nobody else holds it.
void phxPoseArray::Unregister(const NiFixedString& name) { PoseArrayRegistry().Remove(name); }
