// The published script interface against interface.golden: the registration recorded call by
// call (the test links with the tolua++ registration functions wrapped) and every declaration of
// the package files read as script type words.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "Script/ScriptExport.h"
#include "Script/ScriptGlobals.h"
#include "lua.hpp"
#include "tolua++.h"

namespace {

// What the wrapped registration functions saw while recording.
struct Recording {
    // While this is false the wrappers just forward, so registrations made by other tests in the
    // same program leave no trace here.
    bool on = false;
    std::vector<std::string> types;
    std::vector<std::string> classes;  // class lines and their member lines, in order
    std::vector<std::string> globals;
    std::vector<std::string> constants;
    // A stack: the last entry is the module that registrations currently go into.
    std::vector<std::string> modules;  // modules begun and not yet ended ("" is the global one)
    // Key and value are the same name; what matters is whether a module is present, which marks it
    // as a class.
    std::map<std::string, std::string> classOfModule;
};

Recording& rec() {
    // Built on first use, so a wrapper can call it at whatever moment registration happens.
    // recordedView resets it by assignment, which keeps references to it valid.
    static Recording r;
    return r;
}

// tolua++ passes a null name for the global module, and a std::string may not be built from null.
std::string text(const char* s) { return s ? s : ""; }

// The class whose module is innermost, or "" inside a plain module.
std::string currentClass() {
    Recording& r = rec();
    if (r.modules.empty()) return "";
    // Only the innermost module is looked up. With the stack "", "WyNode" the answer is WyNode if
    // a class of that name was recorded, and "" otherwise.
    auto found = r.classOfModule.find(r.modules.back());
    return found == r.classOfModule.end() ? "" : found->second;
}

std::string number(double value) {
    char buf[64];
    // Whole numbers print without a fraction, so 3.0 becomes "3". The limit of 1e18 keeps the cast
    // within long long. Other values get 17 digits, enough to tell any two doubles apart, so 0.5
    // stays "0.5" but 0.1 becomes "0.10000000000000001".
    if (std::floor(value) == value && std::fabs(value) < 1e18)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buf, sizeof buf, "%.17g", value);
    return buf;
}

}  // namespace

extern "C" {
// With the linker's --wrap option a call to tolua_usertype lands in __wrap_tolua_usertype, and
// __real_tolua_usertype names the library's function. Both need C linkage and the library's exact
// parameters, because the linker matches by name alone.
void __real_tolua_usertype(lua_State* L, const char* type);
void __real_tolua_module(lua_State* L, const char* name, int hasvar);
void __real_tolua_beginmodule(lua_State* L, const char* name);
void __real_tolua_endmodule(lua_State* L);
void __real_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col);
void __real_tolua_function(lua_State* L, const char* name, lua_CFunction func);
void __real_tolua_constant(lua_State* L, const char* name, lua_Number value);
void __real_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set);

// Like the other wrappers it notes the call and then passes it on unchanged, so the Lua state is
// really built and later registrations find what they depend on.
void __wrap_tolua_usertype(lua_State* L, const char* type) {
    if (rec().on) rec().types.push_back("type " + text(type));
    __real_tolua_usertype(L, type);
}

// Nothing is noted here, because the nesting is followed through beginmodule and endmodule.
void __wrap_tolua_module(lua_State* L, const char* name, int hasvar) { __real_tolua_module(L, name, hasvar); }

void __wrap_tolua_beginmodule(lua_State* L, const char* name) {
    if (rec().on) rec().modules.push_back(text(name));
    __real_tolua_beginmodule(L, name);
}

void __wrap_tolua_endmodule(lua_State* L) {
    // The check for an empty stack matters because pop_back on an empty vector is undefined.
    if (rec().on && !rec().modules.empty()) rec().modules.pop_back();
    __real_tolua_endmodule(L);
}

void __wrap_tolua_cclass(lua_State* L, const char* lname, const char* name, const char* base, lua_CFunction col) {
    if (rec().on) {
        // A null base and an empty one are both written as none, so the golden needs just one
        // spelling for a class without a base.
        std::string b = text(base).empty() ? "none" : text(base);
        rec().classes.push_back("class " + text(lname) + " type=" + text(name) + " base=" + b +
                                (col ? " collector" : ""));
        // The key is the Lua name, the one beginmodule is given afterwards. The class has to be
        // registered before its module is begun, or its members would be filed as globals.
        rec().classOfModule[text(lname)] = text(lname);
    }
    __real_tolua_cclass(L, lname, name, base, col);
}

