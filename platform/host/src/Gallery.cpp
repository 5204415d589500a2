/*
 * Turns a list of gallery entries into one static HTML page and writes it to disk. Text taken from
 * an entry goes through the escaping function before it joins the markup, and the page is built
 * whole in memory before it is sent to the file.
 */
#include "host/Gallery.h"

#include <cstdio>
#include <fstream>

namespace host {

std::string escapeHtml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // Works on one character at a time, so the ampersands it emits are not escaped again:
            // "<b>" becomes "&lt;b&gt;". Both quote characters are covered because results also
            // land inside quoted attributes.
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string renderGallery(const std::vector<GalleryEntry>& entries) {
    std::string html =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Windows of the run</title>\n"
        "<style>figure{display:inline-block;vertical-align:top;margin:8px;font-family:sans-serif;"
        "font-size:12px}img{width:240px;border:1px solid #888}</style>\n</head>\n<body>\n"
        "<h1>Windows of the run</h1>\n";
    for (const GalleryEntry& e : entries) {
        char time[32];
        // Two decimals, so 1.5 shows as "1.50"; snprintf cuts a longer text to fit the buffer.
        std::snprintf(time, sizeof time, "%.2f", e.gameTime);
        html += "<figure>\n";
        if (e.captured)
            html += "<img src=\"" + escapeHtml(e.file) + "\" alt=\"" + escapeHtml(e.tag) + "\">\n";
        else
            html += "<p><strong>capture failed</strong>: " + escapeHtml(e.file) + "</p>\n";
        html += "<figcaption><b>" + escapeHtml(e.tag) + "</b>";
        if (!e.className.empty()) html += " " + escapeHtml(e.className);
        html += "<br>step: " + (e.step.empty() ? std::string("(start)") : escapeHtml(e.step));
        html += "<br>game time: " + std::string(time) + " s</figcaption>\n</figure>\n";
    }
    html += "</body>\n</html>\n";
    return html;
}

bool writeGallery(const std::string& path, const std::vector<GalleryEntry>& entries) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file << renderGallery(entries);
    // Flushing here brings buffered write errors into the returned result.
    return bool(file.flush());
}

}  // namespace host
