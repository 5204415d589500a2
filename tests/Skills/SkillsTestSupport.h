// Shared pieces of the skill tests: skill, title and pet magic records in field notation, and what
// went out on 1103.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "WyNetProbe.h"
#include "WyTesting.h"

namespace skills_test {

inline std::string num(const char* type, int64_t v) { return std::string(type) + ":" + std::to_string(v); }

struct Skill {
    uint32_t id = 1;
    std::string name = "Fire";
    int32_t cost = 52;
};

inline std::vector<std::string> skillFields(const Skill& s) {
    return {"str:" + s.name, num("u32", s.id), "u8:7", "u8:0", "i32:0", "u8:0", num("i32", s.cost),
            "u8:0",          "u8:3",           "u8:0", "u8:0", "u8:0",  "u32:9"};
}

// A skill list of sub-code `sub`; `count` overrides the announced number.
inline std::vector<std::string> skillList(int sub, const std::vector<Skill>& skills, int count = -1) {
    std::vector<std::string> f = {num("u16", sub), "u32:0", "u8:0", num("u8", count < 0 ? int(skills.size()) : count)};
    for (const Skill& s : skills) {
        const std::vector<std::string> r = skillFields(s);
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

// A title page of sub-code 15 with titles named after their ids.
inline std::vector<std::string> titlePage(int total, const std::vector<uint32_t>& ids, int count = -1, int sub = 15) {
    std::vector<std::string> f = {num("u16", sub), num("u8", total), num("u8", count < 0 ? int(ids.size()) : count)};
    for (uint32_t id : ids) {
        const std::vector<std::string> r = {num("u32", id), "i32:0", "u8:1", "str:T" + std::to_string(id),
                                            "str:how",      "str:",  "str:"};
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

inline std::vector<std::string> petMagicPage(const std::vector<uint32_t>& ids) {
    std::vector<std::string> f = {"u16:19", num("u8", int(ids.size()))};
    for (uint32_t id : ids) {
        const std::vector<std::string> r = {num("u32", id), "str:M" + std::to_string(id), "u32:3", "u16:0", "u8:0"};
        f.insert(f.end(), r.begin(), r.end());
    }
    return f;
}

// What went out with the id, in field notation.
inline std::vector<std::vector<std::string>> sentFields(uint16_t id) {
    std::vector<std::vector<std::string>> out;
    for (const WySentMessage& m : WyNetProbe::sent())
        if (m.id == id) out.push_back(wytest::formatFields(m.fields));
    return out;
}

}  // namespace skills_test