void __wrap_tolua_function(lua_State* L, const char* name, lua_CFunction func) {
    if (rec().on) {
        // A member is filed under classes with two leading spaces, directly after its class line,
        // which is how the flat list shows what belongs to what. A function in a plain module goes
        // to globals without the module's name.
        std::string cls = currentClass();
        if (!cls.empty())
            rec().classes.push_back("  function " + text(name));
        else
            rec().globals.push_back("global " + text(name));
    }
    __real_tolua_function(L, name, func);
}

void __wrap_tolua_constant(lua_State* L, const char* name, lua_Number value) {
    if (rec().on) {
        std::string line = "constant " + text(name) + " " + number(value);
        if (!currentClass().empty())
            rec().classes.push_back("  " + line);
        else
            rec().constants.push_back(line);
    }
    __real_tolua_constant(L, name, value);
}

void __wrap_tolua_variable(lua_State* L, const char* name, lua_CFunction get, lua_CFunction set) {
    if (rec().on) {
        // A null setter is how the registration expresses a read-only variable.
        std::string line = "variable " + text(name) + (set ? "" : " read-only");
        if (!currentClass().empty())
            rec().classes.push_back("  " + line);
        else
            rec().globals.push_back(line);
    }
    __real_tolua_variable(L, name, get, set);
}
}

