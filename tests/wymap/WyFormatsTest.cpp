// The map and animation file readers, the nine-patch description and the path search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "WyPathFinder.h"
#include "WyPoint9Atlas.h"
#include "WyTestFiles.h"

using namespace wymaptest;

namespace {

// Checks the binary map and animation readers, the text description of nine-patch insets and the
// grid path search, without a scene or files on disk. Sample data is encoded to bytes and parsed
// back; the same bytes are then cut, altered or replaced by hand-built headers that must be
// refused with the output left empty. Path tests build a finder from rows of text in which '#' is
// blocked and number the cells as y * cols + x. Costs are compared with a slow reference search
// under the same movement rules, so that equally short routes are accepted.
WyMapData sampleMap() {
    WyMapData m = makeMap({"..#.", "..#.", "...."}, 30);
    WyMapLayerData layer;
    layer.image = "img/map/tiles.png";
    layer.tileW = 30;
    layer.tileH = 30;
    layer.tilesX = 4;
    layer.tilesY = 3;
    // The tiles repeat -1, 0, 1, so negative values have to survive the round trip as well.
    for (int i = 0; i < 12; ++i) layer.tiles.push_back(int16_t(i % 3 - 1));
    m.layers.push_back(layer);
    WyMapStaticData s;
    s.image = "img/map/tree.png";
    s.rectW = 60;
    s.rectH = 90;
    s.footX = 45;
    s.footY = 60;
    s.offsetX = -30;
    s.offsetY = -86;
    s.sorted = true;
    m.statics.push_back(s);
    return m;
}

// The two animations differ in frame count and each sets just one flag, so a reader that mixes up
// the flags or runs into the next animation's frames is noticed.
WyAnimationGroupData sampleGroup() {
    WyAnimationGroupData g;
    g.groupId = 7160;
    g.image = "img/ani/arrow.png";
    g.cellW = 48;
    g.cellH = 64;
    WyAnimationData stand;
    stand.key = 10;
    stand.flags = WyAnimationData::kFlagLoop;
    stand.frames = {frame(0, 0, 48, 64, -24, -62, 500, 0), frame(48, 0, 48, 64, -24, -62, 500, 1)};
    WyAnimationData walk;
    walk.key = 20;
    walk.flags = WyAnimationData::kFlagFacesOther;
    walk.frames = {frame(96, 0, 48, 64, -20, -60, 150, 2)};
    g.animations = {stand, walk};
    return g;
}

}  // namespace

