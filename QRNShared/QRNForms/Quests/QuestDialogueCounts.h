#pragma once
// The counts and tests the quest window and the dialogue tools ask of a
// quest's dialogue: the response count of a topic, whether a topic's
// conditions or a scene's dialogue name an alias, and the owners of the
// condition lists that name a form. UI thread only.

#include <cstdint>
#include <vector>

#include "QXCore/QXTHashMap.h"

class QRNCondition;
class QRNForm;
class QRNTopic;
class VLTRefAlias;
class VLTScene;

// Adds to total the number of responses of every info of the topic.
void CountTopicResponses(const QRNTopic* topic, uint32_t& total);
// Whether a condition item of an info of the topic runs GetIsAliasRef with a
// parameter that names, in the alias's quest, that reference alias.
bool TopicUsesAlias(const QRNTopic* topic, const VLTRefAlias* alias);
// Whether the scene has a dialogue action for the alias ID whose topic has an info with conditions.
bool SceneUsesAliasConditions(const VLTScene* scene, int32_t aliasID);
// Appends to owners (each once) every owner in the map whose list names the
// form (as an item's global or parameter form).
void ConditionOwnersUsingForm(const QXTHashMap<const QRNCondition*, QRNForm*>& map, const QRNForm* form,
                              std::vector<QRNForm*>& owners);
