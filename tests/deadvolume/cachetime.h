#pragma once
// How long the kernel may keep a working volume's names and attributes: a second, as sshfs and
// SMB let it. Missing names are not kept. Shared by the server and the fixture.

#include <chrono>

namespace deadvolume {

inline constexpr std::chrono::milliseconds cacheTime{1000};

} // namespace deadvolume