// The grid is 4 by 3, not square, so swapped columns and rows would show. The static's negative
// offset checks that signed values are read as signed.
TEST(wymap_Formats, WyMapFile_ReadsEveryField) {
    WyMapData in = sampleMap();
    std::vector<uint8_t> bytes = encodeMap(in);
    WyMapData out;
    ASSERT_TRUE(WyMapFile::parse(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.cols, 4);
    EXPECT_EQ(out.rows, 3);
    EXPECT_EQ(out.cellPx, 30);
    ASSERT_EQ(out.layers.size(), 1u);
    EXPECT_EQ(out.layers[0].image, "img/map/tiles.png");
    EXPECT_EQ(out.layers[0].tiles, in.layers[0].tiles);
    EXPECT_EQ(out.mask, in.mask);
    ASSERT_EQ(out.statics.size(), 1u);
    EXPECT_EQ(out.statics[0].image, "img/map/tree.png");
    EXPECT_EQ(out.statics[0].offsetY, -86);
    EXPECT_TRUE(out.statics[0].sorted);
}

TEST(wymap_Formats, WyMapFile_RefusesDamagedFiles) {
    std::vector<uint8_t> good = encodeMap(sampleMap());
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"magic only", {'Z', 'M', 'A', 'P'}});
    auto wrongMagic = good;
    wrongMagic[0] = 'X';
    cases.push_back({"wrong magic", wrongMagic});
    auto version = good;
    // The version is stored high byte first in bytes 4 and 5, so this turns version 1 into 2.
    version[5] = 2;
    cases.push_back({"unknown version", version});
    auto trailing = good;
    // The reader must use up the file exactly; one byte left over is enough to refuse it.
    trailing.push_back(0);
    cases.push_back({"trailing byte", trailing});
    // Absurd sizes with only a few bytes behind them.
    cases.push_back({"huge grid", Bytes().raw("ZMAP", 4).u16(1).u16(65535).u16(65535).u16(60).u8(0).data()});
    // A valid 2 x 2 grid comes first, so the reader gets as far as the layer. Its 65535 x 65535
    // tiles exceed four thousand million, which overflows 32-bit signed arithmetic and must be
    // refused before memory is set aside for them.
    cases.push_back({"huge layer", Bytes()
                                       .raw("ZMAP", 4)
                                       .u16(1)
                                       .u16(2)
                                       .u16(2)
                                       .u16(60)
                                       .u8(1)
                                       .str("a.png")
                                       .u16(60)
                                       .u16(60)
                                       .u16(65535)
                                       .u16(65535)
                                       .data()});
    // A 1 x 1 grid with no layers has one mask byte, so the next two bytes are the count of
    // statics: 65535 announced, none present.
    cases.push_back(
        {"huge statics", Bytes().raw("ZMAP", 4).u16(1).u16(1).u16(1).u16(60).u8(0).u8(0).u16(65535).data()});
    // This file has the right length and layout; the zero cell size alone makes it invalid.
    cases.push_back({"zero cell size", Bytes().raw("ZMAP", 4).u16(1).u16(1).u16(1).u16(0).u8(0).u8(0).u16(0).data()});
    cases.push_back({"long string", Bytes().raw("ZMAP", 4).u16(1).u16(1).u16(1).u16(60).u8(1).u16(60000).data()});
    // Cuts start at zero bytes and stop short of the full size, so the intact file is never among
    // them.
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    }
    for (const auto& c : cases) {
        WyMapData out;
        EXPECT_FALSE(WyMapFile::parse(c.bytes.data(), c.bytes.size(), out)) << c.name << " " << c.bytes.size();
        // A refusal must leave no half-read map behind, even when the fault shows up only at the
        // last byte.
        EXPECT_EQ(out.cols, 0) << c.name;
        EXPECT_TRUE(out.mask.empty()) << c.name;
    }
}

