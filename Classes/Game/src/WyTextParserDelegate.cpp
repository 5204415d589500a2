/*
 * Stores a function rather than a parser and calls it on each request, so the parser is not cached
 * here.
 */
#include "Game/src/WyTextParserDelegate.h"

namespace WyEngine {

namespace {
SharedTextParserSource s_sharedParserSource = nullptr;
}  // namespace

void setSharedTextParserSource(SharedTextParserSource source) { s_sharedParserSource = source; }

WyTextParserDelegate* getSharedTextParser() { return s_sharedParserSource ? s_sharedParserSource() : nullptr; }

}  // namespace WyEngine
