// The path search against plain reference searches over a table of grids: same routes, same costs,
// same expansions, same refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "WyPathFinder.h"

namespace {

// Checks WyPathFinder against slow, simple searches over hand-drawn and seeded random grids.
// Dijkstra supplies the cheapest cost, a set-based A* supplies the exact route and expansion
// count, and a flood fill supplies the region numbers. All of them share the numbering cell = y *
// cols + x, and both searches take their legal moves from forEachMove. Costs are kept as pairs of
// integers, so results are compared without rounding.
struct Grid {
    int cols = 0, rows = 0;
    std::vector<uint8_t> mask;
    // Cells outside the grid count as blocked. The bounds are tested first, so the mask is indexed
    // only with coordinates inside it.
    bool blocked(int x, int y) const { return x < 0 || y < 0 || x >= cols || y >= rows || mask[size_t(y * cols + x)]; }
};

// Needs at least one row, and all rows as long as the first, because cols comes from rows[0] and
// the mask is filled without padding.
Grid drawn(const std::vector<std::string>& rows) {
    Grid g;
    g.rows = int(rows.size());
    g.cols = int(rows[0].size());
    for (const auto& r : rows) {
        for (char c : r) g.mask.push_back(c == '#' ? 1 : 0);
    }
    return g;
}

Grid randomGrid(int cols, int rows, int wallPercent, unsigned seed) {
    Grid g;
    g.cols = cols;
    g.rows = rows;
    // The standard fixes the output of mt19937, and the plain remainder avoids the
    // library-specific distributions, so a seed gives the same grid everywhere.
    std::mt19937 rng(seed);
    for (int i = 0; i < cols * rows; ++i) g.mask.push_back(int(rng() % 100) < wallPercent ? 1 : 0);
    return g;
}

// A cost straight + diagonal * sqrt 2, ordered exactly.
struct Cost {
    // s counts straight steps and d diagonal ones. Integers keep equal costs exactly equal, which
    // the tie-breaking in aStar depends on.
    int64_t s = 0, d = 0;
    bool operator==(const Cost& o) const { return s == o.s && d == o.d; }
};

bool less(const Cost& l, const Cost& r) {
    int64_t a = l.s - r.s, b = r.d - l.d;  // l < r  <=>  a < b * sqrt 2
    // With b not negative, a negative a is smaller at once; otherwise both sides can be squared
    // without changing the order. Comparing 3 straight steps with 2 diagonal ones gives a = 3, b =
    // 2, and 9 < 8 is false: 3 is not below 2.83.
    if (b >= 0) return a < 0 || a * a < 2 * b * b;
    // With b negative, a must be negative and larger in size, so the squared comparison turns
    // round. Comparing 2 diagonal steps with 3 straight ones gives a = -3, b = -2, and 9 > 8
    // holds.
    return a < 0 && a * a > 2 * b * b;
}

// The legal moves from (x, y): eight neighbours, free, no corner cutting. The cell itself may be
// blocked (a search may start on one).
template <class F>
void forEachMove(const Grid& g, int cell, F f) {
    const int x = cell % g.cols, y = cell / g.cols;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if ((!dx && !dy) || g.blocked(x + dx, y + dy)) continue;
            // A diagonal step needs both cells beside it free. Going from (0,0) to (1,1) is
            // refused when either (1,0) or (0,1) is a wall.
            if (dx && dy && (g.blocked(x + dx, y) || g.blocked(x, y + dy))) continue;
            f((y + dy) * g.cols + x + dx, dx && dy);
        }
    }
}