TEST(wymap_Formats, WyAnimationFile_ReadsEveryField) {
    WyAnimationGroupData in = sampleGroup();
    std::vector<uint8_t> bytes = encodeAnimation(in);
    WyAnimationGroupData out;
    ASSERT_TRUE(WyAnimationFile::parse(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.groupId, 7160);
    EXPECT_EQ(out.image, "img/ani/arrow.png");
    EXPECT_EQ(out.cellW, 48);
    ASSERT_EQ(out.animations.size(), 2u);
    EXPECT_EQ(out.animations[0].key, 10);
    EXPECT_TRUE(out.animations[0].loops());
    EXPECT_FALSE(out.animations[0].facesOther());
    EXPECT_TRUE(out.animations[1].facesOther());
    ASSERT_EQ(out.animations[0].frames.size(), 2u);
    EXPECT_EQ(out.animations[0].frames[1].rectX, 48);
    EXPECT_EQ(out.animations[0].frames[1].offsetY, -62);
    EXPECT_EQ(out.animations[0].frames[1].durationMs, 500);
    EXPECT_EQ(out.animations[0].frames[1].cell, 1);
}

TEST(wymap_Formats, WyAnimationFile_RefusesDamagedFiles) {
    std::vector<uint8_t> good = encodeAnimation(sampleGroup());
    std::vector<std::pair<const char*, std::vector<uint8_t>>> cases;
    cases.push_back({"empty", {}});
    auto magic = good;
    magic[1] = 'M';
    cases.push_back({"wrong magic", magic});
    auto version = good;
    // Byte 4 is the high half of the version, so 1 becomes 257. A reader that looked only at the
    // low byte would accept it.
    version[4] = 1;
    cases.push_back({"unknown version", version});
    cases.push_back({"huge count", Bytes().raw("ZANI", 4).u16(1).i32(1).str("").u16(0).u16(0).u16(65535).data()});
    // One animation with key 10 and flag 1 announces 65535 frames, and the data ends right there.
    cases.push_back(
        {"huge frames",
         Bytes().raw("ZANI", 4).u16(1).i32(1).str("").u16(0).u16(0).u16(1).i32(10).u8(1).u16(65535).data()});
    // Nothing is missing from these bytes, but an animation needs at least one frame.
    cases.push_back(
        {"no frames", Bytes().raw("ZANI", 4).u16(1).i32(1).str("").u16(0).u16(0).u16(1).i32(10).u8(1).u16(0).data()});
    for (size_t cut = 0; cut < good.size(); cut += 5) {
        cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.begin() + cut)});
    }
    std::vector<uint8_t> garbage(300);
    // A fixed formula instead of random numbers keeps a failure repeatable. The first byte is 11,
    // so the magic already fails.
    for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 37 + 11);
    cases.push_back({"garbage", garbage});
    for (const auto& [name, bytes] : cases) {
        WyAnimationGroupData out;
        EXPECT_FALSE(WyAnimationFile::parse(bytes.data(), bytes.size(), out)) << name << " " << bytes.size();
        EXPECT_TRUE(out.animations.empty()) << name;
    }
}

TEST(wymap_Formats, WyPoint9Atlas_ParsesInsetsAndCentreFlag) {
    struct Case {
        const char* text;
        bool ok;
        int l, t, r, b;
        bool centre;
    };
    // The image is 64 x 64, and opposite insets may add up to that but not beyond: 32 + 32 passes,
    // 33 + 32 = 65 does not. Comments, blank lines, a byte order mark and CRLF are skipped, and
    // only the first line with data counts. The centre flag is 1 when left out, and values other
    // than 0 and 1 are refused. The byte order mark is a separate literal because a following
    // digit would otherwise become part of its hex escape.
    const Case cases[] = {
        {"16 16 16 16 1", true, 16, 16, 16, 16, true},
        {"# left top right bottom\n\n4 5 6 7\n", true, 4, 5, 6, 7, true},
        {"\xEF\xBB\xBF"
         "1 2 3 4 0\r\n",
         true, 1, 2, 3, 4, false},
        {"  \t\n#x\n 10 0 10 0 1 \n9 9 9 9", true, 10, 0, 10, 0, true},
        {"32 32 32 32", true, 32, 32, 32, 32, true},  // exactly the image
        {"33 0 32 0", false, 0, 0, 0, 0, true},       // wider than the image
        {"0 40 0 40", false, 0, 0, 0, 0, true},
        {"1 2 3", false, 0, 0, 0, 0, true},
        {"1 2 3 4 2", false, 0, 0, 0, 0, true},
        {"1 2 3 4 1 1", false, 0, 0, 0, 0, true},
        {"a b c d", false, 0, 0, 0, 0, true},
        {"-1 2 3 4", false, 0, 0, 0, 0, true},
        {"99999999 0 0 0", false, 0, 0, 0, 0, true},
        {"# only a comment\n\n", false, 0, 0, 0, 0, true},
        {"", false, 0, 0, 0, 0, true},
    };
    for (const auto& c : cases) {
        WyPoint9Insets in;
        bool ok = WyPoint9Atlas::parseDescription(c.text, std::strlen(c.text), 64, 64, in);
        EXPECT_EQ(ok, c.ok) << c.text;
        // Refused rows carry filler numbers, so the insets are compared only where parsing was
        // expected to succeed and did.
        if (!ok || !c.ok) continue;
        EXPECT_EQ(in.left, c.l) << c.text;
        EXPECT_EQ(in.top, c.t) << c.text;
        EXPECT_EQ(in.right, c.r) << c.text;
        EXPECT_EQ(in.bottom, c.b) << c.text;
        EXPECT_EQ(in.drawCenter, c.centre) << c.text;
    }
}

