#include "WyPathFinder.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

}  // namespace

void WyPathFinder::clear() {
    cols_ = rows_ = 0;
    regionCount_ = 0;
    mask_.clear();
    region_.clear();
    stamp_.clear();
    g_.clear();
    f_.clear();
    parent_.clear();
    heapPos_.clear();
    heap_.clear();
}

void WyPathFinder::reset(int cols, int rows, const std::vector<uint8_t>& mask) {
    clear();
    if (cols <= 0 || rows <= 0 || mask.size() != size_t(cols) * size_t(rows)) return;
    cols_ = cols;
    rows_ = rows;
    size_t n = mask.size();
    mask_ = mask;
    region_.assign(n, -1);
    stamp_.assign(n, 0);
    g_.assign(n, Cost());
    f_.assign(n, Cost());
    parent_.assign(n, -1);
    heapPos_.assign(n, -1);
    heap_.reserve(n);
    search_ = 0;
    labelRegions();
}

bool WyPathFinder::canStep(int from, int dx, int dy) const {
    int x = from % cols_ + dx, y = from / cols_ + dy;
    if (!isInside(x, y) || mask_[y * cols_ + x]) return false;
    if (dx != 0 && dy != 0) {
        // No corner cutting: both orthogonal cells must be free.
        if (mask_[(from / cols_) * cols_ + x] || mask_[y * cols_ + from % cols_]) return false;
    }
    return true;
}

void WyPathFinder::labelRegions() {
    // Flood fill with the search's neighbour rule; heap_ serves as the stack.
    int n = cols_ * rows_;
    for (int c = 0; c < n; ++c) {
        if (mask_[c] || region_[c] >= 0) continue;
        int label = regionCount_++;
        region_[c] = label;
        heap_.clear();
        heap_.push_back(c);
        while (!heap_.empty()) {
            int cur = heap_.back();
            heap_.pop_back();
            for (int k = 0; k < 8; ++k) {
                if (!canStep(cur, kDx[k], kDy[k])) continue;
                int next = cur + kDy[k] * cols_ + kDx[k];
                if (region_[next] < 0) {
                    region_[next] = label;
                    heap_.push_back(next);
                }
            }
        }
    }
    heap_.clear();
}

bool WyPathFinder::isReachable(int start, int goal) const {
    int n = cols_ * rows_;
    if (start < 0 || goal < 0 || start >= n || goal >= n || mask_[goal]) return false;
    if (start == goal) return true;
    if (!mask_[start]) return region_[start] == region_[goal];
    // A blocked start reaches the regions of the cells it can step to.
    for (int k = 0; k < 8; ++k) {
        if (canStep(start, kDx[k], kDy[k]) && region_[start + kDy[k] * cols_ + kDx[k]] == region_[goal]) return true;
    }
    return false;
}

bool WyPathFinder::less(const Cost& l, const Cost& r) {
    // l.s + l.d * sqrt2 < r.s + r.d * sqrt2  <=>  a < b * sqrt2 with a = l.s - r.s, b = r.d - l.d
    int64_t a = int64_t(l.straight) - r.straight;
    int64_t b = int64_t(r.diagonal) - l.diagonal;
    if (b >= 0) return a < 0 || a * a < 2 * b * b;
    // b < 0: need a < negative number
    return a < 0 && a * a > 2 * b * b;
}

WyPathFinder::Cost WyPathFinder::heuristic(int cell, int goal) const {
    int dx = std::abs(cell % cols_ - goal % cols_);
    int dy = std::abs(cell / cols_ - goal / cols_);
    Cost h;
    h.diagonal = std::min(dx, dy);
    h.straight = std::max(dx, dy) - h.diagonal;
    return h;
}

bool WyPathFinder::heapLess(int a, int b) const {
    if (less(f_[a], f_[b])) return true;
    if (less(f_[b], f_[a])) return false;
    return a < b;
}

void WyPathFinder::heapUp(int pos) {
    int cell = heap_[pos];
    while (pos > 0) {
        int parent = (pos - 1) / 2;
        if (!heapLess(cell, heap_[parent])) break;
        heap_[pos] = heap_[parent];
        heapPos_[heap_[pos]] = pos;
        pos = parent;
    }
    heap_[pos] = cell;
    heapPos_[cell] = pos;
}

void WyPathFinder::heapDown(int pos) {
    int n = static_cast<int>(heap_.size());
    int cell = heap_[pos];
    for (;;) {
        int child = 2 * pos + 1;
        if (child >= n) break;
        if (child + 1 < n && heapLess(heap_[child + 1], heap_[child])) ++child;
        if (!heapLess(heap_[child], cell)) break;
        heap_[pos] = heap_[child];
        heapPos_[heap_[pos]] = pos;
        pos = child;
    }
    heap_[pos] = cell;
    heapPos_[cell] = pos;
}

void WyPathFinder::heapPush(int cell) {
    heap_.push_back(cell);
    heapUp(static_cast<int>(heap_.size()) - 1);
}

int WyPathFinder::heapPop() {
    int top = heap_[0];
    heapPos_[top] = -1;
    int last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) {
        heap_[0] = last;
        heapPos_[last] = 0;
        heapDown(0);
    }
    return top;
}

bool WyPathFinder::findPath(int start, int goal, std::vector<int>& path, int maxExpansions) {
    path.clear();
    lastExpansions_ = 0;
    if (!isReachable(start, goal)) return false;
    if (start == goal) return true;
    int n = cols_ * rows_;
    if (maxExpansions <= 0) maxExpansions = n;

    if (++search_ == 0) {  // the stamp wrapped: forget every old search
        std::fill(stamp_.begin(), stamp_.end(), 0);
        search_ = 1;
    }
    heap_.clear();
    stamp_[start] = search_;
    g_[start] = Cost();
    f_[start] = heuristic(start, goal);
    parent_[start] = -1;
    heapPush(start);

    while (!heap_.empty()) {
        int cur = heapPop();
        if (cur == goal) break;
        if (++lastExpansions_ > maxExpansions) {
            heap_.clear();
            return false;
        }
        for (int k = 0; k < 8; ++k) {
            if (!canStep(cur, kDx[k], kDy[k])) continue;
            int next = cur + kDy[k] * cols_ + kDx[k];
            Cost g = g_[cur];
            if (k < 4) {
                ++g.straight;
            } else {
                ++g.diagonal;
            }
            if (stamp_[next] == search_) {
                if (heapPos_[next] < 0 || !less(g, g_[next])) continue;  // closed, or no better
            } else {
                stamp_[next] = search_;
                heapPos_[next] = -1;
            }
            g_[next] = g;
            Cost h = heuristic(next, goal);
            f_[next] = Cost{g.straight + h.straight, g.diagonal + h.diagonal};
            parent_[next] = cur;
            if (heapPos_[next] >= 0) {
                heapUp(heapPos_[next]);
            } else {
                heapPush(next);
            }
        }
    }
    heap_.clear();
    if (stamp_[goal] != search_) return false;
    for (int c = goal; c != start; c = parent_[c]) path.push_back(c);
    std::reverse(path.begin(), path.end());
    return true;
}
