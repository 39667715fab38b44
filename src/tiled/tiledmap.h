#pragma once
// What a level is in Tiled's map formats (TMX, XML; TMJ, JSON): an orthogonal 20 by 15 map of
// 32 by 32 tiles with one tile layer "level", whose tiles carry their nib's code as a property.

#include "files/result.h"

#include <QString>

#include <optional>

namespace vorrin {

inline const QString levelLayerName = QStringLiteral("level");
inline const QString codeProperty = QStringLiteral("code");
inline const QString nibTilesetName = QStringLiteral("nibs");

enum class MapFormat { Tmx, Tmj };

// By the name's ending: .tmx is XML; .tmj (and .json, as Tiled 1.8 names it) is JSON.
std::optional<MapFormat> mapFormatOf(const QString &path);

// A level holds bytes; a code property holds text. Latin-1 maps each byte to one character
// and back, so every byte a level can hold survives the trip.
QString codeText(char code);
// A code as a message shows it: in quotes, or as U+ numbers when it holds an unprintable character.
QString shownCode(const QString &text);
// The byte a code property stands for, or why it stands for none ("is ...": it follows the
// code in a message).
Result<char> codeByte(const QString &text);

// The top bits of a tile number flip or rotate the tile; the rest is the tile.
inline constexpr quint32 tileOrientationBits = 0xF0000000u;

} // namespace vorrin
