#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/DisplayObject.hpp"

namespace platform {

class Stage;

// A box of device pixels, x0 and y0 included, x1 and y1 not.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    std::int64_t area() const { return empty() ? 0 : std::int64_t(x1 - x0) * (y1 - y0); }
    bool intersects(const PixelBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool contains(const PixelBox& o) const { return o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1; }
    PixelBox united(const PixelBox& o) const;
    PixelBox intersected(const PixelBox& o) const;
    bool operator==(const PixelBox&) const = default;
};

// The paints of one frame as cairo recorded them: every paint onto the frame, with its source
// pixels, transform, clip and alpha, to be painted again by cairo alone. What the same frame
// costs through cairo without the renderer's own work (the benchmarks compare both).
class PaintRecording {
public:
    PaintRecording() = default;
    ~PaintRecording();
    PaintRecording(const PaintRecording&) = delete;
    PaintRecording& operator=(const PaintRecording&) = delete;

    bool empty() const { return surface_ == nullptr; }
    // Off (the default): cairo copies the pixels of every bitmap painted into the recording,
    // and the replay paints from those copies, made just before. On: the replay paints from the
    // bitmaps' own pixels, as the renderer does (they must stay as they are until the replay).
    // Takes effect from the next frame recorded into it.
    void setFromOwnPixels(bool on) { fromOwnPixels_ = on; }
    // Paints them again onto `target` with one cairo call, in their order, over the pixels it
    // holds (as the renderer paints over its last frame); `tookSeconds`, when given, gets how
    // long that call took, and `justBefore`, when given, runs untimed just before it, after
    // everything the replay does to the target first.
    void replay(BitmapData& target, double* tookSeconds = nullptr,
                const std::function<void()>& justBefore = {}) const;

private:
    friend class Renderer;
    void release();
    void* surface_ = nullptr;  // the cairo recording surface
    bool fromOwnPixels_ = false;
    std::vector<void*> sources_;  // with fromOwnPixels_: the cairo surfaces over the bitmaps, kept
};

// Draws a display tree with cairo into an ARGB frame. Each frame it notes, per node, the
// device pixels the node covers and everything that decides its look; only the regions
// where a node appeared, vanished, moved or changed its look (and everything over or
// under them) are drawn again, and a frame in which nothing changed is not drawn at all.
// The result is the frame a whole redraw gives. Objects with filters, colour transforms or
// cacheAsBitmap keep a cached bitmap that is reused while they do not change.
class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the stage at its size times its content scale. Returns false when
    // nothing changed since the last call (the frame is left as it was).
    bool renderStage(const Stage& stage);
    // The last frame (0 x 0 before the first, or for a stage of zero size).
    const BitmapData& frame() const { return *frame_; }
    std::shared_ptr<BitmapData> frameShared() const { return frame_; }
    // Forget the previous frame so that the next call draws everything.
    void invalidate() { redrawAll_ = true; }
    // On (the default): only the changed regions of a frame are drawn again. Off: every frame
    // in which something changed is drawn whole, for checking; the environment variable
    // VEXMOOR_WHOLE_FRAMES=1 turns it off for every renderer of the process.
    void setDirtyRegions(bool on) { dirtyRegions_ = on; }
    bool dirtyRegions() const { return dirtyRegions_; }
    // Whether new renderers draw by regions (false when VEXMOOR_WHOLE_FRAMES is set to 1).
    static bool dirtyRegionsByDefault();
    // On (the default): bitmaps that turn in steps are painted from their pictures turned once
    // (Bitmap::turnsInSteps). Off: they are turned every frame at the nearest pixel, as they
    // were, for comparison.
    void setSteppedTurns(bool on) { steppedTurns_ = on; }
    // On (the default): the drawing takes what the frame's walk noted of each node (its
    // device matrix and alpha, whether it is one picture) instead of working it out again,
    // skips a subtree that misses every region before looking at its children, and tells
    // nodes apart by their kind. Off: as it did before, for comparison (the same pixels).
    void setNotedWalk(bool on) { notedWalk_ = on; }
    // On (the default): a frame first asks memory for everything the last frame's walk read,
    // all at once, before walking. Off: the walk reads it as it goes, as it did, for comparison.
    void setReadAhead(bool on) { readAhead_ = on; }
    // On (the default): whether a container's children changed their order is told through
    // sorted lists whose room is kept from frame to frame. Off: through sets made anew each
    // time, as it was, for comparison.
    void setKeptOrderRoom(bool on) { keptOrderRoom_ = on; }
    // On (the default): the noted walk also lists the nodes it noted in drawing order, each with
    // its box and where its subtree ends, and every region is drawn from that list, passing over
    // what misses it there without reading the nodes. Off: each region walks the tree, as it
    // did, for comparison (the same pixels).
    void setDrawList(bool on) { drawList_ = on; }
    // The turned pictures that every renderer shares: how many are kept and their bytes (at
    // most a fixed bound), and how many were made and painted again since the last release.
    struct TurnedPictureStats {
        std::size_t kept = 0, bytes = 0;
        std::uint64_t made = 0, reused = 0;
    };
    static TurnedPictureStats turnedPictureStats();
    static void releaseTurnedPictures();
    static constexpr std::size_t kTurnedPictureBudgetBytes = std::size_t(4) << 20;

