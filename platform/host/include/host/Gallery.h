// The gallery of a run: one plain HTML page (no script, nothing fetched) with an entry per
// capture, each with its picture, tag, class name, the input step it followed and the game time.
#pragma once
#include <string>
#include <vector>

namespace host {

struct GalleryEntry {
    std::string file;       // the picture, relative to the page
    std::string tag;        // a window tag or a screenshot's name
    std::string className;  // empty for a named screenshot
    std::string step;       // the input line last played, empty before the first
    double gameTime = 0;    // seconds
    bool captured = true;   // false: the picture could not be written
};

// &, <, >, " and ' as character references.
std::string escapeHtml(const std::string& text);
std::string renderGallery(const std::vector<GalleryEntry>& entries);
bool writeGallery(const std::string& path, const std::vector<GalleryEntry>& entries);

}  // namespace host
