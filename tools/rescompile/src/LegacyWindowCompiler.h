// Window files of the older format: legacyui/<N>.json -> ui/<N>.ui, the file UIParser::CreateNewWnd
// reads (a window record, then its buttons, lists, edits, text boxes and tables with their focus
// neighbours). The source is described in README.md ("Legacy window files").
#pragma once
#include "ByteWriter.h"
#include "JsonFields.h"

bool compileLegacyWindowFile(const Json& src, JsonFields& f, ByteWriter& out);
