#pragma once
// What a Windows error number means, in words: the system's own text, or ours where the
// system has none (Wine lacks a few). Plain Win32, shared by the editor and the game launcher.

#include <string>

namespace vorrin {

// "The system cannot find the file specified." for 2; never empty.
std::wstring errorText(unsigned long error);

} // namespace vorrin
