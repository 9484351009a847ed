/*
 * Runs a board of 13 x 11 squares: reads a map from text into a table of pieces, answers sight and
 * range searches, routes clicks and renders the background. Two tables share the same coordinates:
 * gameGrid_ says what stands on a square, while spacesGrid_ holds the square objects with their
 * wall flag, mark and path. Changes to map, tileset or sizes end in invalidate; handleDraw then
 * works out scale and offset, and convertToBitmap builds the picture from them. Sight is cached
 * per origin and compared with the walls before use, whereas a range search writes its paths into
 * the squares and has to undo the previous one first. After destruct the released_ flag turns the
 * map, tool, click and draw entry points into no-ops.
 */
#include "vx/VX_Grid.hpp"

#include <array>
#include <bitset>
#include <cmath>
#include <memory>
#include <numbers>

#include "foundation/RM.hpp"
#include "platform/core/Trace.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/display/Stage.hpp"
#include "vx/VX_BoardArt.hpp"
#include "vx/VX_LayoutCache.hpp"
#include "vx/gridObjects/VX_Space.hpp"
#include "vx/gridObjects/VX_StartZone.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"

// The first two places matter beyond stacking: background drawing takes layers_[0] as the grid
// lines and layers_[1] as the walls by index, so a reordering here must be followed there.
const std::array<const char*, 7> VX_Grid::LAYER_NAMES = {"gridLines",       "wallsLayer",     "markersLayer",
                                                         "unitsLayer",      "animationsLayer", "indicatorLayer",
                                                         "tutorialLayer"};

namespace {

// Indexed by the slot digit of a layout pair: 0, 1 and 2 pick these in order, for each of the
// eight positions.
const char* const kStartZoneArt[VX_Grid::SLOTS_PER_POSITION] = {"VX_Guard1Start", "VX_MageStart",
                                                                "VX_Guard2Start"};

std::shared_ptr<platform::DisplayObjectContainer> makeContainer(const std::string& containerName) {
    auto container = std::make_shared<platform::DisplayObjectContainer>();
    container->name = containerName;
    return container;
}

// The named art as a container, wrapped in one when the art is a single shape or bitmap.
std::shared_ptr<platform::DisplayObjectContainer> artContainer(const std::string& artName) {
    auto art = VX_BoardArt::create(artName);
    if (auto container = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(art)) return container;
    auto wrapper = makeContainer(artName);
    if (art) wrapper->addChild(art);
    return wrapper;
}

std::shared_ptr<platform::DisplayObject> noPointerArt(const std::string& artName) {
    auto art = VX_BoardArt::create(artName);
    art->mouseEnabled = false;
    art->mouseChildren = false;
    return art;
}

}  // namespace

VX_Grid::VX_Grid() {
    name = "VX_Grid";
    tileset_ = std::make_shared<VX_Tileset>();
    losMarker_ = noPointerArt("VX_LOSMarker");
    selectionIndicator_ = noPointerArt("VX_SelectionIndicator");
    unitSelectionIndicator_ = noPointerArt("VX_UnitSelectionIndicator");
    // The board takes pointer input only as a whole.
    mouseChildren = false;
    // Since the children take no pointer input, the board itself is the target and the local
    // coordinates are its own, as handleClick expects. The event is stopped even when it turns out
    // not to be a mouse event.
    clickListener_ = addEventListener(platform::EventType::Click, [this](platform::Event& event) {
        event.stopPropagation();
        if (auto* mouse = dynamic_cast<platform::MouseEvent*>(&event)) handleClick(mouse->localX, mouse->localY);
    });
    buildStartZones();
    buildLayers();
    // The overlay is created without pixels and without a parent; toggleSpaceLayer attaches it and
    // rebuildOverlay gives it a bitmap.
    spacesLayer_ = std::make_shared<platform::Bitmap>();
    spacesLayer_->name = "spacesLayer";
    spacesLayer_->mouseEnabled = false;
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) spacesGrid_[x][y] = std::make_shared<VX_Space>(this, x, y);
    setSize(gridWidth, gridHeight);
    setZDraw(true);
}

VX_Grid::~VX_Grid() { destruct(); }

// Builds the 24 markers once; readLayout later moves these same objects onto the board instead of
// making new ones.
void VX_Grid::buildStartZones() {
    for (int p = 1; p <= NUM_START_POSITIONS; ++p) {
        for (int slot = 0; slot < SLOTS_PER_POSITION; ++slot) {
            auto marker = std::make_shared<VX_StartZone>(kStartZoneArt[slot]);
            marker->setZoneNumber(std::to_string(p));
            // The occupied code joins position and slot in the digits a layout uses: position 3,
            // slot 2 gives 32. Positions count from 1 here but from 0 in startZones_.
            marker->setOccupied(10 * p + slot);
            startZones_[p - 1][slot] = marker;
        }
    }
}

void VX_Grid::buildLayers() {
    for (const char* layerName : LAYER_NAMES) {
        Layer layer;
        layer.name = layerName;
        if (layer.name == "gridLines") {
            layer.display = artContainer("VX_GridLines");
            layer.content = layer.display;
        } else if (layer.name == "wallsLayer") {
            layer.display = artContainer("VX_WallsLayer");
            // The walls art nests its content in a part of its own, so wall pieces are added to
            // that inner container while scaling and drawing use the outer one.
            layer.content = VX_BoardArt::part(*layer.display, "wallsLayer");
        } else {
            layer.display = makeContainer(layerName);
            layer.content = layer.display;
        }
        layer.display->mouseEnabled = false;
        layer.display->mouseChildren = false;
        addChild(layer.display);
        layers_.push_back(std::move(layer));
    }
}

