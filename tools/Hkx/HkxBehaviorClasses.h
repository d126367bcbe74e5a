#pragma once
// The class descriptions (HkxWriter's text form) of every behaviour class
// the editor builds from .hkx files: projects, characters, behaviour graphs
// and their nodes, rigs, ragdolls and animation bindings. Tests and the
// sample data start their descriptions with this text, so what they write
// has the layout the editor expects.

#include <string>

namespace Hkx {

const std::string& BehaviorClassDescriptions();
// The studio's own behaviour node classes, written from their reflection
// records (version, object size, serialised members), and the kit's bone
// weight and index arrays they use; descriptions that use them follow
// BehaviorClassDescriptions() with this text.
const std::string& StudioBehaviorClassDescriptions();
// The descriptions with the member line of a class left out, as a file
// written before the class had the member describes it (unchanged when the
// class or member is not there).
std::string WithoutMember(std::string descriptions, const std::string& className, const std::string& member);

}  // namespace Hkx
