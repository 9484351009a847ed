#pragma once

#include <array>
#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RDrawClip.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/display/DisplayObject.hpp"
#include "platform/display/Events.hpp"
#include "vx/VX_Tileset.hpp"
#include "vx/gridObjects/VX_GridObject.hpp"
#include "vx/gridObjects/VX_Space.hpp"

class VX_StartZone;
class VX_WallBlock;

// The battle board: 13 x 11 squares, the piece table of what stands on each,
// the 8 x 3 start-zone markers, the display layers, the lit/dark overlay and the
// pre-rendered background. Reads map layouts, answers sight and range, routes clicks.
class VX_Grid : public RDrawClip {
public:
    static constexpr int gridWidth = 13;
    static constexpr int gridHeight = 11;
    static constexpr int NUM_START_POSITIONS = 8;
    static constexpr int SLOTS_PER_POSITION = 3;
    static constexpr int NUM_CELLS = gridWidth * gridHeight;
    // Off: a board works out the sight of its layout of walls itself, as if no board of this
    // thread had had that layout before (the benchmarks compare the two).
    static inline bool shareSightAcrossBoards = true;
    // Squares of a corridor through every other row, end to end: an unlimited range.
    static constexpr int longestDistance = (gridWidth + 1) * (gridHeight / 2) + gridWidth * (gridHeight % 2);
    static constexpr std::uint32_t DARK_SPACE_COLOR = 0x80000000;
    // A lit square gets a light wash, not a clear hole: beside dimmed squares of the darkest
    // tilesets a clear one hardly shows.
    static constexpr std::uint32_t LIT_SPACE_COLOR = 0x30FFFFFF;
    static constexpr int DEFAULT_MIN_SPACE_SIZE = 64;
    static constexpr int DEFAULT_SCREEN_WIDTH = 800;
    static constexpr int DEFAULT_SCREEN_HEIGHT = 480;
    // The square the figures face when they turn toward the board.
    static constexpr int CENTER_X = 6;
    static constexpr int CENTER_Y = 5;

    // The layer names, bottom to top.
    static const std::array<const char*, 7> LAYER_NAMES;

    using SpaceCallback = std::function<void(VX_Space&)>;

    VX_Grid();
    ~VX_Grid() override;

    // Releases everything the board holds; safe to call twice.
    void destruct() override;

    // Queries. Off the board both give null.
    VX_Space* getSpace(int x, int y) const { return isOnBoard(x, y) ? spacesGrid_[x][y].get() : nullptr; }
    std::shared_ptr<VX_GridObject> getGamePiece(int x, int y) const;
    // The piece table's own cell (empty off the board), for lookups that copy only what they keep.
    const std::shared_ptr<VX_GridObject>& gamePieceAt(int x, int y) const {
        return isOnBoard(x, y) ? gameGrid_[x][y] : noPiece_;
    }
    static bool isSameCoord(const VX_GridObject& a, const VX_GridObject& b);
    static bool isOnBoard(int x, int y) { return x >= 0 && x < gridWidth && y >= 0 && y < gridHeight; }
    // A square's place in a table of NUM_CELLS (column by column), for a square on the board;
    // cellOf: the same, or -1 off the board.
    static std::size_t cellIndex(int x, int y) { return static_cast<std::size_t>(x * gridHeight + y); }
    static int cellOf(int x, int y) { return isOnBoard(x, y) ? static_cast<int>(cellIndex(x, y)) : -1; }

    const std::shared_ptr<platform::DisplayObject>& selectionIndicator() const { return selectionIndicator_; }
    const std::shared_ptr<platform::DisplayObject>& unitSelectionIndicator() const { return unitSelectionIndicator_; }
    const std::shared_ptr<platform::DisplayObject>& losMarker() const { return losMarker_; }

    // Sizing settings and results.
    int minSpaceSize() const { return minSpaceSize_; }
    const std::string& alignment() const { return alignment_; }
    int availWidth() const { return availWidth_; }
    int availHeight() const { return availHeight_; }
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // The largest whole square size that fits the available area (at least 1).
    int largestSpaceSize() const;
    double gridScale() const { return gridScale_; }
    int xOffSet = 0;

    bool isBitmapDrawn() const { return isBitmapDrawn_; }
    const std::string& currentTileset() const { return currentTileset_; }
    bool isDeconstructing() const { return isDeconstructing_; }
    bool losMode() const { return losMode_; }
    const std::array<std::array<std::shared_ptr<VX_StartZone>, SLOTS_PER_POSITION>, NUM_START_POSITIONS>&
    startZones() const {
        return startZones_;
    }

