// Fills a text from a table or a server into a pattern without using it as a printf format:
// %d/%i/%u/%x/%X/%c/%s/%f/%g/%e take the next typed argument (width, precision, flags and length
// letters are honoured); a conversion without a matching argument stays as written; %% is one '%'.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

class TextArg {
public:
    enum class Kind { Int, Unsigned, Double, Text };

    TextArg(int v) : m_kind(Kind::Int), m_int(v) {}
    TextArg(long v) : m_kind(Kind::Int), m_int(v) {}
    TextArg(long long v) : m_kind(Kind::Int), m_int(v) {}
    TextArg(unsigned v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    TextArg(unsigned long v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    TextArg(unsigned long long v) : m_kind(Kind::Unsigned), m_unsigned(v) {}
    TextArg(double v) : m_kind(Kind::Double), m_double(v) {}
    TextArg(const char* v) : m_kind(Kind::Text), m_text(v ? v : "") {}
    TextArg(const std::string& v) : m_kind(Kind::Text), m_text(v.c_str()) {}

    Kind kind() const { return m_kind; }
    long long asInt() const;
    unsigned long long asUnsigned() const;
    double asDouble() const;
    std::string asText() const;

private:
    Kind m_kind;
    long long m_int = 0;
    unsigned long long m_unsigned = 0;
    double m_double = 0;
    const char* m_text = "";
};

class TextFormat {
public:
    static std::string format(const char* pattern, std::initializer_list<TextArg> args) {
        return format(pattern, args.begin(), args.size());
    }
    // The same over an argument list built at run time.
    static std::string format(const char* pattern, const TextArg* args, std::size_t count);
};