namespace {

const std::string kSource = ZERITHOL_SOURCE_DIR;

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    // A file that cannot be opened gives an empty list and no error here; the callers notice it
    // through wrong counts or a difference at the first item.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The golden list: its item lines by section, counts left out.
struct Golden {
    std::vector<std::string> types, classes, globals, constants;
    std::map<std::string, int> counts;
};

Golden readGolden() {
    Golden g;
    std::vector<std::string>* section = nullptr;
    for (const std::string& line : readLines(kSource + "/tests/ScriptExport/interface.golden")) {
        // Blank lines and those starting with # are not items and do not count towards a section.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string head;
        int count = 0;
        words >> head;
        // A header is a section word followed by a number, such as "types 127". The number is
        // required, so an item that merely begins with such a word stays an item.
        if ((head == "types" || head == "classes" || head == "globals" || head == "constants") && (words >> count)) {
            g.counts[head] = count;
            // The pointer aims into g and is used only inside this loop, so returning g afterwards
            // does not matter to it.
            section = head == "types"     ? &g.types
                      : head == "classes" ? &g.classes
                      : head == "globals" ? &g.globals
                                          : &g.constants;
            continue;
        }
        // Lines ahead of the first header have no section and are dropped.
        if (section) section->push_back(line);
    }
    return g;
}

// A function or global line cut to its published name ("  function name(...) -> ..." gives
// "  function name").
std::string nameOnly(const std::string& line) {
    std::size_t open = line.find('(');
    return open == std::string::npos ? line : line.substr(0, open);
}

// A golden variable line as the registration shows it: the name and whether it has a setter.
std::string registeredVariable(const std::string& line) {
    std::istringstream words(line);
    std::string kw, name;
    words >> kw >> name;
    // The suffix with its leading space is 10 characters long. The length test comes first because
    // size() - 10 would wrap round on a shorter line and make compare throw.
    bool readOnly = line.size() >= 10 && line.compare(line.size() - 10, 10, " read-only") == 0;
    // The type and a static mark are dropped, since the registration call carries neither: "
    // variable a int static read-only" becomes "  variable a read-only".
    return "  variable " + name + (readOnly ? " read-only" : "");
}

// The golden list in the form the registration recorder produces.
std::vector<std::string> registrationView(const Golden& g) {
    // The order of types, classes, globals and constants and the two separator lines have to match
    // recordedView exactly, because the two lists are compared position by position.
    std::vector<std::string> view = g.types;
    for (const std::string& line : g.classes) {
        if (line.rfind("  function ", 0) == 0)
            view.push_back(nameOnly(line));
        else if (line.rfind("  variable ", 0) == 0)
            view.push_back(registeredVariable(line));
        else
            view.push_back(line);
    }
    view.push_back("-- globals");
    for (const std::string& line : g.globals) view.push_back(nameOnly(line));
    view.push_back("-- constants");
    for (const std::string& line : g.constants) view.push_back(line);
    return view;
}

// Values computed when the registration runs are compared by name only.
const char* const kComputed[] = {"gDefaultFontSize", "HALF_WIN_WIDTH", "HALF_WIN_HEIGHT"};

std::vector<std::string> recordedView() {
    Recording& r = rec();
    // A fresh value clears what an earlier recording left, so repeated runs do not add up.
    r = Recording{};
    // A bare state without the standard libraries is enough, as the registration is only run and
    // no script is.
    lua_State* L = luaL_newstate();
    r.on = true;
    tolua_scriptexport_open(L);
    r.on = false;
    std::vector<std::string> view = r.types;
    view.insert(view.end(), r.classes.begin(), r.classes.end());
    view.push_back("-- globals");
    view.insert(view.end(), r.globals.begin(), r.globals.end());
    view.push_back("-- constants");
    // The loop takes a copy because the line may be rewritten; the recording itself stays as it
    // was.
    for (std::string line : r.constants) {
        for (const char* name : kComputed) {
            // The space at the end of the prefix stops a longer name that begins the same way from
            // matching. The golden has to carry the word "computed" in place of the value.
            std::string prefix = std::string("constant ") + name + " ";
            if (line.rfind(prefix, 0) == 0) line = prefix + "computed";
        }
        view.push_back(line);
    }
    lua_close(L);
    return view;
}

// "" when equal, else the first differing line of each with its line number.
std::string firstDifference(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    std::size_t n = std::min(want.size(), got.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (want[i] != got[i]) {
            // The item before the difference helps to find the place, since the item number counts
            // positions in the view and not in the golden file.
            std::string context = i > 0 ? "after:    " + want[i - 1] + "\n" : "";
            return "item " + std::to_string(i + 1) + "\n" + context + "expected: " + want[i] + "\nfound:    " + got[i];
        }
    }
    // Reached only when the shared part is equal. For want a, b and got a, n is 1 and the text
    // says item 2, expected b, found (end).
    if (want.size() > n) return "item " + std::to_string(n + 1) + "\nexpected: " + want[n] + "\nfound:    (end)";
    if (got.size() > n) return "item " + std::to_string(n + 1) + "\nexpected: (end)\nfound:    " + got[n];
    return "";
}

// SCRIPT_INTERFACE_DUMP=dir writes both views for a full diff.
void dump(const char* name, const std::vector<std::string>& lines) {
    const char* dir = std::getenv("SCRIPT_INTERFACE_DUMP");
    if (!dir) return;
    // The stream creates the file but not the directory, so the directory has to exist already.
    std::ofstream out(std::string(dir) + "/" + name);
    for (const std::string& line : lines) out << line << "\n";
}

TEST(ScriptInterfaceGolden_Registration, GoldenCountsAreTheTables) {
    Golden g = readGolden();
    // The counts written in the headers are checked apart from the number of items read below, so
    // a line added without its header being updated shows up. A missing header reads as 0 through
    // operator[].
    EXPECT_EQ(g.counts["types"], 127);
    EXPECT_EQ(g.counts["classes"], 70);
    EXPECT_EQ(g.counts["globals"], 68);
    EXPECT_EQ(g.counts["constants"], 584);
    EXPECT_EQ(g.types.size(), 127u);
    EXPECT_EQ(g.globals.size(), 68u);
    EXPECT_EQ(g.constants.size(), 584u);
    // The global functions are the starting value, so the 863 expected below is 68 globals plus
    // 795 class functions.
    int classes = 0, functions = static_cast<int>(g.globals.size()), variables = 0;
    for (const std::string& line : g.classes) {
        // The comparison adds 1 or 0, and the three prefixes exclude one another.
        classes += line.rfind("class ", 0) == 0;
        functions += line.rfind("  function ", 0) == 0;
        variables += line.rfind("  variable ", 0) == 0;
    }
    EXPECT_EQ(classes, 70);
    EXPECT_EQ(functions, 863);
    EXPECT_EQ(variables, 23);
}

TEST(ScriptInterfaceGolden_Registration, RecordedCallByCallEqualsTheGolden) {
    std::vector<std::string> want = registrationView(readGolden());
    std::vector<std::string> got = recordedView();
    // Both views are written out before the comparison, so the files are there for a run that
    // fails.
    dump("registration.want", want);
    dump("registration.got", got);
    std::string diff = firstDifference(want, got);
    EXPECT_TRUE(diff.empty()) << diff;
}

// ---- the package files read as script type words ----

// Patterns compiled once: the package is read with a few thousand matches.
const std::regex& re(const char* pattern) {
    static std::map<std::string, std::regex> compiled;
    auto found = compiled.find(pattern);
    // The nodes of a std::map do not move, so a reference returned earlier stays valid when
    // further patterns are added.
    if (found == compiled.end()) found = compiled.emplace(pattern, std::regex(pattern)).first;
    return found->second;
}

std::string trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    // A string of blanks has no first character to keep, and going on with npos would make substr
    // throw.
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

std::vector<std::string> splitTopLevel(const std::string& s, char sep) {
    std::vector<std::string> parts;
    int depth = 0;
    std::string cur;
    for (char c : s) {
        // Brackets raise the depth so that a comma inside them does not split: "std::map<int,
        // float> a, int b" gives two parts.
        if (c == '<' || c == '(') ++depth;
        if (c == '>' || c == ')') --depth;
        if (c == sep && depth == 0) {
            parts.push_back(trim(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    // An empty last part is dropped, so "A, B," gives two parts and an empty argument list gives
    // none. An empty part in the middle is kept.
    if (!trim(cur).empty()) parts.push_back(trim(cur));
    return parts;
}

struct PkgReader {
    std::map<std::string, std::map<std::string, int>> enums;  // enum value names by enum
    // Filled while read goes through the package, so an enum must stand above a declaration that
    // uses one of its values as a default.
    std::map<std::string, int> enumValue;
    // The caller has to fill this before read, because defaults are resolved as each declaration
    // is met.
    std::map<std::string, std::string> constants;  // the golden constants, for named defaults
    std::map<std::string, std::vector<std::string>> classLines;
    std::vector<std::string> globals;

    // Type words of a C++ type with its pointer and reference marks removed.
    static std::string word(std::string t) {
        t = trim(std::regex_replace(t, re("\\bconst\\b"), ""));
        // Runs of blanks shrink to one, otherwise "unsigned  int" would miss the table.
        t = std::regex_replace(t, re("\\s+"), " ");
        static const std::map<std::string, std::string> words = {
            {"int", "int"},
            {"long", "int"},
            {"unsigned int", "uint"},
            {"unsigned", "uint"},
            {"unsigned long", "uint"},
            {"short", "short"},
            {"unsigned short", "ushort"},
            {"char", "char"},
            {"unsigned char", "ubyte"},
            {"float", "float"},
            {"double", "float"},
            {"bool", "bool"},
            {"std::string", "string"},
            {"LUA_FUNCTION", "function"},
            {"Point", "point"},
            {"Size", "size"},
            {"Rect", "rect"},
            {"Color4B", "colour"},
            {"Node", "node"},
            {"Ref", "object"},
            {"Array", "array"},
            {"NodeArray", "node array"},
            {"ControllerArray", "controller array"},
            {"NodeCallback", "node callback"},
            {"Zone", "zone"},
            {"FrameTime", "time"},
        };
        auto found = words.find(t);
        if (found != words.end()) return found->second;
        std::smatch m;
        // The element type goes through word again, so nested types work: std::vector<std::string>
        // becomes "vector of string".
        if (std::regex_match(t, m, re("std::vector ?< ?(.+?) ?>"))) return "vector of " + word(m[1]);
        if (std::regex_match(t, m, re("std::map ?< ?int ?, ?(.+?) ?>"))) return "map of int to " + word(m[1]);
        // A type not in the table keeps its C++ name, which is how class and enum names come
        // through.
        return t;
    }

    // bool belongs here because this asks what tolua++ hands back as a plain value, through a
    // result or an out-parameter.
    static bool isNumberWord(const std::string& w) {
        return w == "int" || w == "uint" || w == "short" || w == "ushort" || w == "char" || w == "ubyte" ||
               w == "float" || w == "bool";
    }

    // One argument: its word, and its out-parameter word (non-const reference or pointer to a
    // number or string) or "".
    struct Arg {
        std::string word, out, def;
        // Set for a lua_State parameter, which the binding supplies and a script does not pass.
        bool skip = false;
    };

    Arg argument(std::string a) const {
        Arg r;
        std::size_t eq = a.find('=');
        // The default is cut off first, since the patterns below expect the text to end in the
        // type or the parameter name.
        if (eq != std::string::npos) {
            r.def = trim(a.substr(eq + 1));
            a = trim(a.substr(0, eq));
        }
        // Has to be asked while the text still holds const, as it decides whether a reference
        // counts as an out-parameter.
        bool isConst = std::regex_search(a, re("\\bconst\\b"));
        // drop the parameter name
        std::smatch m;
        std::string type = a;
        // A name is recognised by the blank, mark or bracket before it: "float& x" leaves
        // "float&", while a lone "int" does not match and stays whole.
        if (std::regex_match(a, m, re("(.*[\\s*&>])\\s*([A-Za-z_]\\w*)"))) type = trim(m[1]);
        std::string marks;
        while (!type.empty() && (type.back() == '*' || type.back() == '&' || type.back() == ' ')) {
            // The marks are read from the back and put in front, so they keep their written order
            // and "char*&" yields "*&".
            if (type.back() != ' ') marks.insert(marks.begin(), type.back());
            type.pop_back();
        }
        std::string base = trim(std::regex_replace(type, re("\\bconst\\b"), ""));
        if (base == "lua_State") {
            r.skip = true;
            return r;
        }
        if ((base == "char") && (marks == "*" || marks == "*&")) {
            r.word = "string";
            // A reference to a char pointer can be changed by the callee, so the text is a result
            // as well as an argument.
            if (marks == "*&") r.out = "string";
        } else if (base == "void" && marks == "*") {
            r.word = "userdata";
        } else {
            r.word = word(type);
            // "int& n" is both an argument and a result, whereas "const int& n" is only an
            // argument.
            if (!isConst && (marks == "&" || marks == "*") && (isNumberWord(r.word) || r.word == "string"))
                r.out = r.word;
        }
        if (!r.def.empty()) r.def = defaultWord(r.def);
        return r;
    }

    std::string defaultWord(const std::string& d) const {
        if (d == "NULL" || d == "nullptr") return "null";
        // An enum value wins over a golden constant of the same name, and a default known to
        // neither, such as a literal, stays as written.
        auto found = enumValue.find(d);
        if (found != enumValue.end()) return std::to_string(found->second);
        auto constant = constants.find(d);
        if (constant != constants.end()) return constant->second;
        return d;
    }

    // The result word: pointers as the type, by-value classes as copies, references as refs.
    static std::string result(std::string t) {
        t = trim(t);
        if (t == "void") return "nothing";
        bool isConst = t.rfind("const ", 0) == 0;
        std::string marks;
        while (!t.empty() && (t.back() == '*' || t.back() == '&' || t.back() == ' ')) {
            if (t.back() != ' ') marks.insert(marks.begin(), t.back());
            t.pop_back();
        }
        std::string base = trim(std::regex_replace(t, re("\\bconst\\b"), ""));
        if (base == "char" && marks == "*") return "string";
        std::string w = word(base);
        // Numbers and strings reach Lua by value, so const and reference marks say nothing to a
        // script and are left out: "const std::string&" is just "string".
        if (isNumberWord(w) || w == "string") return w;
        std::string out = (isConst ? "const " : "") + w;
        // "Point" gives "point copy", "const Rect&" gives "const rect ref", and a pointer such as
        // "WyNode*" gives the bare type.
        if (marks == "&") return out + " ref";
        if (marks.empty()) return out + " copy";
        return out;
    }

    std::string signature(const std::string& name, const std::string& args, const std::string& ret,
                          bool isStatic) const {
        std::vector<std::string> words, outs;
        for (const std::string& a : splitTopLevel(args, ',')) {
            // The C style list "(void)" means no arguments.
            if (a == "void") continue;
            Arg arg = argument(a);
            if (arg.skip) continue;
            words.push_back(arg.word + (arg.def.empty() ? "" : " = " + arg.def));
            if (!arg.out.empty()) outs.push_back(arg.out);
        }
        std::string res = ret.empty() ? "nothing" : result(ret);
        if (res == "string copy") res = "string";
        std::string line = name + "(";
        for (std::size_t i = 0; i < words.size(); ++i) line += (i ? ", " : "") + words[i];
        line += ") -> ";
        // tolua++ returns out-parameters as extra results, so for a void function the first one
        // moves up. "void f(float& x, int& n)" becomes "f(float, int) -> float, int".
        if (res == "nothing" && !outs.empty()) {
            res = outs[0];
            outs.erase(outs.begin());
        }
        line += res;
        for (const std::string& o : outs) line += ", " + o;
        return line + (isStatic ? " static" : "");
    }

    // A member or global declaration, or "" when the line declares nothing published.
    std::string declaration(const std::string& cls, const std::string& ns, std::string d) const {
        d = trim(d);
        if (d.empty() || d.rfind("typedef ", 0) == 0) return "";
        bool readOnly = false;
        // The prefixes are taken off in the order tolua_readonly, static, virtual, so a
        // declaration has to write them in that order. The numbers 15, 7 and 8 are their lengths
        // with the blank.
        if (d.rfind("tolua_readonly ", 0) == 0) {
            readOnly = true;
            d = trim(d.substr(15));
        }
        bool isStatic = false;
        if (d.rfind("static ", 0) == 0) {
            isStatic = true;
            d = trim(d.substr(7));
        }
        if (d.rfind("virtual ", 0) == 0) d = trim(d.substr(8));
        std::smatch m;
        if (!cls.empty() && std::regex_match(d, m, re("~\\s*\\w+\\s*\\(\\s*\\)"))) return "delete() -> nothing";
        // A constructor without arguments is published under three names, returned as three lines
        // that read takes apart again. The name has to equal the class.
        if (!cls.empty() && std::regex_match(d, m, re("(\\w+)\\s*\\(\\s*\\)")) && m[1] == cls) {
            std::string t = ns.empty() ? cls : ns + "::" + cls;
            return "new() -> " + t + "\n" + "new_local() -> " + t + "\n" + ".call() -> " + t;
        }
        // The operators are handled before the general case below, whose pattern expects an
        // ordinary name in front of the bracket.
        if (std::regex_match(d, m, re("(.*?)\\boperator\\s*\\[\\]\\s*\\((.*)\\)\\s*(const)?")))
            return signature(".geti", m[2], m[1], false);
        if (std::regex_match(d, m, re("operator\\s+(.+?)\\s*\\(\\s*\\)\\s*(const)?"))) {
            std::string t = trim(m[1]);
            // For "operator const char*()" the entry is ".const _cstring() -> string"; another
            // conversion is named after its type with a dot in front.
            std::string name = t == "const char*" ? ".const _cstring" : "." + t;
            return signature(name, "", t, false);
        }
        std::size_t open = d.find('(');
        if (open == std::string::npos) {
            // a variable: TYPE NAME
            if (!std::regex_match(d, m, re("(.*[\\s*&>])\\s*(\\w+)"))) return "";
            std::string t = trim(m[1]);
            while (!t.empty() && (t.back() == '*' || t.back() == ' ')) t.pop_back();
            // The read-only mark has to come last, as registeredVariable looks for it at the end
            // of the line.
            return "variable " + std::string(m[2]) + " " + word(t) + (isStatic ? " static" : "") +
                   (readOnly ? " read-only" : "");
        }
        // Taking the last closing bracket keeps brackets inside defaults in the argument text and
        // leaves out a const that follows the list.
        std::size_t close = d.rfind(')');
        std::string head = trim(d.substr(0, open));
        std::string args = d.substr(open + 1, close - open - 1);
        std::string name;
        // In a package file "int a @ b(int n)" publishes the function a under the name b, so the
        // part after the @ becomes the name and is cut from the head.
        std::size_t at = head.find('@');
        if (at != std::string::npos) {
            name = trim(head.substr(at + 1));
            head = trim(head.substr(0, at));
        }
        // A head without a type in front of the name declares nothing that this reader lists.
        if (!std::regex_match(head, m, re("(.*[\\s*&>])\\s*(\\w+)"))) return "";
        std::string ret = trim(m[1]);
        if (name.empty()) name = m[2];
        return signature(name, args, ret, isStatic);
    }

    void read(const std::string& path) {
        std::vector<std::string> lines = readLines(path);
        // The class and namespace carry over from line to line until their closing brackets, so a
        // declaration is expected to stand complete on one line.
        std::string cls, ns;
        std::string enumName;
        bool inEnum = false;
        int enumIndex = 0;
        for (std::string line : lines) {
            std::size_t comment = line.find("//");
            if (comment != std::string::npos) line = line.substr(0, comment);
            line = trim(line);
            if (line.empty() || line[0] == '$' || line[0] == '#') continue;
            std::smatch m;
            if (inEnum) {
                if (line.rfind("}", 0) == 0) {
                    inEnum = false;
                    continue;
                }
                for (const std::string& item : splitTopLevel(line, ',')) {
                    std::string n = item;
                    std::size_t eq = item.find('=');
                    if (eq != std::string::npos) {
                        n = trim(item.substr(0, eq));
                        // A written value restarts the count and the next item goes on from there:
                        // "A = 5, B" gives 5 and 6. The count also runs on across lines of the
                        // same enum.
                        enumIndex = std::atoi(trim(item.substr(eq + 1)).c_str());
                    }
                    if (!n.empty()) enumValue[n] = enumIndex++;
                }
                continue;
            }
            // An enum closed on its own line must not switch inEnum on, or the lines after it
            // would be read as enum items up to the next closing bracket.
            if (line.rfind("enum ", 0) == 0 && line.find('}') != std::string::npos) continue;  // a type only
            if (std::regex_match(line, m, re("enum\\s*(\\w*)\\s*\\{"))) {
                inEnum = true;
                enumName = m[1];
                enumIndex = 0;
                continue;
            }
            if (std::regex_match(line, m, re("namespace\\s+(\\w+)\\s*\\{"))) {
                ns = m[1];
                continue;
            }
            if (std::regex_match(line, m, re("(?:class|struct)\\s+(\\w+)\\s*(?::\\s*(.*?))?\\s*\\{"))) {
                cls = m[1];
                std::vector<std::string>& out = classLines[cls];
                std::vector<std::string> bases = splitTopLevel(m[2], ',');
                // Starts at 1 because tolua++ registers the first base as the real parent. A
                // further base is reached through a read-only member, for instance
                // __StringListDelegate__, the one the edge value sweep reads from its MapLayer.
                for (std::size_t i = 1; i < bases.size(); ++i) {
                    std::string b = trim(std::regex_replace(bases[i], re("\\bpublic\\b"), ""));
                    out.push_back("variable __" + b + "__ " + b + " read-only");
                }
                continue;
            }
            // The semicolon alone tells the end of a class from the end of a namespace, which is a
            // bare bracket. The bracket that closes an enum was already taken above.
            if (line == "};") {
                cls.clear();
                continue;
            }
            if (line == "}") {
                ns.clear();
                continue;
            }
            if (line.back() == ';') line.pop_back();
            std::string decl = declaration(cls, ns, line);
            if (decl.empty()) continue;
            std::istringstream parts(decl);
            // One declaration can give several lines, as the constructor does, and each becomes an
            // entry of its own.
            for (std::string one; std::getline(parts, one);) {
                if (cls.empty())
                    globals.push_back(one);
                else
                    classLines[cls].push_back(one);
            }
        }
    }
};

// The golden member lines of each class, words as the package can say them (a time is a float).
std::string packageForm(std::string line) {
    // The word boundaries leave names that merely contain "time" alone. Both sides of the
    // comparison pass through here, so a time on either side ends as float.
    line = std::regex_replace(line, re("\\btime\\b"), "float");
    return line;
}

// deepCopy's two optional arguments are taken by its hand-written binding (declared with defaults,
// the generator would publish three overloads).
// Where the tables swap the engine's two array kinds: the widgets hand out what they hold (a list
// box's items are an object array, a node's children a node array), and a pointer pushed under the
// other kind's name would be read as an object it is not.
struct NativeHolds {
    const char* cls;
    // The signature exactly as PkgReader writes it. Once the declaration in the package changes,
    // the entry no longer applies and the difference comes to light.
    const char* package;
    const char* golden;
};
const NativeHolds kNativeHolds[] = {
    {"WyString", "deepCopy(WyString, string, int) -> string, int",
     "deepCopy(WyString, string = null, int = 0) -> string, int"},
    {"WyListBox", "getItems() -> array", "getItems() -> node array"},
    // A chat channel is the native's one-byte number; scripts pass it as a number.
    {"ChatProcessor", "addMessage(ubyte, string) -> nothing", "addMessage(ChatType, string) -> nothing"},
    {"WyScrollBox", "getChildren() -> node array", "getChildren() -> array"},
    {"WyNode", "getChildren() -> node array", "getChildren() -> array"},
};

TEST(ScriptInterfaceGolden_Package, DeclarationsMatchTheGoldenSignatures) {
    PkgReader pkg;
    // The constants have to be in place before pkg.read, which resolves named defaults through
    // them while reading.
    for (const std::string& line : readGolden().constants) {
        std::istringstream words(line);
        std::string kw, name, value;
        words >> kw >> name >> value;
        pkg.constants[name] = value;
    }
    for (const char* file : {"/Classes/Script/scriptexport.pkg"}) pkg.read(kSource + file);
    Golden g = readGolden();
    std::vector<std::string> want, got;
    std::string cls;
    std::vector<std::string> order;
    std::map<std::string, std::vector<std::string>> golden;
    for (const std::string& line : g.classes) {
        if (line.rfind("class ", 0) == 0) {
            // The name starts after the 6 characters of "class " and ends at the next blank, ahead
            // of type=.
            cls = line.substr(6, line.find(' ', 6) - 6);
            order.push_back(cls);
            continue;
        }
        std::string item = trim(line);
        // Only the word function is cut off. A variable line keeps its first word, because the
        // reader writes that one too.
        if (item.rfind("function ", 0) == 0) item = item.substr(9);
        golden[cls].push_back(packageForm(item));
    }
    // The golden gives the order of the classes, so their order in the package is free, while the
    // members within a class have to follow the golden's order.
    for (const std::string& c : order) {
        want.push_back("class " + c);
        got.push_back("class " + c);
        for (const std::string& l : golden[c]) want.push_back("  " + l);
        // Taken by value, since a matching NativeHolds entry replaces the text.
        for (std::string l : pkg.classLines[c]) {
            for (const NativeHolds& h : kNativeHolds)
                if (c == h.cls && l == h.package) l = h.golden;
            got.push_back("  " + packageForm(l));
        }
    }
    want.push_back("-- globals");
    got.push_back("-- globals");
    // The 7 characters cut off are the word global and its blank, which the reader does not write.
    for (const std::string& l : g.globals) want.push_back(packageForm(l.substr(7)));
    for (const std::string& l : pkg.globals) got.push_back(packageForm(l));
    dump("package.want", want);
    dump("package.got", got);
    std::string diff = firstDifference(want, got);
    EXPECT_TRUE(diff.empty()) << diff;
}

// The global script functions the native side runs, spelt as the scripts define them.
TEST(ScriptInterfaceGolden_Globals, NativeCallsTakeTheNamesFromOneTable) {
    const std::vector<std::string> expected = {"setMainInterfaceFindRoadFirst",
                                               "sendMagicFruitQuery",
                                               "Airship_showAirship",
                                               "createViewPlayerWnd",
                                               "sendViewOtherPlayer",
                                               "createMap",
                                               "createChargeWnd",
                                               "sendStrengthQueryRequest",
                                               "createDailyCompetetion",
                                               "showPetPhantomWnd",
                                               "preLoadingImg",
                                               "preLoadingDat",
                                               "showAssistant",
                                               "hangUpsystem",
                                               "stopHangup",
                                               "showTotalGain",
                                               "sendProfessionalGradeQueryRequest",
                                               "sendFaceInfoRequest",
                                               "createBossWnd",
                                               "sendDefaultBOSSQuery",
                                               "createDevilWindow"};
    std::vector<std::string> table(std::begin(kScriptGlobalNames), std::end(kScriptGlobalNames));
    // The comparison includes the order, so a name moved within the table fails as well as a
    // changed one.
    EXPECT_EQ(table, expected);
    // No call site spells a name of its own.
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(kSource + "/Classes")) {
        const std::string path = entry.path().string();
        // The table's own header has to spell the names and is therefore left out.
        if (!entry.is_regular_file() || path.find("Script/ScriptGlobals.h") != std::string::npos) continue;
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        const std::string body = text.str();
        for (const std::string& name : expected) {
            // The quotes belong to the search text, so a longer name that contains this one is not
            // taken for it.
            std::size_t at = body.find("\"" + name + "\"");
            while (at != std::string::npos) {
                // a comment may name the function; code may not
                std::size_t lineStart = body.rfind('\n', at);
                // On the first line of a file there is no newline to find, and the line then
                // starts at 0.
                lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
                const std::string before = body.substr(lineStart, at - lineStart);
                // A // anywhere before the name on the same line makes it a comment; the search
                // then goes on, so a later use in code is still found.
                EXPECT_NE(before.find("//"), std::string::npos) << path << " spells \"" << name << "\"";
                at = body.find("\"" + name + "\"", at + 1);
            }
        }
    }
}

}  // namespace