    // The figure walking along a path now and the unit it shows; set by the move action.
    void setUnitModelMoving(const std::shared_ptr<platform::DisplayObject>& figure,
                            const std::shared_ptr<VX_GridObject>& unit);
    std::shared_ptr<platform::DisplayObject> unitModelMoving() const { return unitModelMoving_.lock(); }

    // Layers by name; null for an unknown name.
    platform::DisplayObjectContainer* getLayer(const std::string& layerName) const;
    platform::DisplayObjectContainer* wallsLayer() const { return getLayer("wallsLayer"); }
    platform::DisplayObjectContainer* unitsLayer() const { return getLayer("unitsLayer"); }
    // The square overlay (shown while targeting or a tool is on) and the background.
    const std::shared_ptr<platform::Bitmap>& spacesLayer() const { return spacesLayer_; }
    const std::shared_ptr<platform::Bitmap>& tilesetGridBM() const { return tilesetGridBM_; }
    VX_Tileset& tileset() { return *tileset_; }

    // Map.
    void loadMap(const std::string& tilesetArt, const std::string& layout);
    // Whether the last layout read was well formed, and what was wrong when not.
    bool isLayoutValid() const { return layoutProblem_.empty(); }
    const std::string& layoutProblem() const { return layoutProblem_; }
    void changeTileset(const std::string& tilesetArt);
    void clearGrid();
    void removeStartZoneMarkers(int firstPositionIndex = 0);
    void drawTilesetBG();

    // Sizing.
    void configureGrid(int minSpaceSize, const std::string& alignment, int availWidth, int availHeight,
                       int screenWidth, int screenHeight);

    // Pieces and placement (layer units of 64 per square).
    void changeGridPosition(const std::shared_ptr<VX_GridObject>& piece, int x, int y);
    void removeFromGrid(const std::shared_ptr<VX_GridObject>& piece);
    static void setPositionOnSpace(platform::DisplayObject& object, const VX_GridObject& piece);
    void placeTargetOnSpace(platform::DisplayObject& object, const VX_GridObject& piece,
                            const std::string& layerName);
    void centerToSpace(platform::DisplayObject& object, const VX_GridObject& piece,
                       const std::string& layerName = "animationsLayer");

    // Marks and tools.
    void markSpace(bool lit, int x, int y);
    void darken();
    void toggleSpaceLayer(bool show);
    bool isSpaceLayerShown() const { return spacesLayer_->parent() == this; }
    virtual void disableTools();
    virtual void disableSpace(VX_Space& space);
    void enableLOSTool();

    // Sight and range.
    // While a scope lives on this thread no wall rises or falls (the computer player opens
    // one while it only weighs the board): sight reads a board's walls once, not at every
    // search.
    class StillWalls {
    public:
        StillWalls();
        ~StillWalls();
        StillWalls(const StillWalls&) = delete;
        StillWalls& operator=(const StillWalls&) = delete;
    };
    // Off: every sight search reads the walls again (the benchmarks compare the two).
    static inline bool readWallsOncePerScope = true;
    void losTargeting(const VX_GridObject& origin, const std::string& mode, const SpaceCallback& check) const;
    // The squares seen along a line from the square, in losTargeting's order, kept with
    // the sight they were read from.
    const std::vector<VX_Space*>& seenSquaresFrom(int ox, int oy) const;
    // The same squares as cell bits (x * gridHeight + y); none off the board.
    const std::bitset<NUM_CELLS>& seenCellsFrom(int ox, int oy) const;
    // The cells with a piece on them (x * gridHeight + y).
    std::bitset<NUM_CELLS> occupiedCells() const;
    // losTargeting's walk with the visit inlined ("visiblePath" is straightOnly): the
    // squares seen from the origin, column by column.
    template <class Visit>
    void forEachSeen(const VX_GridObject& origin, bool straightOnly, Visit&& visit) const {
        const int ox = origin.gX();
        const int oy = origin.gY();
        if (!isOnBoard(ox, oy)) return;
        const std::bitset<NUM_CELLS>& seen = lineSightFrom(ox, oy);
        for (int x = 0; x < gridWidth; ++x) {
            for (int y = 0; y < gridHeight; ++y) {
                if (!seen[static_cast<std::size_t>(x * gridHeight + y)]) continue;
                if (straightOnly && x != ox && y != oy && (x - ox != y - oy) && (x - ox != oy - y)) continue;
                visit(*spacesGrid_[x][y]);
            }
        }
    }
    // Whether the square (tx, ty) is seen from (ox, oy) in the mode.
    bool isVisible(int ox, int oy, int tx, int ty, const std::string& mode) const;
    void pathTargeting(const VX_GridObject& origin, int steps, const SpaceCallback& check, bool diagonals,
                       bool passUnits);
    // pathTargeting's walk for a search whose paths nobody reads: the same squares visited
    // in the same order, while no square's path or reach is written and the board keeps the
    // paths of its last pathTargeting. Paths are read only right after a pathTargeting of
    // the reader's own (the move measures its path, the cautious advance its distances).
    template <class Visit>
    void forEachReached(const VX_GridObject& origin, int steps, bool diagonals, bool passUnits,
                        Visit&& visit) const;
    // A square of this board was marked reached (see VX_Space::enableMovement).
    void noteReached(VX_Space& square);