void VX_Grid::destruct() {
    // The destructor calls this too, so a board already released by hand must pass through here
    // without touching its emptied members.
    if (released_) return;
    released_ = true;
    isDeconstructing_ = true;
    removeEventListener(clickListener_);
    for (auto& position : startZones_)
        for (auto& marker : position) RM::destruct(marker);
    for (int x = 0; x < gridWidth; ++x) {
        for (int y = 0; y < gridHeight; ++y) {
            // The cell is cleared first so that walls released later never redraw a released one.
            std::shared_ptr<VX_GridObject> piece = std::move(gameGrid_[x][y]);
            gameGrid_[x][y].reset();
            RM::destruct(piece);
        }
    }
    // These are raw pointers into spacesGrid_, so they are dropped before the squares go.
    reachedSquares_.clear();
    for (auto& column : spacesGrid_)
        for (auto& space : column) RM::destruct(space);
    RM::destruct(tileset_);
    RM::destruct(tilesetGridBM_);
    background_ = {};
    RM::destruct(litSpaceBD_);
    RM::destruct(darkSpaceBD_);
    RM::destruct(losMarker_);
    RM::destruct(selectionIndicator_);
    RM::destruct(unitSelectionIndicator_);
    for (Layer& layer : layers_) {
        RM::destruct(layer.content);
        RM::destruct(layer.display);
    }
    layers_.clear();
    RM::destruct(spacesLayer_);
    unitModelMoving_.reset();
    unitMoving_.reset();
    // The base class is released last, once nothing the board owns still hangs on it.
    RDrawClip::destruct();
}

std::shared_ptr<VX_GridObject> VX_Grid::getGamePiece(int x, int y) const {
    if (!isOnBoard(x, y)) return nullptr;
    return gameGrid_[x][y];
}

// Records what the next pathTargeting has to put back, which spares it a sweep over all 143
// squares. The pointer is not owning, so the square must belong to this board.
void VX_Grid::noteReached(VX_Space& square) {
    reachedSquares_.push_back(&square);
}

bool VX_Grid::isSameCoord(const VX_GridObject& a, const VX_GridObject& b) {
    return a.gX() == b.gX() && a.gY() == b.gY();
}

void VX_Grid::setUnitModelMoving(const std::shared_ptr<platform::DisplayObject>& figure,
                                 const std::shared_ptr<VX_GridObject>& unit) {
    // Both are kept as weak pointers: when the figure or the unit goes away, handleClick finds a
    // null lock and ignores it, with no need to reset them here.
    unitModelMoving_ = figure;
    unitMoving_ = unit;
}

platform::DisplayObjectContainer* VX_Grid::getLayer(const std::string& layerName) const {
    for (const Layer& layer : layers_)
        if (layer.name == layerName) return layer.content.get();
    return nullptr;
}

// ---- Map ----

void VX_Grid::loadMap(const std::string& tilesetArt, const std::string& layout) {
    if (released_) return;
    currentTileset_ = tilesetArt;
    // A new map draws its background anew, with the art as it is registered now.
    background_ = {};
    // The board is emptied before reading because an 'O' cell writes nothing: a piece of the
    // previous map would otherwise stay standing there.
    clearGrid();
    readLayout(layout);
    invalidate();
}

// Reads row by row, left to right. A cell is 'X' for a wall, 'O' for empty, or two characters for
// a start zone, so "O12X" means an empty (0, 0), position 1 slot 2 at (1, 0) and a wall at (2, 0).
// Damage does not stop the reading: the bad cell is left empty and the first problem found is
// kept.
void VX_Grid::readLayout(const std::string& layout) {
    layoutProblem_.clear();
    auto problem = [this](const std::string& what) {
        if (layoutProblem_.empty()) layoutProblem_ = what;
    };
    size_t pos = 0;
    std::array<bool, NUM_START_POSITIONS * SLOTS_PER_POSITION> placed{};
    for (int y = 0; y < gridHeight; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
            if (pos >= layout.size()) {
                problem("layout ends after " + std::to_string(y * gridWidth + x) + " cells");
                ++pos;
                continue;
            }
            const char c = layout[pos];
            if (c >= '1' && c <= '8') {
                // A zero character stands for a digit at the very end of the text, where there is
                // no partner to read or to skip.
                const char slotChar = pos + 1 < layout.size() ? layout[pos + 1] : '\0';
                if (slotChar >= '0' && slotChar <= '2') {
                    const int position = c - '0';
                    const int slot = slotChar - '0';
                    auto& marker = startZones_[position - 1][slot];
                    // The flag index is 3 per position plus the slot, so position 2 slot 1 is flag
                    // 4. A repeated zone is reported, yet the marker still moves, and the later
                    // cell wins because changeGridPosition clears the earlier one.
                    if (placed[(position - 1) * SLOTS_PER_POSITION + slot])
                        problem(std::string("start zone ") + c + slotChar + " appears twice");
                    placed[(position - 1) * SLOTS_PER_POSITION + slot] = true;
                    changeGridPosition(marker, x, y);
                    // The marker is both the thing shown and the piece giving the coordinates, so
                    // this has to follow changeGridPosition, which sets them.
                    placeTargetOnSpace(*marker, *marker, "markersLayer");
                } else {
                    // A start-position digit without a slot digit: an empty cell of the pair.
                    problem(std::string("start zone without a slot digit at character ") + std::to_string(pos));
                }
                // A damaged pair still uses up both characters for one cell: in "1X" the 'X' is
                // skipped with the digit and builds no wall. This keeps the following cells
                // aligned when just the slot digit is wrong.
                pos += slotChar != '\0' ? 2 : 1;
            } else if (c == 'X') {
                VX_WallBlock::create(this, x, y, false);
                ++pos;
            } else {
                if (c != 'O') problem(std::string("unknown character at ") + std::to_string(pos));
                ++pos;
            }
        }
    }
    if (pos < layout.size()) problem("characters after the last cell");
    if (!layoutProblem_.empty()) platform::trace("VX_Grid: damaged map layout: " + layoutProblem_);
}

