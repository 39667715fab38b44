#pragma once
// A working volume held in memory: folders, files, hard and symbolic links, extended
// attributes, truncation and fallocate. The kernel checks rights against the owners and modes
// it answers (default_permissions) and keeps names and attributes for cacheTime
// (cachetime.h).

#define FUSE_USE_VERSION 35
#include <fuse_lowlevel.h>

namespace deadvolume {

fuse_lowlevel_ops memoryOperations();

} // namespace deadvolume
