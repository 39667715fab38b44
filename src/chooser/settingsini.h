#pragma once
// One string value in the INI text that QSettings reads and writes (IniFormat, UTF-8): found
// by QSettings' own rules, and set by changing that one line, so that every other line of
// the file stays as it was.

#include <QByteArray>
#include <QString>

#include <optional>

namespace vorrin {

// The value of `key` in `[section]`, as QSettings' value(...).toString() gives it; nullopt
// where the section holds no such key.
std::optional<QString> iniValue(const QByteArray &text, const QString &section, const QString &key);

// The text with `key` in `[section]` set to `value`: every line that held the key is taken
// out and one line put in at the top of the section (a new section at the end when there
// is none). The keys are plain names of letters and digits.
QByteArray withIniValue(const QByteArray &text, const QString &section, const QString &key,
                        const QString &value);

} // namespace vorrin