void VX_Grid::changeTileset(const std::string& tilesetArt) {
    if (released_) return;
    // Unlike loadMap, asking for the current tileset again does nothing here, so the kept
    // background survives.
    if (tilesetArt == currentTileset_) return;
    currentTileset_ = tilesetArt;
    // Walls are re-skinned in place and keep their squares. The skin name is the tileset name with
    // "WallBlock" appended. The background follows by itself, as its key contains the tileset
    // name.
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y)
            if (auto wall = std::dynamic_pointer_cast<VX_WallBlock>(gameGrid_[x][y]))
                wall->changeWallSkin(tilesetArt + "WallBlock");
    invalidate();
}

void VX_Grid::clearGrid() {
    // The piece is copied out of its cell on purpose: removeFromGrid takes a reference and resets
    // that cell, so handing it the cell itself would empty the pointer in mid-use.
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y)
            if (auto piece = gameGrid_[x][y]) removeFromGrid(piece);
}

void VX_Grid::removeStartZoneMarkers(int firstPositionIndex) {
    // The index counts from 0, so 2 removes positions 3 to 8. A negative index counts as 0, and 8
    // or more removes nothing.
    for (int p = std::max(0, firstPositionIndex); p < NUM_START_POSITIONS; ++p) {
        for (auto& marker : startZones_[p]) {
            // The cell is compared with the marker itself because another piece may have been put
            // over it since; that piece must stay.
            if (marker->gX() > -1 && marker->gY() > -1 && isOnBoard(marker->gX(), marker->gY()) &&
                gameGrid_[marker->gX()][marker->gY()] == marker)
                gameGrid_[marker->gX()][marker->gY()].reset();
            marker->destruct();
        }
    }
}

void VX_Grid::drawTilesetBG() {
    // From now on convertToBitmap paints the walls into the background picture; until then they
    // stay a live layer above it. Nothing here sets the flag back.
    isBitmapDrawn_ = true;
    invalidate();
}

// ---- Pieces and placement ----

void VX_Grid::changeGridPosition(const std::shared_ptr<VX_GridObject>& piece, int x, int y) {
    if (!piece) return;
    // A refused move leaves the piece and its old cell as they were.
    if (!isOnBoard(x, y)) {
        platform::trace("VX_Grid: a piece was sent off the board (" + std::to_string(x) + ", " +
                        std::to_string(y) + ")");
        return;
    }
    // The piece argument must not be a reference to a table cell, such as gamePieceAt returns: the
    // old cell is reset before the piece is used again. Callers pass a pointer of their own.
    const int oldX = piece->gX();
    const int oldY = piece->gY();
    // A piece that was covered by another keeps its coordinates although the cell is no longer its
    // own. Comparing the cell with the piece stops its next move from erasing the newcomer.
    if (oldX != -1 && oldY != -1 && isOnBoard(oldX, oldY) && gameGrid_[oldX][oldY] == piece)
        gameGrid_[oldX][oldY].reset();
    piece->setCoordinates(x, y);
    // Whatever stood here is replaced without being told: it keeps its coordinates and is not
    // destructed.
    gameGrid_[x][y] = piece;
}

void VX_Grid::removeFromGrid(const std::shared_ptr<VX_GridObject>& piece) {
    if (!piece) return;
    const int x = piece->gX();
    const int y = piece->gY();
    // Only this piece's own cell is cleared: a piece that was moved onto it stays.
    if (isOnBoard(x, y) && gameGrid_[x][y] == piece) gameGrid_[x][y].reset();
    // Walls and start zones are destructed as they leave the board, while other pieces are merely
    // taken off the table and can be placed again. The coordinates are reset last, since the cell
    // lookup above needs them.
    if (dynamic_cast<VX_WallBlock*>(piece.get()) || dynamic_cast<VX_StartZone*>(piece.get())) piece->destruct();
    piece->setCoordinates(-1, -1);
}

void VX_Grid::setPositionOnSpace(platform::DisplayObject& object, const VX_GridObject& piece) {
    // Positions are in unscaled layer units of 64, so square (3, 2) gives (192, 128); the layer's
    // own scale turns that into the size on the board.
    object.x = VX_Space::spaceSize * piece.gX();
    object.y = VX_Space::spaceSize * piece.gY();
}

void VX_Grid::placeTargetOnSpace(platform::DisplayObject& object, const VX_GridObject& piece,
                                 const std::string& layerName) {
    setPositionOnSpace(object, piece);
    // Adding to a layer needs shared ownership of the object. One not held by a shared_ptr, or an
    // unknown layer name, still gets its position but no new parent.
    auto owned = object.weak_from_this().lock();
    if (auto* layer = getLayer(layerName); layer && owned) layer->addChild(owned);
}

