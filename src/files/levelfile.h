#pragma once
// Writing a level file: its text (LevelText) written safely, so that a failed save never
// harms the level that was there and a save keeps what the file was (safewrite.h).

#include "files/safewrite.h"

namespace vorrin {

std::optional<Failure> WriteLevelFile(const QString &path, const QByteArray &text);
std::optional<Failure> WriteLevelFile(const NativePath &path, const QByteArray &text);

} // namespace vorrin