// Plain Dijkstra by linear scan: the cheapest cost from start to goal, or false.
bool dijkstra(const Grid& g, int start, int goal, Cost& out) {
    const int n = g.cols * g.rows;
    std::vector<Cost> dist(static_cast<size_t>(n));
    std::vector<bool> known(size_t(n), false), done(size_t(n), false);
    known[size_t(start)] = true;
    for (;;) {
        int best = -1;
        for (int i = 0; i < n; ++i) {
            if (known[size_t(i)] && !done[size_t(i)] && (best < 0 || less(dist[size_t(i)], dist[size_t(best)])))
                best = i;
        }
        // No discovered cell is left to settle, so the goal cannot be reached; out keeps its old
        // value.
        if (best < 0) return false;
        // Steps never have a negative cost, so the cheapest unsettled cell is final when it is
        // picked, and the search can stop as soon as that is the goal.
        if (best == goal) {
            out = dist[size_t(best)];
            return true;
        }
        done[size_t(best)] = true;
        forEachMove(g, best, [&](int next, bool diagonal) {
            Cost c = dist[size_t(best)];
            (diagonal ? c.d : c.s) += 1;
            // Settled cells need no test of their own: their cost is already no higher than any
            // cost offered later, so less() turns the offer down.
            if (!known[size_t(next)] || less(c, dist[size_t(next)])) {
                known[size_t(next)] = true;
                dist[size_t(next)] = c;
            }
        });
    }
}

// Plain A* with the octile estimate, the open list an ordered set by (f, cell): the order the path
// finder promises, so its route and its expansions must come out the same.
struct AStarResult {
    bool found = false;
    std::vector<int> path;
    int expansions = 0;
};

AStarResult aStar(const Grid& g, int start, int goal) {
    const int n = g.cols * g.rows;
    auto h = [&](int c) {
        int dx = std::abs(c % g.cols - goal % g.cols), dy = std::abs(c / g.cols - goal / g.cols);
        // The estimate on an open grid: go diagonally for the shorter distance, then straight for
        // the rest. With dx = 5 and dy = 2 that is 3 straight and 2 diagonal steps.
        return Cost{std::max(dx, dy) - std::min(dx, dy), std::min(dx, dy)};
    };
    auto order = [](const std::pair<Cost, int>& l, const std::pair<Cost, int>& r) {
        if (less(l.first, r.first)) return true;
        if (less(r.first, l.first)) return false;
        // The cell number breaks ties. It fixes the order of expansion, and it also keeps two
        // cells of equal cost as separate entries in the set.
        return l.second < r.second;
    };
    std::set<std::pair<Cost, int>, decltype(order)> open(order);
    std::vector<Cost> gc(static_cast<size_t>(n));
    std::vector<int> parent(size_t(n), -1), state(size_t(n), 0);  // 0 new, 1 open, 2 closed
    AStarResult r;
    Cost hs = h(start);
    open.insert({hs, start});
    state[size_t(start)] = 1;
    while (!open.empty()) {
        int cur = open.begin()->second;
        open.erase(open.begin());
        state[size_t(cur)] = 2;
        // Tested before the counter goes up, so the goal itself is not counted as an expansion.
        if (cur == goal) {
            r.found = true;
            break;
        }
        ++r.expansions;
        forEachMove(g, cur, [&](int next, bool diagonal) {
            Cost c = gc[size_t(cur)];
            (diagonal ? c.d : c.s) += 1;
            // The octile estimate never drops by more than the cost of a step, so a closed cell
            // already has its cheapest cost and is not reopened.
            if (state[size_t(next)] == 2) return;
            if (state[size_t(next)] == 1) {
                // An equal cost keeps the earlier parent. Accepting it would give another route of
                // the same cost, and the path comparison would fail.
                if (!less(c, gc[size_t(next)])) return;
                Cost old = h(next);
                // The entry is found by its old key, so it has to be erased before gc is
                // overwritten. Otherwise the cell would stay in the set twice.
                open.erase({Cost{gc[size_t(next)].s + old.s, gc[size_t(next)].d + old.d}, next});
            }
            gc[size_t(next)] = c;
            parent[size_t(next)] = cur;
            state[size_t(next)] = 1;
            Cost hn = h(next);
            open.insert({Cost{c.s + hn.s, c.d + hn.d}, next});
        });
    }
    if (r.found) {
        // Walks the parents back from the goal. The route holds the goal but not the start, so a
        // search from a cell to itself gives an empty path.
        for (int c = goal; c != start; c = parent[size_t(c)]) r.path.insert(r.path.begin(), c);
    }
    return r;
}