void VX_Grid::centerToSpace(platform::DisplayObject& object, const VX_GridObject& piece,
                            const std::string& layerName) {
    // The half square aims at the middle: (3, 2) gives (224, 160), where setPositionOnSpace gives
    // the corner (192, 128).
    object.x = VX_Space::spaceSize * (piece.gX() + 0.5);
    object.y = VX_Space::spaceSize * (piece.gY() + 0.5);
    auto owned = object.weak_from_this().lock();
    if (auto* layer = getLayer(layerName); layer && owned) layer->addChild(owned);
}

// ---- Marks and tools ----

void VX_Grid::markSpace(bool lit, int x, int y) {
    VX_Space* space = getSpace(x, y);
    if (!space) return;
    // The mark is stored even while the overlay is hidden; rebuildOverlay paints from the stored
    // marks when it appears.
    space->isMarked = lit;
    if (hasSpaceStamps()) stampSpace(x, y);
}

void VX_Grid::stampSpace(int x, int y) {
    auto overlay = spacesLayer_->bitmapData();
    if (!overlay || !litSpaceBD_ || !darkSpaceBD_) return;
    const platform::BitmapData& stamp = spacesGrid_[x][y]->isMarked ? *litSpaceBD_ : *darkSpaceBD_;
    // The overlay is in real background pixels, not layer units, and carries the horizontal offset
    // inside its bitmap. With squares of 50 and an offset of 20, square (2, 1) is stamped at (120,
    // 50).
    overlay->copyPixels(stamp, stamp.rect(),
                        {double(x * backgroundSpaceSize_ + xOffSet), double(y * backgroundSpaceSize_)}, false);
    spacesLayer_->setBitmapData(overlay);  // tells the renderer the pixels changed
}

namespace {
void dropOverlay(platform::Bitmap& layer) {
    if (auto old = layer.bitmapData()) old->dispose();
    layer.setBitmapData(nullptr);
}
}  // namespace

// The overlay is as large as the board's picture: it exists only while it is shown, drawn
// from the squares' marks when it appears.
void VX_Grid::rebuildOverlay(int width, int height) {
    if (litSpaceBD_) litSpaceBD_->dispose();
    if (darkSpaceBD_) darkSpaceBD_->dispose();
    dropOverlay(*spacesLayer_);
    // The stamps are made even when the overlay is hidden, because hasSpaceStamps uses them as the
    // sign that a render has happened and the background's size is known.
    litSpaceBD_ = platform::BitmapData::create(backgroundSpaceSize_, backgroundSpaceSize_, true, LIT_SPACE_COLOR);
    darkSpaceBD_ = platform::BitmapData::create(backgroundSpaceSize_, backgroundSpaceSize_, true, DARK_SPACE_COLOR);
    if (!isSpaceLayerShown()) return;
    // The bitmap starts dark throughout, so the margin beside the squares is dimmed as well; the
    // stamps then cover the squares.
    spacesLayer_->setBitmapData(platform::BitmapData::create(width, height, true, DARK_SPACE_COLOR));
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) stampSpace(x, y);
}

void VX_Grid::darken() {
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) markSpace(false, x, y);
}

void VX_Grid::toggleSpaceLayer(bool show) {
    if (released_) return;
    if (!show) {
        spacesLayer_->removeFromParent();
        // Hiding frees the pixels. Nothing is lost, as the marks live in the squares.
        dropOverlay(*spacesLayer_);
        return;
    }
    if (isSpaceLayerShown()) return;  // it stays just below the indicator layer
    auto* tutorial = getLayer("tutorialLayer");
    // The tutorial layer's index less one is the indicator layer's, and inserting there pushes the
    // indicator up by one. With the tutorial at 5 and the indicator at 4, the overlay becomes 4
    // and the indicator 5. The index is looked up because the grid lines and walls leave the child
    // list once they are drawn into the background.
    const int index = tutorial ? getChildIndex(tutorial) - 1 : numChildren();
    addChildAt(spacesLayer_, index);
    // Before the first render there is no size to use; drawBackgroundBase then builds the overlay
    // itself, finding the layer already shown.
    if (hasSpaceStamps()) rebuildOverlay(background_.tilesWidth, background_.tilesHeight);
}

void VX_Grid::disableTools() {
    if (released_) return;
    losMode_ = false;
    losMarker_->removeFromParent();
    losMarker_->stopTimeline();
    // Hidden before the squares are reset, so that lighting them sets flags without stamping a
    // bitmap about to be thrown away.
    toggleSpaceLayer(false);
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) disableSpace(*spacesGrid_[x][y]);
}

void VX_Grid::disableSpace(VX_Space& space) {
    space.disableSelection();
    // A square at rest counts as lit. Code that wants a few squares to stand out calls darken
    // first, as useLOSTool does.
    markSpace(true, space.gX(), space.gY());
}

void VX_Grid::enableLOSTool() {
    if (released_) return;
    toggleSpaceLayer(true);
    // The squares keep their marks until the first tap, which handleClick passes to useLOSTool
    // while this flag is set.
    losMode_ = true;
}

