#pragma once
// The few calls every way of saving makes on a file it holds open, each with the rules of
// "Every file from outside is hostile" applied: an interrupted call is made again, and a write
// that makes no progress is a failure, so no save waits for ever on a volume that keeps
// answering "nothing written".

#include "files/failure.h"

#include <QByteArray>

#include <optional>

#include <sys/types.h>

namespace vorrin {

// Writes all of `bytes` at offset `at`.
std::optional<Failure> writeAll(int descriptor, const QByteArray &bytes, off_t at = 0);
std::optional<Failure> writeAll(int descriptor, const char *data, qsizetype size, off_t at);

// The whole file, from its first byte to its end however long it has become meanwhile.
std::optional<Failure> readWhole(int descriptor, QByteArray &bytes);

// fsync: the bytes are on the disk.
std::optional<Failure> flush(int descriptor);

// ftruncate to `length`.
std::optional<Failure> cutTo(int descriptor, off_t length);

} // namespace vorrin
