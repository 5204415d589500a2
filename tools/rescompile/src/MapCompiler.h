// Tile maps: maps/<name>.json -> map/<name>.map ("ZMAP", version 1).
#pragma once
#include "ByteWriter.h"
#include "JsonFields.h"
#include "SourceTree.h"

bool compileMap(const Json& src, JsonFields& f, SourceTree& tree, ByteWriter& out);