void VX_Grid::useLOSTool(int x, int y) {
    VX_Space* tapped = getSpace(x, y);
    if (!tapped) return;
    // Everything goes dark before the seen squares are lit, or those of the previous tap would
    // remain. The tapped square is lit too, since a square sees itself. A tap off the board
    // returns earlier and keeps the last picture.
    darken();
    losTargeting(*tapped, "visibleLine", [this](VX_Space& seen) { markSpace(true, seen.gX(), seen.gY()); });
    centerToSpace(*losMarker_, *tapped, "animationsLayer");
    if (auto* clip = dynamic_cast<platform::MovieClip*>(losMarker_.get())) clip->gotoAndPlay(1);
}

// ---- Sight and range ----

bool VX_Grid::isVisible(int ox, int oy, int tx, int ty, const std::string& mode) const {
    if (ox == tx && oy == ty) return true;
    // This mode accepts a row, a column or an exact diagonal: from (2, 2), (5, 5) passes with 3
    // and 3, while (5, 4) fails with 3 and 2. Other mode names get the plain line test. The wall
    // flags are read anew at each call, without the sight cache.
    if (mode == "visiblePath") {
        const int ddx = tx - ox;
        const int ddy = ty - oy;
        if (ddx != 0 && ddy != 0 && std::abs(ddx) != std::abs(ddy)) return false;
    }
    return isLineClear(ox, oy, tx, ty);
}

namespace {

// The line from one square to another, through the walls that isWall names.
template <class IsWall>
bool lineClearThrough(int ox, int oy, int tx, int ty, const IsWall& isWall) {
    if (ox == tx && oy == ty) return true;
    int dx = std::abs(tx - ox);
    int dy = std::abs(ty - oy);
    // Counts the squares to test, both ends included. From (0, 0) to (2, 1) n is 4 and e starts at
    // 1, and the walk tests (0, 0), (1, 0), (1, 1) and (2, 1). The sign of e tells which side of
    // the current square the line leaves by; doubling dx and dy keeps it in whole numbers.
    int n = 1 + dx + dy;
    const int sx = tx > ox ? 1 : -1;
    const int sy = ty > oy ? 1 : -1;
    int e = dx - dy;
    dx *= 2;
    dy *= 2;
    int cx = ox;
    int cy = oy;
    bool corner = false;
    while (n > 0) {
        // The blocked corner is acted on one turn late, because the last step leaves the target:
        // walls around a corner beyond it must not hide it.
        if (corner) return false;
        // The origin and the target are tested as well, so a wall square is not seen from
        // elsewhere, and from a wall square nothing but itself is seen.
        if (isWall(cx, cy)) return false;
        if (e > 0) {
            cx += sx;
            e -= dy;
        } else if (e < 0) {
            cy += sy;
            e += dx;
        } else {
            // The line passes exactly through a corner: step diagonally past it.
            cx += sx;
            cy += sy;
            e -= dy;
            e += dx;
            // A diagonal step covers two of the counted steps, hence the extra decrement. On a
            // pure diagonal n ends at -1, which is why the loop asks for n > 0.
            --n;
            // One wall beside the corner lets the line through; two walls touching at it close the
            // gap.
            if (isWall(cx - sx, cy) && isWall(cx, cy - sy)) corner = true;
        }
        --n;
    }
    return true;
}

// Sight depends on the walls alone: what was seen with a layout of walls serves every board
// of this thread with that layout (the next battle on a map starts with its sight known).
struct SharedSight {
    // A row of seen means something only when its origin's bit is set here; rows are filled one
    // origin at a time, on demand.
    std::bitset<VX_Grid::NUM_CELLS> known;
    std::array<std::bitset<VX_Grid::NUM_CELLS>, VX_Grid::NUM_CELLS> seen;
};

SharedSight& sharedSightFor(const std::bitset<VX_Grid::NUM_CELLS>& walls) {
    // Each thread has its own cache, so entries are filled without locking.
    thread_local VX_LayoutCache<std::bitset<VX_Grid::NUM_CELLS>, SharedSight> layouts;
    return layouts.entryFor(walls);
}

}  // namespace

bool VX_Grid::isLineClear(int ox, int oy, int tx, int ty) const {
    return lineClearThrough(ox, oy, tx, ty, [this](int x, int y) {
        const VX_Space* s = getSpace(x, y);
        // A square off the board counts as open, not as a wall.
        return s && s->isWallBlock;
    });
}

namespace {

// The open still-walls scopes of this thread: their depth and the outermost one's number.
struct StillWallsScopes {
    // An open number of 0 means that no scope is in force. The last number given out is kept apart
    // from it, so that a new scope never reuses the number of the one just closed.
    int depth = 0;
    unsigned open = 0;
    unsigned last = 0;
};
thread_local StillWallsScopes stillWalls;

}  // namespace

VX_Grid::StillWalls::StillWalls() {
    // Depth is counted even when the switch is off, so the destructor stays in balance. A nested
    // scope keeps the outer number, and 0 is skipped when the counter wraps because it means no
    // scope.
    if (stillWalls.depth++ == 0 && readWallsOncePerScope) {
        if (++stillWalls.last == 0) ++stillWalls.last;
        stillWalls.open = stillWalls.last;
    }
}

VX_Grid::StillWalls::~StillWalls() {
    // Closing an inner scope changes nothing: the walls count as still until the outermost one
    // ends.
    if (--stillWalls.depth == 0) stillWalls.open = 0;
}

