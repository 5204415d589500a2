// Writers of the binary map and animation formats, and small PNG files, for the tests.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "WyAnimationFile.h"
#include "WyMapFile.h"
#include "scene2d/Image.h"

namespace wymaptest {

// Builds the binary map and animation files and the PNG images that the tests load. Bytes appends
// values with the high byte first and returns itself, so the encoders can chain the fields in file
// order. The encoders only return bytes; writeFile puts them on disk.
class Bytes {
public:
    // Appends the bytes as they are, with no length in front.
    Bytes& raw(const char* s, size_t n) {
        b_.insert(b_.end(), s, s + n);
        return *this;
    }
    Bytes& u8(uint8_t v) {
        b_.push_back(v);
        return *this;
    }
    // High byte first: 0x1234 is stored as 12 34. The signed and the 32-bit writers go through
    // here and so share the order.
    Bytes& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Bytes& i16(int16_t v) { return u16(uint16_t(v)); }
    // The cast to unsigned comes before the shift, so negative values keep their bit pattern: -1
    // becomes four bytes of FF.
    Bytes& i32(int32_t v) { return u16(uint16_t(uint32_t(v) >> 16)).u16(uint16_t(v)); }
    Bytes& str(const std::string& s) {
        // The length goes into 16 bits, so a string may hold at most 65535 bytes.
        u16(uint16_t(s.size()));
        return raw(s.data(), s.size());
    }
    const std::vector<uint8_t>& data() const { return b_; }
    std::vector<uint8_t>& data() { return b_; }

private:
    std::vector<uint8_t> b_;
};

// A map whose mask rows use '.' (walkable) and '#' (blocked).
inline WyMapData makeMap(const std::vector<std::string>& mask, uint16_t cellPx = 60) {
    WyMapData m;
    m.rows = uint16_t(mask.size());
    // The width is that of the first row, so all rows have to be equally long. An empty list gives
    // a map of 0 by 0.
    m.cols = uint16_t(mask.empty() ? 0 : mask[0].size());
    m.cellPx = cellPx;
    for (const auto& row : mask) {
        for (char c : row) m.mask.push_back(c == '#' ? 1 : 0);
    }
    return m;
}

inline std::vector<uint8_t> encodeMap(const WyMapData& m) {
    Bytes b;
    b.raw("ZMAP", 4).u16(1).u16(m.cols).u16(m.rows).u16(m.cellPx).u8(uint8_t(m.layers.size()));
    for (const auto& l : m.layers) {
        b.str(l.image).u16(l.tileW).u16(l.tileH).u16(l.tilesX).u16(l.tilesY);
        // No count is written for the tiles, so their number has to agree with tilesX and tilesY.
        // The same goes for the mask with cols and rows.
        for (int16_t t : l.tiles) b.i16(t);
    }
    for (uint8_t c : m.mask) b.u8(c);
    b.u16(uint16_t(m.statics.size()));
    for (const auto& s : m.statics) {
        b.str(s.image).u16(s.rectX).u16(s.rectY).u16(s.rectW).u16(s.rectH).i32(s.footX).i32(s.footY);
        b.i16(s.offsetX).i16(s.offsetY).u8(s.sorted ? 1 : 0);
    }
    return b.data();
}

inline std::vector<uint8_t> encodeAnimation(const WyAnimationGroupData& g) {
    Bytes b;
    b.raw("ZANI", 4).u16(1).i32(g.groupId).str(g.image).u16(g.cellW).u16(g.cellH);
    // Animations, and the frames within each, are preceded by a 16-bit count.
    b.u16(uint16_t(g.animations.size()));
    for (const auto& a : g.animations) {
        b.i32(a.key).u8(a.flags).u16(uint16_t(a.frames.size()));
        for (const auto& f : a.frames) {
            b.u16(f.rectX).u16(f.rectY).u16(f.rectW).u16(f.rectH).i16(f.offsetX).i16(f.offsetY);
            b.u16(f.durationMs).i32(f.cell);
        }
    }
    return b.data();
}

inline WyAnimationFrameData frame(uint16_t x, uint16_t y, uint16_t w, uint16_t h, int16_t ox, int16_t oy, uint16_t ms,
                                  int32_t cell = -1) {
    WyAnimationFrameData f;
    f.rectX = x;
    f.rectY = y;
    f.rectW = w;
    f.rectH = h;
    f.offsetX = ox;
    f.offsetY = oy;
    f.durationMs = ms;
    f.cell = cell;
    return f;
}

// Does not create directories; a path that cannot be opened gives false.
inline bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

// A PNG of w x h pixels, each column band of bandW pixels in the next colour of the list.
inline bool writePng(const std::string& path, int w, int h, const std::vector<scene2d::Color4B>& bands, int bandW) {
    std::vector<unsigned char> px(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The colours repeat from the left: with bandW 10 and two colours, x = 25 falls in
            // band 2 and takes the first colour again. bands must not be empty and bandW must not
            // be 0.
            const auto& c = bands[size_t(x / bandW) % bands.size()];
            unsigned char* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    scene2d::Image image;
    return image.initWithRawData(px.data(), w, h) && image.saveToPng(path);
}

}  // namespace wymaptest
