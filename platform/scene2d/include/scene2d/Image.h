// A decoded picture in RGBA8, rows top first: PNG and JPEG in, PNG out.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "scene2d/Types.h"

namespace scene2d {

class Image {
public:
    // Reads and decodes a file (package paths "archive.zip#entry" work). False when missing or undecodable.
    bool initWithFile(const std::string& path);
    // Decodes PNG or JPEG bytes (chosen by their signature).
    bool initWithData(const unsigned char* data, std::size_t size);
    // Takes raw RGBA8 pixels, top row first; null data gives a transparent picture.
    bool initWithRawData(const unsigned char* rgba, int width, int height);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    bool isValid() const { return width_ > 0 && height_ > 0; }
    unsigned char* getData() { return data_.empty() ? nullptr : data_.data(); }
    const unsigned char* getData() const { return data_.empty() ? nullptr : data_.data(); }
    // The pixel at (x, y) from the top-left; transparent black outside.
    Color4B getPixel(int x, int y) const;

    bool saveToPng(const std::string& path) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> data_;
};

}  // namespace scene2d
