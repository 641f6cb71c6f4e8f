// Animation groups by (animation set, group), read through the data-file cache (pair 5/6 in the
// set chosen with CDHDCache::SetAnimFileSet) and kept as checked copies: mobiles are drawn from
// the same few groups every frame, and the cache's buffer only lives until its next request.
#pragma once

#include "render/FrameBlit.h"

namespace render {

constexpr int ANIM_INDEX_FILE = 5;
constexpr int ANIM_DATA_FILE = 6;

// The group of the set last chosen; null for a negative group or a missing or damaged record. A
// record without frames is a group all of whose frames lie past its end.
const AnimGroup* GetAnimGroup(int group);
// Drops every kept group (another installation was opened).
void ForgetAllAnimGroups();

} // namespace render