    // A click at (px, py) in the board's own coordinates.
    void handleClick(double px, double py);

    // Rotation in degrees that turns art drawn facing down toward the target.
    static double determineFacingDirection(const VX_GridObject& target, const VX_GridObject& viewer);

    // A change marks the board and asks the draw cycle to draw: at once when a map
    // is loaded and the board stands on a stage of non-zero size; otherwise the
    // redraw waits (for the map, or until the board is added to a stage).
    void invalidate();
    // How many times the background has been rendered.
    int renderCount() const { return renderCount_; }
    // Whether the overlay's stamps exist (after the first render).
    bool hasSpaceStamps() const { return litSpaceBD_ != nullptr; }

protected:
    void handleDraw() override;
    void convertToBitmap() override;

private:
    // The walk of a range search from `start`, frontier by frontier, neighbours before
    // diagonals, a diagonal passed over where walls squeeze it: `tryReach(square, from)` says
    // whether the square became reached, and a reached square joins the next frontier.
    template <class TryReach>
    static void walkRange(VX_Space& start, int steps, bool diagonals, TryReach&& tryReach);

    void buildStartZones();
    void buildLayers();
    void readLayout(const std::string& layout);
    void stampSpace(int x, int y);
    void rebuildOverlay(int width, int height);
    struct BackgroundKey {
        std::string tileset;
        int spaceSize = 0;
        int width = 0;
        int height = 0;
        int xOffset = 0;
        double scale = 0;
        bool operator==(const BackgroundKey& o) const;
    };
    // Draws the tiles and grid lines for the key into the kept base, and the overlay anew.
    void drawBackgroundBase(const BackgroundKey& key);
    std::shared_ptr<platform::BitmapData> drawWholeBackground();
    // Lays the walls in the scratch over the base, which it hands over.
    std::shared_ptr<platform::BitmapData> layWalls(platform::DisplayObjectContainer& scratch);
    void useLOSTool(int x, int y);
    // The line walk of sight, without the mode's own condition.
    bool isLineClear(int ox, int oy, int tx, int ty) const;
    // The squares seen along a line from (ox, oy), as cell bits (x * gridHeight + y).
    const std::bitset<NUM_CELLS>& lineSightFrom(int ox, int oy) const;

    std::array<std::array<std::shared_ptr<VX_Space>, gridHeight>, gridWidth> spacesGrid_;
    std::array<std::array<std::shared_ptr<VX_GridObject>, gridHeight>, gridWidth> gameGrid_;
    std::array<std::array<std::shared_ptr<VX_StartZone>, SLOTS_PER_POSITION>, NUM_START_POSITIONS> startZones_;

    // Each layer and the container its content goes into (they differ for the walls art).
    struct Layer {
        std::string name;
        std::shared_ptr<platform::DisplayObjectContainer> display;
        std::shared_ptr<platform::DisplayObjectContainer> content;
    };
    std::vector<Layer> layers_;

    std::shared_ptr<platform::Bitmap> spacesLayer_;
    std::shared_ptr<platform::BitmapData> litSpaceBD_;
    std::shared_ptr<platform::BitmapData> darkSpaceBD_;
    std::shared_ptr<platform::Bitmap> tilesetGridBM_;
    std::shared_ptr<VX_Tileset> tileset_;
    std::shared_ptr<platform::DisplayObject> losMarker_;
    std::shared_ptr<platform::DisplayObject> selectionIndicator_;
    std::shared_ptr<platform::DisplayObject> unitSelectionIndicator_;
    platform::EventListenerId clickListener_ = 0;
    std::weak_ptr<platform::DisplayObject> unitModelMoving_;
    std::weak_ptr<VX_GridObject> unitMoving_;

