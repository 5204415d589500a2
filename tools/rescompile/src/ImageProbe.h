// Decodes a PNG or JPEG file fully (libpng, libjpeg) to prove it is usable and learn its size.
#pragma once
#include <filesystem>
#include <string>

struct ImageSize {
    int width = 0;
    int height = 0;
};

bool isImageName(const std::string& name);  // ".png", ".jpg" or ".jpeg"
// False with a reason when the file cannot be read or decoded; the format follows the extension.
bool probeImage(const std::filesystem::path& path, ImageSize& out, std::string& why);