// Answers in three steps: bring the wall snapshot up to date, then look for the origin's row in
// this board's cache, then in the thread's shared one, and walk the lines only if both lack it.
// The reference points into the cache, so a later search after a wall change may rewrite the row
// behind it.
const std::bitset<VX_Grid::NUM_CELLS>& VX_Grid::lineSightFrom(int ox, int oy) const {
    // Outside a scope the walls are read at every call. Inside one, a board reads them at its
    // first search and then recognises the scope by its number; walls changed within the scope
    // would go unnoticed.
    if (stillWalls.open == 0 || wallsReadIn_ != stillWalls.open) {
        std::bitset<NUM_CELLS> read;
        for (int x = 0; x < gridWidth; ++x)
            for (int y = 0; y < gridHeight; ++y)
                if (spacesGrid_[x][y]->isWallBlock) read.set(cellIndex(x, y));
        // A changed layout voids all rows and lists by clearing their known bits; the stale
        // contents stay until overwritten.
        if (read != sight_.walls) {
            sight_.walls = read;
            sight_.known.reset();
            seenListKnown_.reset();
        }
        wallsReadIn_ = stillWalls.open;
    }
    const std::bitset<NUM_CELLS>& walls = sight_.walls;
    const auto origin = cellIndex(ox, oy);
    std::bitset<NUM_CELLS>& seen = sight_.seen[origin];
    if (!sight_.known[origin]) {
        seenListKnown_.reset(origin);
        SharedSight* shared = shareSightAcrossBoards ? &sharedSightFor(walls) : nullptr;
        if (shared && shared->known[origin]) {
            seen = shared->seen[origin];
        } else {
            // One origin costs up to 143 line walks, so a row is worked out for the origin asked
            // about and not for the whole board.
            seen.reset();
            for (int x = 0; x < gridWidth; ++x)
                for (int y = 0; y < gridHeight; ++y)
                    if (lineClearThrough(ox, oy, x, y, [&walls](int wx, int wy) {
                            // The walls just read, by cell: what getSpace and the wall flag would say.
                            return isOnBoard(wx, wy) && walls[cellIndex(wx, wy)];
                        }))
                        seen.set(cellIndex(x, y));
            if (shared) {
                shared->seen[origin] = seen;
                shared->known.set(origin);
            }
        }
        sight_.known.set(origin);
    }
    return seen;
}

const std::vector<VX_Space*>& VX_Grid::seenSquaresFrom(int ox, int oy) const {
    static const std::vector<VX_Space*> none;
    if (!isOnBoard(ox, oy)) return none;
    const auto origin = cellIndex(ox, oy);
    // This call must come before the list's known bit is tested, since it is what clears that bit
    // when the walls have changed.
    const std::bitset<NUM_CELLS>& seen = lineSightFrom(ox, oy);
    std::vector<VX_Space*>& list = seenLists_[origin];
    if (!seenListKnown_[origin]) {
        list.clear();
        for (int x = 0; x < gridWidth; ++x)
            for (int y = 0; y < gridHeight; ++y)
                if (seen[cellIndex(x, y)]) list.push_back(spacesGrid_[x][y].get());
        seenListKnown_.set(origin);
    }
    return list;
}

const std::bitset<VX_Grid::NUM_CELLS>& VX_Grid::seenCellsFrom(int ox, int oy) const {
    static const std::bitset<NUM_CELLS> none;
    return isOnBoard(ox, oy) ? lineSightFrom(ox, oy) : none;
}

// Walls and start-zone markers stand in the same table as units, so their cells are set as well.
std::bitset<VX_Grid::NUM_CELLS> VX_Grid::occupiedCells() const {
    std::bitset<NUM_CELLS> out;
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y)
            if (gameGrid_[x][y]) out.set(cellIndex(x, y));
    return out;
}

void VX_Grid::losTargeting(const VX_GridObject& origin, const std::string& mode, const SpaceCallback& check) const {
    if (!check) return;
    // The callback must not change walls and search again: the walk is still reading the cached
    // row, which such a search could rewrite.
    forEachSeen(origin, mode == "visiblePath", [&check](VX_Space& s) { check(s); });
}

void VX_Grid::pathTargeting(const VX_GridObject& origin, int steps, const SpaceCallback& check, bool diagonals,
                            bool passUnits) {
    // Only squares reached since the last search need their reach put back.
    for (VX_Space* s : reachedSquares_) s->disableMovement();
    reachedSquares_.clear();
    VX_Space* start = getSpace(origin.gX(), origin.gY());
    // An origin off the board still ends the previous search: its reach has been cleared by now
    // and no square is left enabled.
    if (!start) return;

    // Tries s as reached from f; true when it became reached.
    walkRange(*start, steps, diagonals, [&](VX_Space& s, const VX_Space& f) {
        // The first arrival wins. As the walk spreads one step at a time, that arrival took the
        // fewest steps, and refusing later ones keeps the shorter path.
        if (s.isMoveEnabled) return false;
        // Without passUnits any piece blocks, a start-zone marker included, and so does the
        // searching piece's own square if it stands in the table. Walls are turned away earlier,
        // by walkRange.
        if (!passUnits && gameGrid_[s.gX()][s.gY()]) return false;
        // The path is written before the callback runs, so the callback can read it from the
        // square.
        s.enableMovement(f.pathToMe);
        if (check) check(s);
        return true;
    });
}

// ---- Clicks ----