    int minSpaceSize_ = DEFAULT_MIN_SPACE_SIZE;
    std::string alignment_ = "left";
    int availWidth_ = DEFAULT_SCREEN_WIDTH;
    int availHeight_ = DEFAULT_SCREEN_HEIGHT;
    int screenWidth_ = DEFAULT_SCREEN_WIDTH;
    int screenHeight_ = DEFAULT_SCREEN_HEIGHT;
    double gridScale_ = 1;
    int backgroundSpaceSize_ = VX_Space::spaceSize;
    std::string currentTileset_;
    std::string layoutProblem_;
    bool isBitmapDrawn_ = false;
    bool isDeconstructing_ = false;
    bool losMode_ = false;
    bool released_ = false;
    int renderCount_ = 0;

    // Sight depends only on the walls, and the computer player asks it of every square
    // from every square it weighs: each origin's seen squares are worked out once and
    // kept while the walls stay as they were when they were worked out.
    struct SightRows {
        std::bitset<NUM_CELLS> walls;
        std::bitset<NUM_CELLS> known;
        std::array<std::bitset<NUM_CELLS>, NUM_CELLS> seen;
    };
    mutable SightRows sight_;
    // seenSquaresFrom's lists, by origin cell, while their sight row stays.
    mutable std::array<std::vector<VX_Space*>, NUM_CELLS> seenLists_;
    mutable std::bitset<NUM_CELLS> seenListKnown_;
    // The still-walls scope in which sight_.walls was last read (0: none).
    mutable unsigned wallsReadIn_ = 0;
    static inline const std::shared_ptr<VX_GridObject> noPiece_;
    // The tiles and grid lines as last drawn, with what they were drawn for.
    struct Background {
        BackgroundKey key;
        std::shared_ptr<platform::BitmapData> base;
        platform::Rectangle bounds;
        int tilesWidth = 0;
        int tilesHeight = 0;
    };
    Background background_;
    // The squares marked reached since the last range search began.
    std::vector<VX_Space*> reachedSquares_;
};

template <class Visit>
void VX_Grid::forEachReached(const VX_GridObject& origin, int steps, bool diagonals, bool passUnits,
                             Visit&& visit) const {
    VX_Space* start = getSpace(origin.gX(), origin.gY());
    if (!start) return;
    // A square's neighbours are squares of the board that built it, this one: each is
    // told apart by its cell, as pathTargeting tells them apart by their reach.
    std::bitset<NUM_CELLS> reached;
    walkRange(*start, steps, diagonals, [&](VX_Space& s, const VX_Space&) {
        const auto cell = static_cast<std::size_t>(s.gX() * gridHeight + s.gY());
        if (reached[cell]) return false;
        if (!passUnits && gameGrid_[s.gX()][s.gY()]) return false;
        reached.set(cell);
        visit(s);
        return true;
    });
}

template <class TryReach>
void VX_Grid::walkRange(VX_Space& start, int steps, bool diagonals, TryReach&& tryReach) {
    auto isWall = [](const VX_Space* s) { return s && s->isWallBlock; };
    // Each square enters a frontier once at most, the origin once more.
    std::array<VX_Space*, NUM_CELLS + 1> first;
    std::array<VX_Space*, NUM_CELLS + 1> second;
    VX_Space** frontier = first.data();
    VX_Space** next = second.data();
    std::size_t frontierSize = 1;
    frontier[0] = &start;
    for (int step = 0; step < steps; ++step) {
        std::size_t nextSize = 0;
        for (std::size_t i = 0; i < frontierSize; ++i) {
            VX_Space* f = frontier[i];
            if (f->isWallBlock) continue;
            VX_Space* top = f->topAdjacentSpace();
            VX_Space* left = f->leftAdjacentSpace();
            VX_Space* bottom = f->bottomAdjacentSpace();
            VX_Space* right = f->rightAdjacentSpace();
            for (VX_Space* s : {top, left, bottom, right})
                if (s && !s->isWallBlock && tryReach(*s, *f)) next[nextSize++] = s;
            if (!diagonals) continue;
            const std::array<std::array<VX_Space*, 3>, 4> diagonalsInOrder = {
                {{f->upperLeftDiagonalSpace(), top, left},
                 {f->upperRightDiagonalSpace(), top, right},
                 {f->lowerLeftDiagonalSpace(), bottom, left},
                 {f->lowerRightDiagonalSpace(), bottom, right}}};
            for (const auto& [square, sideA, sideB] : diagonalsInOrder) {
                if (!square || square->isWallBlock) continue;
                if (isWall(sideA) && isWall(sideB)) continue;  // squeezed between two walls
                if (tryReach(*square, *f)) next[nextSize++] = square;
            }
        }
        // Only the first expansion can reach the lone origin from itself.
        if (frontierSize == 1) tryReach(*frontier[0], *frontier[0]);
        std::swap(frontier, next);
        frontierSize = nextSize;
    }
}
