#pragma once
// A fuzz input written to a scratch file, for targets that read it through the real file path.

#include <cstddef>
#include <cstdint>

#include <fcntl.h>
#include <unistd.h>

// False when the file cannot be written whole.
inline bool writeScratchFile(const char *name, const uint8_t *data, size_t size)
{
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return ::close(fd) == 0;
}
