/*
 * Places rectangles one at a time, without rotation, in a fixed area. The free space is held as a
 * list of maximal rectangles that may overlap, at first just the whole area. Insert picks the
 * tightest one, cuts the used place out of the whole list, then prunes the redundant leftovers.
 */
#include "tools/assets/RectPacker.h"

#include <algorithm>
#include <climits>

namespace assets {

namespace {
bool Intersects(const PixelRect& a, const PixelRect& b) {
    // Strict comparisons: rectangles that only share an edge do not intersect, so placed ones may
    // touch.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
bool Contains(const PixelRect& outer, const PixelRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}
}  // namespace

RectPacker::RectPacker(int width, int height) : _free{{0, 0, width, height}} {}

std::optional<PixelRect> RectPacker::Insert(int w, int h) {
    std::optional<PixelRect> best;
    int bestShort = INT_MAX, bestLong = INT_MAX;
    for (const PixelRect& f : _free) {
        if (f.w < w || f.h < h)
            continue;
        // The smallest leftover on either side wins, and the other side breaks ties. Putting 4 x 6
        // into 10 x 10 leaves 6 and 4, so it scores 4, then 6.
        int shortSide = std::min(f.w - w, f.h - h);
        int longSide = std::max(f.w - w, f.h - h);
        if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
            best = PixelRect{f.x, f.y, w, h};
            bestShort = shortSide;
            bestLong = longSide;
        }
    }
    if (best) {
        SplitFreeRects(*best);
        PruneContainedFreeRects();
    }
    return best;
}

// Free rectangles overlap, so every one that meets the used place must be cut, not just the chosen
// one. Using 4 x 6 at the corner of a 10 x 10 area leaves a 6 x 10 strip on the right and a 10 x 4
// strip below, which share a 6 x 4 corner.
void RectPacker::SplitFreeRects(const PixelRect& used) {
    std::vector<PixelRect> next;
    for (const PixelRect& f : _free) {
        if (!Intersects(f, used)) {
            next.push_back(f);
            continue;
        }
        if (used.x > f.x)
            next.push_back({f.x, f.y, used.x - f.x, f.h});
        if (used.x + used.w < f.x + f.w)
            next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
        if (used.y > f.y)
            next.push_back({f.x, f.y, f.w, used.y - f.y});
        if (used.y + used.h < f.y + f.h)
            next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    _free = std::move(next);
}

// Dropping a contained rectangle loses no space, as its container still offers it, and it keeps
// the list short for later inserts.
void RectPacker::PruneContainedFreeRects() {
    std::vector<PixelRect> kept;
    for (size_t i = 0; i < _free.size(); ++i) {
        bool contained = false;
        for (size_t j = 0; j < _free.size() && !contained; ++j) {
            if (i == j)
                continue;
            bool inside = Contains(_free[j], _free[i]);
            // Of two equal rectangles keep the first only.
            bool equal = inside && Contains(_free[i], _free[j]);
            // Without the index test two equal rectangles would each remove the other and their
            // space would be lost.
            contained = inside && (!equal || j < i);
        }
        if (!contained)
            kept.push_back(_free[i]);
    }
    _free = std::move(kept);
}

}  // namespace assets
