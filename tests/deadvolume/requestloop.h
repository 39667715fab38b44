#pragma once
// The server's loop. It reads every request the kernel sends and counts it by operation, then
// answers it once `delay` has passed since it came (at once for no delay), or never once told
// to stop. Commands come from `control`, one byte each, and each is answered with a line on
// `replies`:
//   g  go: until then every request is answered at once and not counted, so that the kernel's
//      first questions to a new volume can be asked and answered                "counting"
//   s  stop: every request from now on is read and never answered               "stopped"
//   c  the requests since g or the last z, by operation                 "LOOKUP=2 GETATTR=1"
//   z  count from nothing again                                                  "zeroed"
// Before it answers a command it reads every request the kernel has queued by then, so a count
// taken after a call returns holds all the call made, even a file's RELEASE, which the kernel
// sends as close() returns. "mounted" is written once the mount's own INIT is answered.
// Returns when the kernel lets go of the volume.

#define FUSE_USE_VERSION 35
#include <fuse_lowlevel.h>

#include <chrono>

namespace deadvolume {

void serve(fuse_session *session, std::chrono::milliseconds delay, int control, int replies);

} // namespace deadvolume