void VX_Grid::handleClick(double px, double py) {
    if (released_) return;
    const double square = VX_Space::spaceSize * gridScale_;
    if (square <= 0) return;
    // The offset is taken off and floor picks the square: with squares of 50 and an offset of 20,
    // a click at (125, 60) is square (2, 1). A plain cast would turn a click just left of the
    // board, at -0.2, into column 0; floor gives -1, which the lookups refuse.
    const int x = static_cast<int>(std::floor((px - xOffSet) / square));
    const int y = static_cast<int>(std::floor(py / square));
    if (losMode_) {
        useLOSTool(x, y);
        return;
    }
    // While the overlay shows, clicks belong to the squares: one on a square without a function is
    // swallowed and does not reach the piece there.
    if (isSpaceLayerShown()) {
        VX_Space* space = getSpace(x, y);
        if (space && space->selectFunction) {
            // The function is copied before the call because it may replace or clear the member it
            // was read from, which would destroy it while it runs.
            auto select = space->selectFunction;
            select();
        }
        return;
    }
    if (auto piece = getGamePiece(x, y); piece && piece->selectFunction) {
        auto select = piece->selectFunction;
        select();
        return;
    }
    // A walking figure can be between two squares, where the table does not help, so the click is
    // tested against the figure's own box. Its position is in layer units: x = 96 at scale 0.5
    // starts the box at 48, and the box is 32 wide.
    auto figure = unitModelMoving_.lock();
    auto unit = unitMoving_.lock();
    if (!figure || !unit || !unit->selectFunction) return;
    const double left = figure->x * gridScale_;
    const double top = figure->y * gridScale_;
    const double bx = px - xOffSet;
    if (bx >= left && bx <= left + square && py >= top && py <= top + square) {
        auto select = unit->selectFunction;
        select();
    }
}

// ---- Geometry ----

double VX_Grid::determineFacingDirection(const VX_GridObject& target, const VX_GridObject& viewer) {
    const double dx = target.gX() - viewer.gX();
    const double dy = target.gY() - viewer.gY();
    // Without this the division below would be 0 / 0 and the angle not a number. A zero dx alone
    // is fine: the quotient is infinite and atan gives plus or minus 90 degrees.
    if (dx == 0 && dy == 0) return 0;
    // With y growing downward, a target below gives 0, above -180, to the right -90 and to the
    // left 90. atan cannot tell left from right, hence the half turn added for a negative dx.
    double angle = std::atan(dy / dx) * 180.0 / std::numbers::pi - 90.0;
    if (dx < 0) angle += 180.0;
    return angle;
}

// ---- Sizing and drawing ----

int VX_Grid::largestSpaceSize() const {
    // Whole-number division drops the rest: 800 / 13 is 61 and 480 / 11 is 43, so the default area
    // gives 43. The floor of 1 keeps later divisions by this size away from zero.
    return std::max(1, std::min(availWidth_ / gridWidth, availHeight_ / gridHeight));
}

void VX_Grid::configureGrid(int minSpaceSize, const std::string& alignment, int availWidth, int availHeight,
                            int screenWidth, int screenHeight) {
    minSpaceSize_ = minSpaceSize;
    alignment_ = alignment;
    availWidth_ = availWidth;
    availHeight_ = availHeight;
    screenWidth_ = screenWidth;
    screenHeight_ = screenHeight;
    invalidate();
}

void VX_Grid::invalidate() {
    if (released_) return;
    previewDraw();
    draw();
}

void VX_Grid::handleDraw() {
    // Without a map there is nothing to draw: the redraw stays pending.
    if (released_ || currentTileset_.empty()) return;
    tileset_->setCurrentTileset(currentTileset_);
    const int largest = largestSpaceSize();
    int bgScreenWidth = screenWidth_;
    int bgScreenHeight = screenHeight_;
    double ownScale = 1;
    // When the squares would be smaller than the minimum, the board is drawn at the minimum and
    // shrunk as a whole. With a minimum of 64 and room for 43, shrink is 43 / 64, and an 800 x 480
    // screen becomes 1190 x 714 so that the shrunk picture still covers it. Otherwise the squares
    // are drawn at the size that fits and the board is not scaled.
    if (minSpaceSize_ > largest) {
        const double shrink = double(largest) / minSpaceSize_;
        gridScale_ = double(minSpaceSize_) / VX_Space::spaceSize;
        backgroundSpaceSize_ = minSpaceSize_;
        bgScreenWidth = static_cast<int>(screenWidth_ / shrink);
        bgScreenHeight = static_cast<int>(screenHeight_ / shrink);
        ownScale = shrink;
    } else {
        gridScale_ = double(largest) / VX_Space::spaceSize;
        backgroundSpaceSize_ = largest;
    }
    tileset_->setSpaceSize(backgroundSpaceSize_);
    tileset_->setScreenWidth(bgScreenWidth);
    tileset_->setScreenHeight(bgScreenHeight);
    scaleX = ownScale;
    scaleY = ownScale;
    // Centring uses the enlarged width: 1190 less 13 squares of 64 leaves 358, so the offset is
    // 179.
    xOffSet = alignment_ == "center"
                  ? static_cast<int>(std::trunc((bgScreenWidth - VX_Space::spaceSize * gridScale_ * gridWidth) / 2))
                  : 0;
    // The background and the overlay are not among these layers: they are drawn at final pixel
    // size with the offset inside, and scaling them too would apply it twice.
    for (Layer& layer : layers_) {
        layer.display->scaleX = gridScale_;
        layer.display->scaleY = gridScale_;
        layer.display->x = xOffSet;
    }
    RDrawClip::handleDraw();
}

