// The first error of a compile run: the source file, the field inside it and what is wrong.
#pragma once
#include <string>

struct CompileError {
    std::string file;   // source name relative to the resource root (or a path given on the command line)
    std::string field;  // JSON path such as "layers[0].tiles[2][5]"; empty for file-level errors
    std::string message;

    bool set(const std::string& f, const std::string& fld, const std::string& msg) {
        file = f;
        field = fld;
        message = msg;
        return false;
    }
    std::string toString() const {
        std::string s = file;
        if (!field.empty()) s += ": " + field;
        return s + ": " + message;
    }
};