// The cost of a route, checking every step is a legal move.
Cost routeCost(const Grid& g, int start, const std::vector<int>& path) {
    Cost c;
    int prev = start;
    for (int cell : path) {
        bool legal = false, diagonal = false;
        forEachMove(g, prev, [&](int next, bool d) {
            if (next == cell) {
                legal = true;
                diagonal = d;
            }
        });
        // A step that is not legal is reported but does not end the walk; it is then counted as
        // straight.
        EXPECT_TRUE(legal) << prev << " -> " << cell;
        (diagonal ? c.d : c.s) += 1;
        prev = cell;
    }
    return c;
}

struct Case {
    const char* name;
    Grid grid;
};

// The drawn grids cover shapes with a known difficulty, such as a free cell enclosed on all sides.
// The random ones use fixed seeds, so the counts checked at the end of the first test are the same
// on each run.
std::vector<Case> gridTable() {
    return {
        {"single cell", drawn({"."})},
        {"corridor", drawn({"......."})},
        {"column", drawn({".", ".", "#", ".", "."})},
        {"diagonal squeeze", drawn({
                                 "..#..",
                                 "..#..",
                                 "...#.",
                                 "#.#..",
                                 ".#...",
                             })},
        {"hook", drawn({
                     ".....",
                     ".###.",
                     ".#...",
                     ".#.#.",
                     ".....",
                 })},
        {"walled-in cell", drawn({
                               ".......",
                               "..###..",
                               "..#.#..",
                               "..###..",
                               ".......",
                           })},
        {"open", randomGrid(9, 7, 0, 1)},
        {"sparse", randomGrid(23, 17, 10, 2)},
        {"thirty percent", randomGrid(31, 29, 30, 3)},
        {"thirty percent wide", randomGrid(48, 12, 30, 4)},
        {"dense", randomGrid(25, 25, 42, 5)},
        {"tall", randomGrid(3, 40, 20, 6)},
    };
}

// Corners, the middle and a few random cells, blocked ones included.
std::vector<int> probeCells(const Grid& g, unsigned seed) {
    const int n = g.cols * g.rows;
    // Five fixed cells and six random ones give 11 entries, hence 121 pairs of start and goal per
    // grid. Duplicates are allowed: on the single-cell grid all 11 are cell 0.
    std::vector<int> cells{0, g.cols - 1, n - g.cols, n - 1, (g.rows / 2) * g.cols + g.cols / 2};
    std::mt19937 rng(seed);
    for (int i = 0; i < 6; ++i) cells.push_back(int(rng() % unsigned(n)));
    return cells;
}

}  // namespace

TEST(wymap_PathSearch, RoutesCostsAndExpansionsMatchPlainReferenceSearches) {
    int searched = 0, refused = 0;
    for (const Case& c : gridTable()) {
        const Grid& g = c.grid;
        WyPathFinder f;
        f.reset(g.cols, g.rows, g.mask);
        const std::vector<int> cells = probeCells(g, unsigned(g.cols * 31 + g.rows));
        std::vector<int> path;
        for (int start : cells) {
            for (int goal : cells) {
                SCOPED_TRACE(std::string(c.name) + " " + std::to_string(start) + " -> " + std::to_string(goal));
                Cost best;
                // A blocked goal is refused even when it is also the start, while a blocked start
                // alone is accepted. For start == goal Dijkstra is skipped.
                const bool reachable = !g.mask[size_t(goal)] && (start == goal || dijkstra(g, start, goal, best));
                const bool found = f.findPath(start, goal, path);
                ASSERT_EQ(found, reachable);
                EXPECT_EQ(f.isReachable(start, goal), reachable);
                if (!found) {
                    // The same vector serves all searches, so a refused search has to clear the
                    // previous route.
                    EXPECT_TRUE(path.empty());
                    ++refused;
                    continue;
                }
                ++searched;
                // Standing on the goal counts as success with an empty route, so there is no cost
                // or last cell to check.
                if (start == goal) {
                    EXPECT_TRUE(path.empty());
                    continue;
                }
                ASSERT_FALSE(path.empty());
                EXPECT_EQ(path.back(), goal);
                const Cost cost = routeCost(g, start, path);
                EXPECT_TRUE(cost == best)
                    << cost.s << "+" << cost.d << "r2 against " << best.s << "+" << best.d << "r2";
                const AStarResult ref = aStar(g, start, goal);
                EXPECT_EQ(path, ref.path);
                // isReachable was called after findPath, so this also requires that it leaves the
                // expansion count of the last search alone.
                EXPECT_EQ(f.lastExpansions(), ref.expansions);
            }
        }
    }
    // The table has both kinds in numbers.
    EXPECT_GT(searched, 300);
    // Guards the test itself: if the grids or probes changed so that hardly any pair were refused,
    // the comparisons would prove little.
    EXPECT_GT(refused, 100);
}

