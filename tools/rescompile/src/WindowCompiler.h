// Window-definition files: ui/<A>/<B>.json -> ui/<A>/<B>.ui.
//
// Source: {"elements": [{"id", "type", "parent", "anchor": [x, y], "x", "y", "width", "height", ...extras}]}.
// "type" is a name ("button", "checkbox", "node", "edit", "formset", "window", "label", "list", "pagehint",
// "pagescroll", "progress", "radio", "scroll", "text", "image", "multipage") or its number 2..17; the extras
// are named in typeFields() of WindowCompiler.cpp. Image names are relative to img/.
#pragma once
#include "ByteWriter.h"
#include "JsonFields.h"
#include "SourceTree.h"

bool compileWindowFile(const Json& src, JsonFields& f, SourceTree& tree, ByteWriter& out);
