#include "WyPathFinder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
constexpr double kSqrt2 = 1.41421356237309504880;

// The cost straight + diagonal * sqrt 2 as one number. Distinct pairs stay apart by more than the
// rounding (the gap is at least 1 / (straight + diagonal * sqrt 2)), so the order is exact for any
// grid up to 2^23 cells, and equal pairs give equal keys, so ties stay ties.
inline double costKey(int32_t straight, int32_t diagonal) { return double(straight) + double(diagonal) * kSqrt2; }

uint64_t keyBits(double key) {
    uint64_t bits;
    std::memcpy(&bits, &key, sizeof bits);
    return bits;
}

// The moves from a cell that its parent's expansion made pointless: kCovered.mask[via][parentMoves]
// has bit j set when move j leads back to the parent or to a cell the parent steps to itself. Going
// round costs at least 2, a direct step at most sqrt 2, so such a move never improves its cell.
struct Covered {
    uint8_t mask[8][256] = {};
    Covered() {
        for (int via = 0; via < 8; ++via) {
            for (int parentMoves = 0; parentMoves < 256; ++parentMoves) {
                for (int j = 0; j < 8; ++j) {
                    const int rx = kDx[via] + kDx[j], ry = kDy[via] + kDy[j];  // the target, seen from the parent
                    bool covered = rx == 0 && ry == 0;
                    for (int i = 0; i < 8 && !covered; ++i) {
                        covered = kDx[i] == rx && kDy[i] == ry && (parentMoves >> i & 1);
                    }
                    if (covered) mask[via][parentMoves] |= uint8_t(1 << j);
                }
            }
        }
    }
};
const Covered kCovered;

// Without branches: the heap walk cannot predict them. With the cell folded into the key's low
// bits, the key alone orders.
template <bool kFolded, class E>
inline bool before(const E& l, const E& r) {
    if constexpr (kFolded) {
        return l.key < r.key;
    } else {
        return (l.key < r.key) | ((l.key == r.key) & (l.cellXY < r.cellXY));
    }
}

// A four-way heap: half the levels of a binary one, and the four children are next to each other.
// Puts `e` into the hole at `pos`, moving it up past the parents it comes before.
template <bool kFolded, class E>
inline __attribute__((always_inline)) void heapRise(E* heap, size_t pos, const E& e) {
    while (pos > 0) {
        size_t parent = (pos - 1) / 4;
        if (!before<kFolded>(e, heap[parent])) break;
        heap[pos] = heap[parent];
        pos = parent;
    }
    heap[pos] = e;
}

template <bool kFolded, class E>
inline __attribute__((always_inline)) void heapPush(std::vector<E>& h, const E& e) {
    h.push_back(e);
    heapRise<kFolded>(h.data(), h.size() - 1, e);
}

template <bool kFolded, class E>
inline __attribute__((always_inline)) E heapPop(std::vector<E>& h) {
    // The hole left by the top goes down the least children to a leaf, and the last entry rises
    // from there (it rarely rises far).
    E* heap = h.data();
    const E top = heap[0];
    const E last = h.back();
    h.pop_back();
    const size_t n = h.size();
    if (n == 0) return top;
    size_t pos = 0;
    for (;;) {
        size_t child = 4 * pos + 1;
        if (child + 3 < n) {
            size_t a = child + before<kFolded>(heap[child + 1], heap[child]);
            size_t b = child + 2 + before<kFolded>(heap[child + 3], heap[child + 2]);
            child = before<kFolded>(heap[b], heap[a]) ? b : a;
        } else if (child < n) {
            for (size_t c = child + 1; c < n; ++c) {
                if (before<kFolded>(heap[c], heap[child])) child = c;
            }
        } else {
            break;
        }
        heap[pos] = heap[child];
        pos = child;
    }
    heapRise<kFolded>(heap, pos, last);
    return top;
}

}  // namespace

void WyPathFinder::clear() {
    cols_ = rows_ = stride_ = 0;
    regionCount_ = 0;
    mask_.clear();
    for (auto& b : keyBuckets_) b.clear();
    region_.clear();
    moves_.clear();
    node_.clear();
    for (auto& b : buckets_) b.clear();
}

