#pragma once
// A volume that stops answering, as a network share or a FUSE daemon does once its server has
// gone away: the requests reach it and are never replied to, so whatever asks waits in the
// kernel until the server ends and the kernel fails them.

#define FUSE_USE_VERSION 35
#include <fuse_lowlevel.h>

namespace deadvolume {

// answersAttributes false: nothing is answered, not even the root's attributes. True: the root
// and its folder "share" answer their attributes and access checks; listing and opening
// anything never answer.
fuse_lowlevel_ops silentOperations(bool answersAttributes);

} // namespace deadvolume