namespace {

WyPathFinder finderFor(const std::vector<std::string>& rows) {
    WyMapData m = makeMap(rows);
    WyPathFinder f;
    f.reset(m.cols, m.rows, m.mask);
    return f;
}

// The path leaves out the start cell, so the first step is measured from start. Straight steps
// cost 1 and diagonal ones the square root of 2: in a grid of 3 columns, 0 to {1, 5} costs 1 +
// 1.414. Each step must also stay within one cell in both directions.
double pathCost(int start, const std::vector<int>& path, int cols) {
    double cost = 0;
    int prev = start;
    for (int c : path) {
        int dx = std::abs(c % cols - prev % cols), dy = std::abs(c / cols - prev / cols);
        EXPECT_LE(dx, 1);
        EXPECT_LE(dy, 1);
        cost += (dx && dy) ? std::sqrt(2.0) : 1.0;
        prev = c;
    }
    return cost;
}

// Plain Dijkstra over the same moves, for comparison.
double referenceCost(const WyPathFinder& f, int start, int goal) {
    const int cols = f.getCols(), n = cols * f.getRows();
    // 1e18 marks a cell not reached yet; the test against 1e17 below keeps such cells from being
    // picked.
    std::vector<double> dist(n, 1e18);
    std::vector<bool> done(n, false);
    dist[start] = 0;
    for (;;) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            // The scan over all cells makes the search quadratic in their number, which is fine
            // for the small grids it is used on.
            if (!done[i] && dist[i] < 1e17 && (best < 0 || dist[i] < dist[best])) best = i;
        }
        if (best < 0) return -1;
        // The nearest open cell can no longer get a shorter distance, so the search may stop as
        // soon as that cell is the goal.
        if (best == goal) return dist[best];
        done[best] = true;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                int x = best % cols + dx, y = best / cols + dy;
                // The bounds test has to come before the index is used: x = -1 would otherwise
                // name the last cell of the row above.
                if ((!dx && !dy) || !f.isInside(x, y) || f.isBlocked(y * cols + x)) continue;
                if (dx && dy && (f.isBlocked(best + dx) || f.isBlocked(best + dy * cols))) continue;
                double d = dist[best] + ((dx && dy) ? std::sqrt(2.0) : 1.0);
                if (d < dist[y * cols + x]) dist[y * cols + x] = d;
            }
        }
    }
}

}  // namespace

TEST(wymap_Formats, WyPathFinder_GoesAroundAWallWithoutCuttingCorners) {
    WyPathFinder f = finderFor({
        ".....",
        ".###.",
        ".#...",
        ".#.#.",
        ".....",
    });
    const int cols = 5;
    std::vector<int> path;
    // From (2,2) inside the hook to (0,0) outside it.
    ASSERT_TRUE(f.findPath(2 * cols + 2, 0, path));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), 0);
    int prev = 2 * cols + 2;
    for (int c : path) {
        EXPECT_FALSE(f.isBlocked(c)) << c;
        int dx = c % cols - prev % cols, dy = c / cols - prev / cols;
        if (dx && dy) {  // a diagonal step needs both side cells free
            EXPECT_FALSE(f.isBlocked(prev + dx)) << prev << "->" << c;
            EXPECT_FALSE(f.isBlocked(prev + dy * cols)) << prev << "->" << c;
        }
        prev = c;
    }
    // The routes below and above the wall both take 8 straight steps, since each diagonal shortcut
    // touches a blocked cell. Comparing costs instead of cells accepts either one.
    EXPECT_NEAR(pathCost(2 * cols + 2, path, cols), referenceCost(f, 2 * cols + 2, 0), 1e-9);
}

