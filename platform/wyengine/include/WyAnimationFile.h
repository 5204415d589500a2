// Reader of the binary animation groups (ani/<group>.ani, ani/plist/<id>.ani).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct WyAnimationFrameData {
    uint16_t rectX = 0, rectY = 0, rectW = 0, rectH = 0;  // picture in the group's sheet, pixels
    int16_t offsetX = 0, offsetY = 0;                     // picture top-left relative to the foot, y down
    uint16_t durationMs = 0;
    int32_t cell = -1;  // appearance-grid cell, -1 none
};

struct WyAnimationData {
    enum : uint8_t {
        kFlagLoop = 1,        // clear: play once and hold the last frame
        kFlagFacesOther = 2,  // the art faces the other way
    };
    int32_t key = 0;
    uint8_t flags = 0;
    std::vector<WyAnimationFrameData> frames;  // at least one

    bool loops() const { return (flags & kFlagLoop) != 0; }
    bool facesOther() const { return (flags & kFlagFacesOther) != 0; }
};

struct WyAnimationGroupData {
    int32_t groupId = 0;
    std::string image;  // own sheet; empty for a group drawn only through places
    uint16_t cellW = 0, cellH = 0;
    std::vector<WyAnimationData> animations;  // file order
};

class WyAnimationFile {
public:
    static constexpr uint16_t kVersion = 1;

    // Parses a whole file; false on a wrong magic or version, a short file, absurd counts or trailing bytes.
    static bool parse(const void* data, size_t size, WyAnimationGroupData& out);
    // The checks a parsed file passes (every animation has at least one frame).
    static bool isValid(const WyAnimationGroupData& group);
};
