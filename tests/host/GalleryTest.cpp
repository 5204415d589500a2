// The run's gallery page: plain HTML, every text escaped, failed captures said so.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "host/Gallery.h"

namespace {

TEST(HostGallery, Host_EscapesEveryText) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain 3600", "plain 3600"}, {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
        {"a & b", "a &amp; b"},       {"\"quoted\" 'single'", "&quot;quoted&quot; &#39;single&#39;"},
        {"&amp;", "&amp;amp;"},       {"", ""},
    };
    // Text that already looks escaped is escaped once more, so "&amp;" must come out as
    // "&amp;amp;". A caller therefore has to pass raw text, and escape it once.
    for (const auto& c : cases) EXPECT_EQ(host::escapeHtml(c.in), c.out) << c.in;
}

TEST(HostGallery, Host_OneEntryPerCaptureWithEscapedFields) {
    host::GalleryEntry window;
    window.file = "windows/3600.png";
    window.tag = "3600";
    window.className = "Login<Controller>";
    window.step = "line 4: at 10 type \"<b>&\"";
    window.gameTime = 12.5;
    host::GalleryEntry failed;
    failed.file = "windows/4026-2.png";
    failed.tag = "4026";
    // The other entry leaves this flag at its default and is expected to get an image.
    failed.captured = false;
    const std::string html = host::renderGallery({window, failed});

    EXPECT_NE(html.find("<img src=\"windows/3600.png\""), std::string::npos);
    EXPECT_NE(html.find("Login&lt;Controller&gt;"), std::string::npos);
    EXPECT_NE(html.find("line 4: at 10 type &quot;&lt;b&gt;&amp;&quot;"), std::string::npos);
    // The time 12.5 is shown with two decimals and a unit.
    EXPECT_NE(html.find("12.50 s"), std::string::npos);
    EXPECT_NE(html.find("capture failed"), std::string::npos);
    // A failed capture must not leave an image tag that points at a file nobody wrote.
    EXPECT_EQ(html.find("<img src=\"windows/4026-2.png\""), std::string::npos);
    EXPECT_EQ(html.find("<b>&"), std::string::npos);
    // Nothing runs and nothing is fetched.
    EXPECT_EQ(html.find("<script"), std::string::npos);
    // Matching the bare word also covers https, so an address in the page's fixed text would fail
    // here too.
    EXPECT_EQ(html.find("http"), std::string::npos);
    EXPECT_EQ(html.find("<link"), std::string::npos);
}

TEST(HostGallery, Host_WritesThePage) {
    const std::string path = ::testing::TempDir() + "gallery_test.html";
    ASSERT_TRUE(host::writeGallery(path, {}));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The file must hold exactly the rendered text, even for a run without entries.
    EXPECT_EQ(text.str(), host::renderGallery({}));
    std::remove(path.c_str());
    // The parent directories do not exist, and writeGallery must report that as false.
    EXPECT_FALSE(host::writeGallery(::testing::TempDir() + "no-such-dir/x/gallery.html", {}));
}

}  // namespace
