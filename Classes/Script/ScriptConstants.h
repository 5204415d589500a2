// The numeric constants scripts read as fields of the global table: message ids, action and
// sub-codes, record field indexes, status and map-type bits, id ranges and widget enumerations.
#pragma once

struct lua_State;

namespace scriptexport {

// Publishes every constant in the current module, in order; the three values computed at
// registration come from the caller.
void registerScriptConstants(lua_State* L, double defaultFontSize, double halfWidth, double halfHeight);

}  // namespace scriptexport
