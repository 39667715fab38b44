#pragma once
// The few calls the save and the export's staging make on a file they hold open. A write that
// makes no progress is a failure, so that nothing waits for ever on a volume that keeps
// answering "nothing written".

#include "files/failure.h"

#include <QByteArray>

#include <qt_windows.h>

#include <optional>

namespace vorrin {

// Writes all of `bytes` from the file's first byte.
std::optional<Failure> writeAll(HANDLE file, const QByteArray &bytes);

// FlushFileBuffers: the bytes are on the disk.
std::optional<Failure> flush(HANDLE file);

// Makes the file `length` bytes long; its position is left there.
std::optional<Failure> setLength(HANDLE file, qint64 length);

} // namespace vorrin