TEST(wymap_Formats, WyPathFinder_BreaksTiesByLowerCellIndex) {
    WyPathFinder f = finderFor({
        "...",
        "...",
        "...",
    });
    std::vector<int> path;
    // (0,0) to (2,1): costs 1 + sqrt 2 either way; the lower index wins at each choice.
    ASSERT_TRUE(f.findPath(0, 5, path));
    // The other route, {4, 5}, goes diagonally first and costs the same 1 + 1.414, but cell 1
    // comes before cell 4.
    EXPECT_EQ(path, (std::vector<int>{1, 5}));
    std::vector<int> again;
    // A second search on the same finder must not be influenced by what the first one left behind.
    ASSERT_TRUE(f.findPath(0, 5, again));
    EXPECT_EQ(again, path);
}

TEST(wymap_Formats, WyPathFinder_RefusesAnotherRegionWithoutSearching) {
    WyPathFinder f = finderFor({
        "..#..",
        "..#..",
        "..#..",
    });
    EXPECT_EQ(f.regionCount(), 2);
    EXPECT_NE(f.regionOf(0), f.regionOf(4));
    EXPECT_EQ(f.regionOf(2), -1);
    // The filler value shows that a failed search clears the path instead of leaving old content
    // in it.
    std::vector<int> path{99};
    EXPECT_FALSE(f.findPath(0, 4, path));
    EXPECT_TRUE(path.empty());
    // Comparing the regions of start and goal is enough to refuse, so no cell is expanded. Blocked
    // cells have region -1.
    EXPECT_EQ(f.lastExpansions(), 0);
    // Diagonal-only contact does not join regions (no corner cutting).
    WyPathFinder d = finderFor({
        ".#",
        "#.",
    });
    // Stepping from cell 0 to cell 3 would need cells 1 and 2 free, and both are walls, so each
    // free cell is a region by itself.
    EXPECT_EQ(d.regionCount(), 2);
    EXPECT_FALSE(d.isReachable(0, 3));
}

TEST(wymap_Formats, WyPathFinder_BlockedStartReachesItsNeighboursRegions) {
    WyPathFinder f = finderFor({
        "...#.",
        "..##.",
        "...#.",
    });
    std::vector<int> path;
    // Start on the blocked cell (3,1): only (4,1) is a legal step, so only the right region.
    EXPECT_TRUE(f.findPath(1 * 5 + 3, 4, path));
    // From cell 8 the steps up, down and left are blocked, and each diagonal passes a blocked side
    // cell. Only cell 9 remains, then 4 above it. Cell 0 is out of reach because it lies in the
    // left region.
    EXPECT_EQ(path, (std::vector<int>{1 * 5 + 4, 4}));
    EXPECT_FALSE(f.findPath(1 * 5 + 3, 0, path));
    EXPECT_FALSE(f.findPath(0, 3, path));  // blocked goal
}

TEST(wymap_Formats, WyPathFinder_ExpandsEachCellAtMostOnceOnALargeGrid) {
    std::vector<std::string> rows(200, std::string(200, '.'));
    for (int y = 0; y < 199; ++y) rows[y][100] = '#';  // one long wall, open at the bottom
    WyPathFinder f = finderFor(rows);
    std::vector<int> path;
    ASSERT_TRUE(f.findPath(0, 199, path));
    // The grid has 40000 cells, so a larger count would mean that some cell was expanded more than
    // once.
    EXPECT_LE(f.lastExpansions(), 200 * 200);
    EXPECT_EQ(path.back(), 199);
    // A search bounded below what it needs fails cleanly.
    EXPECT_FALSE(f.findPath(0, 199, path, 50));
    EXPECT_TRUE(path.empty());
}