    std::uint64_t framesDrawn() const { return framesDrawn_; }
    std::uint64_t framesSkipped() const { return framesSkipped_; }
    // The device boxes the last drawn frame drew again (the whole frame when it was drawn whole).
    const std::vector<PixelBox>& lastRedrawn() const { return redrawn_; }
    bool lastFrameWhole() const { return lastWhole_; }
    // The next frame drawn is also recorded into `into`, paint for paint.
    void recordNextFrame(PaintRecording* into) { record_ = into; }

    // Draws `source` and its children (ignoring its own transform) into
    // `target` through `matrix`.
    static void drawInto(BitmapData& target, const DisplayObject& source, const Matrix& matrix,
                         const ColorTransform* ct, bool smoothing);

    // What the renderer noted of one node in the last frame.
    struct NodeRecord {
        PixelBox box;
        std::uint64_t look = 0;
        std::uint64_t pass = 0;
        std::vector<std::uint64_t> order;  // a container's children, by serial
    };
    // The records of the last frame by key (a node's serial, twice, and once more plus one for
    // its children's order): open addressing in one block, so that finding a node's record is
    // one multiplication and mostly one cache line, where a node-based map took two divisions
    // and a pointer to follow.
    class RecordTable {
    public:
        // The record of `key`, and whether it is new (then as a record made empty).
        std::pair<NodeRecord*, bool> tryEmplace(std::uint64_t key);
        std::size_t size() const { return size_; }
        void clear();
        // Calls `gone(record)` for every record not noted in `pass` and forgets it.
        template <typename Gone>
        void sweep(std::uint64_t pass, Gone&& gone) {
            for (Slot& s : slots_)
                if (s.key < kGone && s.record.pass != pass) {
                    gone(s.record);
                    s.key = kGone, s.record = {};
                    --size_, ++gone_;
                }
        }

    private:
        static constexpr std::uint64_t kEmpty = ~std::uint64_t(0), kGone = kEmpty - 1;
        struct alignas(64) Slot {
            std::uint64_t key = kEmpty;
            NodeRecord record;
        };
        void rehash(std::size_t capacity);
        std::vector<Slot> slots_;
        std::size_t size_ = 0, gone_ = 0;
        int shift_ = 64;
    };
    // Where the walk read: an address and the cache lines from it.
    struct TrailMark {
        const void* at;
        int lines;
    };
    // A node the walk noted, in drawing order: its box (with its subtree's), and the index
    // past the last node of its subtree in the list.
    struct DrawItem {
        const DisplayObject* node;
        PixelBox box;
        std::uint32_t end;
    };

private:
    std::shared_ptr<BitmapData> frame_;
    std::uint64_t lastSignature_ = 0;
    std::uint64_t framesDrawn_ = 0, framesSkipped_ = 0;
    bool redrawAll_ = true;
    bool dirtyRegions_ = true;
    bool steppedTurns_ = true;
    bool notedWalk_ = true;
    bool readAhead_ = true;
    bool keptOrderRoom_ = true;
    bool drawList_ = true;
    bool lastWhole_ = false;
    RecordTable records_;
    std::vector<PixelBox> redrawn_;
    std::vector<TrailMark> trail_;  // of the last walk
    PaintRecording* record_ = nullptr;
    // Room the walk of a frame needs, kept for the next one.
    struct Scratch {
        std::vector<PixelBox> boxes, opaque, whole;
        std::vector<std::uint8_t> cells;
        std::vector<std::uint64_t> serialsNow, serialsThen;  // sorted, for telling a reordering
        std::vector<DrawItem> drawList;
    } scratch_;
};

// Renders `root` (at its own position, scale and rotation) onto a new opaque
// image of the given size filled with `background` (0xRRGGBB). For tests and tools.
std::shared_ptr<BitmapData> renderToImage(const DisplayObject& root, int width, int height,
                                          std::uint32_t background = 0x000000);

}  // namespace platform
