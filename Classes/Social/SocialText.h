// The texts the team and friend dialogs show: a text-table pattern filled with typed arguments and
// cut to fit a buffer of the given size (terminator included) on a whole UTF-8 character.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <string>

#include "World/TextFormat.h"

std::string formatDialogText(const char* key, std::initializer_list<TextArg> args, std::size_t bufferBytes);
// The text cut to at most maxBytes bytes, never inside a character.
std::string cutUtf8(const std::string& text, std::size_t maxBytes);