TEST(wymap_PathSearch, RegionsAreTheOrthogonallyConnectedCellsNumberedInCellOrder) {
    for (const Case& c : gridTable()) {
        SCOPED_TRACE(c.name);
        const Grid& g = c.grid;
        WyPathFinder f;
        f.reset(g.cols, g.rows, g.mask);
        // Reference labels: flood fill through orthogonal steps, in cell order.
        const int n = g.cols * g.rows;
        // Blocked cells keep -1, which is also what regionOf has to return for them.
        std::vector<int> label(size_t(n), -1);
        int count = 0;
        for (int s = 0; s < n; ++s) {
            if (g.mask[size_t(s)] || label[size_t(s)] >= 0) continue;
            std::vector<int> todo{s};
            label[size_t(s)] = count;
            while (!todo.empty()) {
                int cur = todo.back();
                todo.pop_back();
                const int x = cur % g.cols, y = cur / g.cols;
                // Four directions are enough. A diagonal move needs both cells beside it free, so
                // its two ends are already joined by orthogonal steps.
                const int steps[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
                for (const auto& st : steps) {
                    int nx = x + st[0], ny = y + st[1];
                    if (g.blocked(nx, ny) || label[size_t(ny * g.cols + nx)] >= 0) continue;
                    label[size_t(ny * g.cols + nx)] = count;
                    todo.push_back(ny * g.cols + nx);
                }
            }
            // Starting cells are tried in rising order, so a region's number follows from its
            // lowest cell.
            ++count;
        }
        EXPECT_EQ(f.regionCount(), count);
        for (int cell = 0; cell < n; ++cell) EXPECT_EQ(f.regionOf(cell), label[size_t(cell)]) << cell;
    }
}

TEST(wymap_PathSearch, ASecondMapReplacesTheFirstAndManySearchesStayExact) {
    // Searches on one finder reuse its state; a reset to another size forgets the old map.
    const Grid first = randomGrid(30, 20, 30, 7), second = randomGrid(17, 33, 25, 8);
    WyPathFinder f;
    f.reset(first.cols, first.rows, first.mask);
    std::vector<int> path;
    // The results are ignored; the searches only fill the finder with state from the first map,
    // which must not show up after the reset.
    for (int i = 0; i < 50; ++i) f.findPath(i, first.cols * first.rows - 1 - i, path);
    f.reset(second.cols, second.rows, second.mask);
    EXPECT_EQ(f.getCols(), 17);
    EXPECT_EQ(f.getRows(), 33);
    const std::vector<int> cells = probeCells(second, 9);
    for (int start : cells) {
        for (int goal : cells) {
            const AStarResult ref = aStar(second, start, goal);
            // The mask test matters when start and goal are the same blocked cell: the reference
            // search finds it at once, but the finder has to refuse.
            const bool expected = !second.mask[size_t(goal)] && (start == goal || ref.found);
            ASSERT_EQ(f.findPath(start, goal, path), expected) << start << " -> " << goal;
            if (expected && start != goal) {
                EXPECT_EQ(path, ref.path) << start << " -> " << goal;
            }
        }
    }
    // A mask of the wrong size, or a side longer than a map file can hold, leaves an empty finder
    // that refuses every search.
    f.reset(4, 4, std::vector<uint8_t>(15, 0));
    // 4 by 4 needs 16 mask entries and gets 15.
    EXPECT_EQ(f.getCols(), 0);
    EXPECT_FALSE(f.findPath(0, 1, path));
    f.reset(65536, 1, std::vector<uint8_t>(65536, 0));
    EXPECT_EQ(f.getCols(), 0);
    EXPECT_FALSE(f.findPath(0, 1, path));
    f.reset(65535, 1, std::vector<uint8_t>(65535, 0));
    ASSERT_EQ(f.getCols(), 65535);
    ASSERT_TRUE(f.findPath(65534, 65000, path));
    // 65534 - 65000 = 534 steps to the left, with the start left out of the route.
    EXPECT_EQ(path.size(), 534u);
    EXPECT_EQ(path.back(), 65000);
}

TEST(wymap_PathSearch, LongRoutesOnLargeMapsMatchTheReferenceSearch) {
    // Long routes on maps of up to a hundred thousand cells, on either side of the size where the
    // finder orders its open cells by a shorter key: the same routes and the same expansions.
    struct Large {
        const char* name;
        Grid grid;
    };
    // The three grids have 40000, 65536 and 99000 cells.
    const Large maps[] = {{"200 x 200", randomGrid(200, 200, 30, 11)},
                          {"256 x 256", randomGrid(256, 256, 25, 12)},
                          {"330 x 300", randomGrid(330, 300, 30, 13)}};
    for (const Large& m : maps) {
        const Grid& g = m.grid;
        WyPathFinder f;
        f.reset(g.cols, g.rows, g.mask);
        // Corner to corner and across: the free cells nearest to the points in the largest region.
        std::vector<int> sizes(size_t(f.regionCount()), 0);
        for (int c = 0; c < g.cols * g.rows; ++c) {
            // Blocked cells have a negative region and must be skipped before it is used as an
            // index.
            if (f.regionOf(c) >= 0) ++sizes[size_t(f.regionOf(c))];
        }
        const int region = int(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
        auto nearest = [&](int x, int y) {
            int best = -1, bestD = 0;
            for (int c = 0; c < g.cols * g.rows; ++c) {
                const int dx = c % g.cols - x, dy = c / g.cols - y, d = dx * dx + dy * dy;
                // The strict comparison keeps the lowest cell number when several are equally
                // near, so the chosen ends are repeatable.
                if (f.regionOf(c) == region && (best < 0 || d < bestD)) {
                    best = c;
                    bestD = d;
                }
            }
            return best;
        };
        // Each entry is x and y of the start, then x and y of the goal.
        const int pairs[][4] = {
            {0, 0, g.cols - 1, g.rows - 1}, {g.cols - 1, 0, 0, g.rows - 1}, {0, g.rows / 2, g.cols - 1, g.rows / 2}};
        std::vector<int> path;
        for (const auto& p : pairs) {
            const int start = nearest(p[0], p[1]), goal = nearest(p[2], p[3]);
            SCOPED_TRACE(std::string(m.name) + " " + std::to_string(start) + " -> " + std::to_string(goal));
            const AStarResult ref = aStar(g, start, goal);
            // Both ends were taken from the same region, so a route has to exist.
            ASSERT_TRUE(ref.found);
            ASSERT_TRUE(f.findPath(start, goal, path));
            EXPECT_EQ(path, ref.path);
            EXPECT_EQ(f.lastExpansions(), ref.expansions);
            // Makes sure the search was a long one and not a trivial pair.
            EXPECT_GT(f.lastExpansions(), g.cols);
        }
    }
}
