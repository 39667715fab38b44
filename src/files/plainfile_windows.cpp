// Reading a plain file on Windows has not been written: it needs CreateFileW with
// FILE_SHARE_READ, GetFileType and GetFileSizeEx to refuse what is not a small plain file, and
// GetLastError with FormatMessageW to report the system's own failure number and text.
// Without a Windows machine to build and test it on, no honest version exists.
#error "plainfile: no Windows implementation (CreateFileW/ReadFile with GetLastError and FormatMessageW failures)"
