// Test seams of the engine library: field notation ("u8:5", "i16:-3", "u32:*", "str:text",
// "raw:0a0b") and resetting the library's singletons between tests.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "WyDataTransStream.h"
#include "WyString.h"

// Lets GoogleTest print strings in failure messages.
inline void PrintTo(const WyString& s, std::ostream* os) { *os << '"' << s.str() << '"'; }

namespace wytest {

// Parses one field; false for unknown types, numbers out of range, bad hex or "*".
bool parseField(const std::string& notation, WyField& out);
// Parses all fields; false (and out unchanged) when one does not parse.
bool parseFields(const std::vector<std::string>& notation, std::vector<WyField>& out);
std::string formatField(const WyField& field);
std::vector<std::string> formatFields(const std::vector<WyField>& fields);
// True when actual matches the expected notation field by field; "<type>:*" matches any value of
// that type. On a mismatch, why (when given) says where.
bool matchFields(const std::vector<WyField>& actual, const std::vector<std::string>& expected,
                 std::string* why = nullptr);
// Builds an incoming stream from notation (count 1, the caller releases); null when it does not parse.
WyDataTransStream* streamFromNotation(uint16_t id, const std::vector<std::string>& notation,
                                      WyMessageSource source = WyMessageSource());

// Drops message routes, roots, the WAP proxy, the trace log state and the net probe's record and
// offline mode, and stops the game connection (when it exists) and clears its selectors. Every
// scene2d::test::Harness reset runs it too.
void resetEngineLibrary();

}  // namespace wytest