void WyPathFinder::reset(int cols, int rows, const std::vector<uint8_t>& mask) {
    clear();
    // Coordinates travel in 16 bits (a map file's sizes are 16-bit too).
    if (cols <= 0 || rows <= 0 || cols > 0xffff || rows > 0xffff || mask.size() != size_t(cols) * size_t(rows)) return;
    cols_ = cols;
    rows_ = rows;
    stride_ = cols + 2;
    mask_ = mask;
    std::vector<uint8_t> wall(size_t(stride_) * size_t(rows + 2), 1);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* src = &mask_[size_t(y) * size_t(cols)];
        uint8_t* dst = &wall[size_t(y + 1) * size_t(stride_) + 1];
        for (int x = 0; x < cols; ++x) dst[x] = src[x] != 0;
    }
    for (int k = 0; k < 8; ++k) offset_[k] = kDy[k] * stride_ + kDx[k];
    // The legal moves of every cell, blocked ones included (a search may start on one). No corner
    // cutting: a diagonal step needs both orthogonal cells free.
    moves_.assign(wall.size(), 0);
    for (int y = 0; y < rows; ++y) {
        for (int p = (y + 1) * stride_ + 1, end = p + cols; p < end; ++p) {
            const uint8_t* w = &wall[size_t(p)];
            const bool n = !w[-stride_], e = !w[1], s = !w[stride_], west = !w[-1];
            moves_[size_t(p)] = uint8_t(n | e << 1 | s << 2 | west << 3 | (n & e & !w[1 - stride_]) << 4 |
                                        (s & e & !w[1 + stride_]) << 5 | (s & west & !w[stride_ - 1]) << 6 |
                                        (n & west & !w[-1 - stride_]) << 7);
        }
    }
    node_.assign(wall.size(), Node{0, 0, 0, 0, 0});
    search_ = 0;
    // The heap key's low bits can hold the cell when distinct costs still differ above them. Costs
    // stay below fMax (a route of every cell plus the estimate); two distinct ones differ by at
    // least 1 / (2 fMax), and each is computed within a few units in the last place, 2^-52 fMax.
    // So 2 log2(fMax) + the cell bits + 3 <= 52 keeps them apart (a 200 x 200 map needs 51).
    cellBits_ = 1;
    while ((uint64_t(1) << cellBits_) < wall.size()) ++cellBits_;
    int fBits = 1;
    const double fMax = (double(cols) * double(rows) + double(std::max(cols, rows))) * kSqrt2;
    while (double(uint64_t(1) << fBits) < fMax) ++fBits;
    foldCell_ = 2 * fBits + cellBits_ + 3 <= 52;
    // Enough for most searches; they keep what they grow to. Either form takes the same bytes: with
    // fewer, a map load that follows other map loads made the allocator hand its pages back.
    if (foldCell_) {
        keyBuckets_.resize(kBuckets);
        for (auto& b : keyBuckets_) b.reserve(128);
    } else {
        buckets_.resize(kBuckets);
        for (auto& b : buckets_) b.reserve(64);
    }
    labelRegions();
}

void WyPathFinder::labelRegions() {
    // A diagonal step needs both orthogonal cells free, so the regions are the orthogonally connected
    // ones. One pass gives each cell its left or upper neighbour's label and joins the two when both
    // are there; a second numbers the joined labels in cell order (a region by its first cell).
    const int n = cols_ * rows_;
    region_.assign(size_t(n), -1);
    std::vector<int32_t> root;
    root.reserve(size_t(n) / 4 + 1);
    auto find = [&root](int32_t a) {
        while (root[size_t(a)] != a) {
            a = root[size_t(a)] = root[size_t(root[size_t(a)])];
        }
        return a;
    };
    const uint8_t* blocked = mask_.data();
    int32_t* label = region_.data();
    for (int y = 0, c = 0; y < rows_; ++y) {
        for (int x = 0; x < cols_; ++x, ++c) {
            if (blocked[c]) continue;
            const int32_t left = x > 0 ? label[c - 1] : -1, up = y > 0 ? label[c - cols_] : -1;
            if (up >= 0) {
                label[c] = up;
                if (left >= 0 && left != up) {
                    const int32_t a = find(left), b = find(up);
                    if (a != b) root[size_t(std::max(a, b))] = std::min(a, b);
                }
            } else if (left >= 0) {
                label[c] = left;
            } else {
                label[c] = int32_t(root.size());
                root.push_back(label[c]);
            }
        }
    }
    // A label's root is never above it, so one pass in label order flattens every chain.
    for (size_t a = 0; a < root.size(); ++a) root[a] = root[size_t(root[a])];
    std::vector<int32_t> id(root.size(), -1);
    for (int c = 0; c < n; ++c) {
        if (label[c] < 0) continue;
        int32_t& r = id[size_t(root[size_t(label[c])])];
        if (r < 0) r = regionCount_++;
        label[c] = r;
    }
}

bool WyPathFinder::isReachable(int start, int goal) const {
    int n = cols_ * rows_;
    if (start < 0 || goal < 0 || start >= n || goal >= n || mask_[goal]) return false;
    if (start == goal) return true;
    if (!mask_[start]) return region_[start] == region_[goal];
    // A blocked start reaches the regions of the cells it can step to.
    const int from = padded(start);
    for (unsigned m = moves_[size_t(from)]; m; m &= m - 1) {
        if (region_[size_t(unpadded(from + offset_[__builtin_ctz(m)]))] == region_[goal]) return true;
    }
    return false;
}

bool WyPathFinder::findPath(int start, int goal, std::vector<int>& path, int maxExpansions) {
    path.clear();
    lastExpansions_ = 0;
    if (!isReachable(start, goal)) return false;
    if (start == goal) return true;
    if (maxExpansions <= 0) maxExpansions = cols_ * rows_;
    return foldCell_ ? search<true>(start, goal, path, maxExpansions) : search<false>(start, goal, path, maxExpansions);
}