bool VX_Grid::BackgroundKey::operator==(const BackgroundKey& o) const {
    // The scale is compared exactly, which works because the same whole-number sizes give the same
    // quotient. A new setting that alters the tiles or lines belongs in this test.
    return tileset == o.tileset && spaceSize == o.spaceSize && width == o.width && height == o.height &&
           xOffset == o.xOffset && scale == o.scale;
}

void VX_Grid::drawBackgroundBase(const BackgroundKey& key) {
    // The pictures of the last size go before those of the new one are drawn, so that the
    // board never holds both (nothing is drawn on the screen in between).
    if (tilesetGridBM_) {
        if (auto shown = tilesetGridBM_->bitmapData()) shown->dispose();
        tilesetGridBM_->setBitmapData(nullptr);
    }
    background_ = {};
    dropOverlay(*spacesLayer_);
    tileset_->forceDraw();
    const auto& scratch = drawContainer();
    // Adding to the scratch takes the grid lines off the board. They are not put back, as from
    // then on they are part of the picture.
    scratch->addChild(tileset_);
    scratch->addChild(layers_[0].display);  // the grid lines
    const auto& background = tileset_->bitmap();
    const auto& pixels = background ? background->bitmapData() : nullptr;
    background_ = {};
    background_.key = key;
    // The sizes and bounds are noted while the scratch is still filled; after it is emptied and
    // the tile cache cleared they could no longer be measured. toggleSpaceLayer and layWalls rely
    // on them.
    background_.tilesWidth = pixels ? pixels->width() : 0;
    background_.tilesHeight = pixels ? pixels->height() : 0;
    background_.bounds = scratch->getBounds(scratch.get());
    background_.base = snapClip(*scratch);
    RM::removeAllChildren(scratch.get());
    tileset_->clearCache();
    rebuildOverlay(background_.tilesWidth, background_.tilesHeight);
}

// The background in one pass, as the base is drawn but with the walls: for walls that
// reach outside the tiles and grid lines, which change the picture's bounds.
std::shared_ptr<platform::BitmapData> VX_Grid::drawWholeBackground() {
    tileset_->forceDraw();
    const auto& scratch = drawContainer();
    scratch->addChild(tileset_);
    scratch->addChild(layers_[0].display);
    scratch->addChild(layers_[1].display);
    auto snapshot = snapClip(*scratch);
    RM::removeAllChildren(scratch.get());
    tileset_->clearCache();
    return snapshot;
}

// The tiles show nowhere once the walls are laid over them, so the walls are drawn into
// the base itself: a board-sized copy beside it made the battle's peak memory.
std::shared_ptr<platform::BitmapData> VX_Grid::layWalls(platform::DisplayObjectContainer& scratch) {
    const platform::Rectangle& b = background_.bounds;
    // Moving the base out leaves the kept one empty, which makes the next convertToBitmap draw
    // clean tiles. Otherwise new walls would be painted over a picture still showing the old ones.
    auto snapshot = std::move(background_.base);
    // The picture's first pixel lies at the top left of the bounds, so the walls are shifted by
    // the opposite amount: bounds starting at (-4, -2) move them by (4, 2).
    snapshot->draw(scratch, platform::Matrix::translation(-b.x, -b.y), nullptr, false);
    return snapshot;
}

void VX_Grid::convertToBitmap() {
    // The tiles and grid lines change only with the tileset and the size: they are drawn
    // once for them and shown as they are until walls are laid over them (a wall change
    // then draws them again).
    const BackgroundKey key{currentTileset_, backgroundSpaceSize_, tileset_->screenWidth(),
                            tileset_->screenHeight(), xOffSet, gridScale_};
    if (!background_.base || !(background_.key == key)) drawBackgroundBase(key);
    std::shared_ptr<platform::BitmapData> snapshot;
    if (!isBitmapDrawn_) {
        // The kept base itself is shown, not a copy, so the bitmap on the board and
        // background_.base may be the same object.
        snapshot = background_.base;
    } else {
        const auto& scratch = drawContainer();
        scratch->addChild(layers_[1].display);  // the walls
        const platform::Rectangle walls = scratch->getBounds(scratch.get());
        const platform::Rectangle& b = background_.bounds;
        // Walls that stay inside the base's bounds, or no walls at all, can be drawn into it
        // without changing its size. A wall sticking out would be cut off, so that case draws a
        // new picture.
        if (walls.isEmpty() || (walls.left() >= b.left() && walls.top() >= b.top() && walls.right() <= b.right() &&
                                walls.bottom() <= b.bottom())) {
            snapshot = layWalls(*scratch);
            RM::removeAllChildren(scratch.get());
        } else {
            RM::removeAllChildren(scratch.get());
            // The tiles go first, so that the board never holds them beside the new picture.
            background_.base->dispose();
            background_.base.reset();
            snapshot = drawWholeBackground();
        }
    }
    if (tilesetGridBM_) {
        // The pixels shown may live on as the new picture, drawn into in place.
        auto old = tilesetGridBM_->bitmapData();
        tilesetGridBM_->setBitmapData(nullptr);
        // The old pixels are freed unless they are also the new picture, which happens when the
        // shown base was reused or had walls drawn into it.
        if (old && old != snapshot) old->dispose();
        RM::destruct(tilesetGridBM_);
    }
    tilesetGridBM_ = std::make_shared<platform::Bitmap>(snapshot, true);
    tilesetGridBM_->name = "tilesetGridBM";
    tilesetGridBM_->mouseEnabled = false;
    // Index 0 puts the picture beneath the layers still on the board.
    addChildAt(tilesetGridBM_, 0);
    ++renderCount_;
}
