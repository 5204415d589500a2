// A* path search on a map's mask grid (8 neighbours, no corner cutting, costs 1 and sqrt 2) with the
// walkable cells labelled by connected region, so a target in another region is refused without a search.
#pragma once
#include <cstdint>
#include <vector>

class WyPathFinder {
public:
    // Takes the grid (rows * cols bytes, row-major, non-zero blocked), labels its regions and sizes
    // the per-cell search state once.
    void reset(int cols, int rows, const std::vector<uint8_t>& mask);
    void clear();

    int getCols() const { return cols_; }
    int getRows() const { return rows_; }
    bool isInside(int cx, int cy) const { return cx >= 0 && cy >= 0 && cx < cols_ && cy < rows_; }
    bool isBlocked(int cell) const { return mask_[cell] != 0; }
    // Region label of a walkable cell (>= 0), -1 for a blocked cell.
    int regionOf(int cell) const { return region_[cell]; }
    int regionCount() const { return regionCount_; }
    // True when the goal can be reached from the start (the start may be blocked).
    bool isReachable(int start, int goal) const;

    // Cells after the start up to and including the goal. False when the goal is blocked, in another
    // region, or not found within `maxExpansions` (0: the cell count). Ties go to the lower cell index.
    bool findPath(int start, int goal, std::vector<int>& path, int maxExpansions = 0);

    // Cells expanded by the last search (for tests and benchmarks).
    int lastExpansions() const { return lastExpansions_; }

private:
    // A cost a + b * sqrt(2), compared exactly.
    struct Cost {
        int32_t straight = 0, diagonal = 0;
    };
    static bool less(const Cost& l, const Cost& r);
    Cost heuristic(int cell, int goal) const;
    bool heapLess(int a, int b) const;
    void heapPush(int cell);
    void heapUp(int pos);
    void heapDown(int pos);
    int heapPop();
    bool canStep(int from, int dx, int dy) const;
    void labelRegions();

    int cols_ = 0, rows_ = 0;
    std::vector<uint8_t> mask_;
    std::vector<int32_t> region_;
    int regionCount_ = 0;

    // Per-cell search state, valid when stamp_[cell] == search_.
    std::vector<uint32_t> stamp_;
    std::vector<Cost> g_;
    std::vector<Cost> f_;
    std::vector<int32_t> parent_;
    std::vector<int32_t> heapPos_;  // index in heap_, -1 closed
    std::vector<int32_t> heap_;
    uint32_t search_ = 0;
    int lastExpansions_ = 0;
};
