#pragma once
// Test files for the reading figures, made fresh in a temporary folder each run.

#include <QByteArray>
#include <QString>

namespace bench {

// Lines of printable junk, CR LF ended, none exactly 20 bytes long, so that no row is
// ever filled and ReadLevel has to read every byte, as it would a file that is no level.
bool writeJunkFile(const QString &path, qint64 bytes);

// A level file of `rows` usable lines, different for each seed.
QByteArray levelText(int rows, unsigned seed);

} // namespace bench
