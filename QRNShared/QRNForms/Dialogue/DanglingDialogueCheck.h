#pragma once
// The check after loading (setting bFixDanglingTopicsAfterInit:General) for
// dialogue that lost its place: branches and scenes without their quest,
// topics without their quest or branch, unused topics and scene topics no
// scene uses. Each is reported (MASTERFILE) and, when it can be checked
// out, deleted (a topic with its infos).

void FixDanglingDialogue();
