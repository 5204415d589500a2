// Animation groups: ani/<group>.json -> ani/<group>.ani and ani/plist/<id>.json -> ani/plist/<id>.ani
// ("ZANI", version 1).
#pragma once
#include <string>

#include "ByteWriter.h"
#include "JsonFields.h"
#include "SourceTree.h"

// What the appearance-layout check needs to know of one compiled group.
struct AnimationGroupInfo {
    std::string file;
    std::string image;   // the group's own sheet, empty when none
    std::string layout;  // empty when none
    int cellW = 0;
    int cellH = 0;
    int maxCell = -1;  // highest appearance cell a frame uses, -1 none
};

bool compileAnimationGroup(const Json& src, int32_t groupId, JsonFields& f, SourceTree& tree, ByteWriter& out,
                           AnimationGroupInfo& info);
