// A* path search on a map's mask grid (8 neighbours, no corner cutting, costs 1 and sqrt 2) with the
// walkable cells labelled by connected region, so a target in another region is refused without a search.
#pragma once
#include <cstdint>
#include <vector>

class WyPathFinder {
public:
    // Takes the grid (rows * cols bytes, row-major, non-zero blocked; sides up to 65535), labels its
    // regions and sizes the per-cell search state once. Any other grid leaves the finder empty.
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
    // The search runs on the grid with a blocked border, indexed (y + 1) * stride_ + x + 1, so a
    // neighbour is a fixed offset and needs no bounds check. That order keeps the cell order, so ties
    // break the same way on either index.
    struct Node {
        uint32_t mark;               // 2 * search_ when seen by this search, + 1 once expanded
        int32_t straight, diagonal;  // cost so far: straight + diagonal * sqrt 2
        uint8_t via;                 // the move from the parent
        uint8_t covered;             // the moves the parent's expansion made pointless (none for the start)
    };
    // An open cell, ordered as one 128-bit number: the bits of its f = g + h (a non-negative double
    // orders like its bits), then its padded index, with its coordinates below that. On a grid small
    // enough the index replaces the key's low bits, and the key alone orders.
    struct Key {
        uint64_t key;
    };
    struct Entry {
        uint64_t key;
        uint64_t cellXY;  // cell << 32 | y << 16 | x
    };

    int padded(int cell) const { return (cell / cols_ + 1) * stride_ + cell % cols_ + 1; }
    int unpadded(int p) const { return (p / stride_ - 1) * cols_ + p % stride_ - 1; }
    void labelRegions();
    template <bool kFolded>
    bool search(int start, int goal, std::vector<int>& path, int maxExpansions);

    int cols_ = 0, rows_ = 0, stride_ = 0;
    std::vector<uint8_t> mask_;
    std::vector<int32_t> region_;
    int regionCount_ = 0;

    std::vector<uint8_t> moves_;  // per padded cell, bit k set when move k is legal from it
    int32_t offset_[8] = {};      // padded index steps of the eight moves
    std::vector<Node> node_;      // per padded cell
    static constexpr int kBuckets = 64, kBucketsPerCost = 16;
    std::vector<std::vector<Entry>> buckets_;   // a ring of heaps of open cells by f
    std::vector<std::vector<Key>> keyBuckets_;  // the same with the cell in the key
    uint32_t search_ = 0;
    int cellBits_ = 0;       // bits of a padded cell index
    bool foldCell_ = false;  // the cell fits below the cost bits in a heap key
    int lastExpansions_ = 0;
};
