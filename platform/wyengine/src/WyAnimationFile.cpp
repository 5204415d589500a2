/*
 * Decodes a binary animation group all or nothing: the output is cleared first and filled only
 * when the header matched, the counts fitted and the input was used up exactly.
 */
#include "WyAnimationFile.h"

#include "WyRecordReader.h"

namespace {

// 18 bytes a frame: four u16 for the rectangle, two i16 offsets, a u16 duration and an i32 cell.
constexpr uint64_t kFrameBytes = 8 + 4 + 2 + 4;
constexpr uint64_t kAnimationMinBytes = 4 + 1 + 2 + kFrameBytes;

}  // namespace

bool WyAnimationFile::parse(const void* data, size_t size, WyAnimationGroupData& out) {
    out = WyAnimationGroupData();
    WyRecordReader in(data, size);
    if (!in.expect("ZANI", 4) || in.u16() != kVersion) return false;
    WyAnimationGroupData group;
    group.groupId = in.i32();
    group.image = in.str();
    group.cellW = in.u16();
    group.cellH = in.u16();
    uint16_t count = in.u16();
    // Checked before resize(), so a damaged count cannot cause a large allocation.
    if (!in.fits(count, kAnimationMinBytes)) return false;
    group.animations.resize(count);
    for (auto& a : group.animations) {
        a.key = in.i32();
        a.flags = in.u8();
        uint16_t frames = in.u16();
        // Playback indexes the frame list without checking, so an animation without frames must
        // not get through.
        if (frames == 0 || !in.fits(frames, kFrameBytes)) return false;
        a.frames.resize(frames);
        for (auto& f : a.frames) {
            f.rectX = in.u16();
            f.rectY = in.u16();
            f.rectW = in.u16();
            f.rectH = in.u16();
            f.offsetX = in.i16();
            f.offsetY = in.i16();
            f.durationMs = in.u16();
            f.cell = in.i32();
        }
    }
    if (in.failed() || !in.atEnd()) return false;
    out = std::move(group);
    return true;
}

bool WyAnimationFile::isValid(const WyAnimationGroupData& group) {
    for (const auto& a : group.animations) {
        if (a.frames.empty()) return false;
    }
    return true;
}
