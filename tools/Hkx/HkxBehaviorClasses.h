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

}  // namespace Hkx
