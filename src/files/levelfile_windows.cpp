// Writing a level file on Windows has not been written: it needs CreateFileW and ReplaceFileW
// (which keep the old file's ACL, attributes and streams), a write through a reparse point
// where ReplaceFileW cannot keep them, and GetLastError with FormatMessageW to report the
// system's own failure number and text. Without a Windows machine to build and test it on,
// no honest version exists.
#error "levelfile: no Windows implementation (CreateFileW/ReplaceFileW with GetLastError and FormatMessageW failures)"