template <bool kFolded>
bool WyPathFinder::search(int start, int goal, std::vector<int>& path, int maxExpansions) {
    if (search_ >= 0x7fffffffu) {  // the marks would wrap: forget every old search
        for (Node& nd : node_) nd.mark = 0;
        search_ = 0;
    }
    ++search_;
    const uint32_t seen = 2 * search_, done = seen + 1;
    const uint8_t* moves = moves_.data();
    Node* nodes = node_.data();
    const int gx = goal % cols_, gy = goal / cols_;
    const int goalP = padded(goal), startP = padded(start);
    auto heuristic = [gx, gy](int x, int y, int32_t& straight, int32_t& diagonal) {
        const int dx = std::abs(x - gx), dy = std::abs(y - gy);
        diagonal = std::min(dx, dy);
        straight = std::max(dx, dy) - diagonal;
    };

    // The open cells by f in buckets of 1 / kBucketsPerCost, each a small heap. The estimate is
    // consistent, so f never falls below the last cell out and a step raises it by at most two
    // diagonals: the open cells span fewer buckets than the ring holds.
    uint64_t cursor = 0;
    size_t open = 0;
    const uint64_t cellMask = (uint64_t(1) << cellBits_) - 1;
    using E = std::conditional_t<kFolded, Key, Entry>;
    std::vector<E>* buckets;
    if constexpr (kFolded) {
        buckets = keyBuckets_.data();
    } else {
        buckets = buckets_.data();
    }
    auto push = [&](double f, uint64_t cellXY) {
        std::vector<E>& bucket = buckets[uint64_t(int64_t(f * kBucketsPerCost)) & (kBuckets - 1)];
        if constexpr (kFolded) {
            heapPush<kFolded>(bucket, Key{(keyBits(f) & ~cellMask) | cellXY >> 32});
        } else {
            heapPush<kFolded>(bucket, Entry{keyBits(f), cellXY});
        }
        ++open;
    };
    nodes[startP] = Node{seen, 0, 0, 0, 0};
    {
        int32_t hs, hd;
        heuristic(start % cols_, start / cols_, hs, hd);
        const double f = costKey(hs, hd);
        cursor = uint64_t(int64_t(f * kBucketsPerCost));
        push(f, uint64_t(startP) << 32 | uint64_t(start / cols_) << 16 | uint64_t(start % cols_));
    }

    // An improved cell is pushed again; its older entries come out after it and find it closed.
    bool found = false;
    while (open > 0) {
        std::vector<E>* bucket;
        while ((bucket = &buckets[cursor & (kBuckets - 1)])->empty()) ++cursor;
        const E top = heapPop<kFolded>(*bucket);
        --open;
        int cur, cx, cy;
        if constexpr (kFolded) {
            cur = int(top.key & cellMask);
            cy = cur / stride_ - 1;
            cx = cur - (cy + 1) * stride_ - 1;
        } else {
            cur = int(top.cellXY >> 32);
            cx = int(top.cellXY & 0xffff);
            cy = int((top.cellXY >> 16) & 0xffff);
        }
        Node& cn = nodes[cur];
        if (cn.mark == done) continue;
        cn.mark = done;
        if (cur == goalP) {
            found = true;
            break;
        }
        if (++lastExpansions_ > maxExpansions) break;

        const int32_t curS = cn.straight, curD = cn.diagonal;
        unsigned m = moves[cur];
        m &= ~unsigned(cn.covered);
        for (; m; m &= m - 1) {
            const int k = __builtin_ctz(m);
            const int next = cur + offset_[k];
            const int32_t diagonal = k >= 4;
            const int32_t gs = curS + 1 - diagonal, gd = curD + diagonal;
            Node& nd = nodes[next];
            if (nd.mark == seen) {
                if (!(costKey(gs, gd) < costKey(nd.straight, nd.diagonal))) continue;  // no better
            } else if (nd.mark == done) {
                continue;
            } else {
                nd.mark = seen;
            }
            nd.straight = gs;
            nd.diagonal = gd;
            nd.via = uint8_t(k);
            nd.covered = kCovered.mask[k][moves[cur]];
            const int x = cx + kDx[k], y = cy + kDy[k];
            int32_t hs, hd;
            heuristic(x, y, hs, hd);
            push(costKey(gs + hs, gd + hd), uint64_t(next) << 32 | uint64_t(y) << 16 | uint64_t(x));
        }
    }
    for (int b = 0; b < kBuckets; ++b) buckets[b].clear();
    if (!found) return false;
    size_t length = 0;
    for (int p = goalP; p != startP; p -= offset_[nodes[p].via]) ++length;
    path.resize(length);
    for (int p = goalP; p != startP; p -= offset_[nodes[p].via]) path[--length] = unpadded(p);
    return true;
}
