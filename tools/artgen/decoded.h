#pragma once
// The pictures the program shows, written as C++ arrays of their decoded pixels.

#include <QByteArray>
#include <QDir>
#include <QStringList>

namespace vorrin::artgen {

// The header for the PNG files `pngs` in `folder`; sets `failed` when one cannot be taken.
QByteArray decodedPictures(const QDir &folder, const QStringList &pngs, bool &failed);

} // namespace vorrin::artgen
