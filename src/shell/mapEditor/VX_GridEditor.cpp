/*
 * Turns presses and drags on the board into walls or start-zone markers, and reads the result back
 * as layout text or as two pass-or-fail checks. Arming a tool adds the mouse listeners; a press
 * then decides from the square it hits whether the stroke paints or erases, and each drag step
 * reuses that decision. Walls and zones are both looked up as the square's piece, so neither is
 * painted over the other. Walls are created as needed, while start zones are a fixed set that is
 * moved about the board.
 */
#include "shell/mapEditor/VX_GridEditor.hpp"

#include <cmath>

#include "vx/gridObjects/VX_StartZone.hpp"
#include "vx/gridObjects/VX_WallBlock.hpp"
#include "vx/static/VX_StaticData.hpp"

// Positions count from 1 but the arrays from 0, so position 1 colours the zones of
// `startZones()[0]` with `colorValues[0]`.
VX_GridEditor::VX_GridEditor() {
    name = "VX_GridEditor";
    for (int p = 1; p <= NUM_START_POSITIONS; ++p)
        for (const auto& zone : startZones()[p - 1]) zone->setZoneColor(VX_StaticData::colorValues[p - 1]);
}

VX_GridEditor::~VX_GridEditor() { destruct(); }

// Runs from the destructor too, so the flag makes a second call do nothing. The tools go first
// because their listeners capture `this` and must not outlive the editor's part of the board.
void VX_GridEditor::destruct() {
    if (editorReleased_) return;
    editorReleased_ = true;
    disableTools();
    VX_Grid::destruct();
}

void VX_GridEditor::armTool(Tool tool) {
    if (editorReleased_) return;
    toggleSpaceLayer(true);
    tool_ = tool;
    // Placing advances the slot before using it, so 2 makes the first marker of a newly armed tool
    // take slot 0.
    playerStartIndex = 2;
    pressListener_ = addEventListener(platform::EventType::MouseDown, [this](platform::Event& event) {
        if (auto* mouse = dynamic_cast<platform::MouseEvent*>(&event)) pressAt(mouse->localX, mouse->localY);
    });
    moveListener_ = addEventListener(platform::EventType::MouseMove, [this](platform::Event& event) {
        if (auto* mouse = dynamic_cast<platform::MouseEvent*>(&event))
            moveAt(mouse->localX, mouse->localY, mouse->buttonDown);
    });
}

void VX_GridEditor::editPlayerStart(int position) {
    // An invalid position leaves the armed tool and `playerToPaint` as they were; the latter is
    // used as an array index minus one.
    if (position < 1 || position > NUM_START_POSITIONS) return;
    playerToPaint = position;
    armTool(Tool::StartZone);
}

void VX_GridEditor::editWallBlocks() { armTool(Tool::Walls); }

void VX_GridEditor::disableTools() {
    VX_Grid::disableTools();
    // With no tool set, pressAt and moveAt return at once even when called directly. Zeroed ids
    // mean no listener, so calling this again is harmless.
    tool_ = Tool::None;
    if (pressListener_) removeEventListener(pressListener_);
    if (moveListener_) removeEventListener(moveListener_);
    pressListener_ = 0;
    moveListener_ = 0;
}

void VX_GridEditor::pressAt(double px, double py) {
    if (tool_ == Tool::None) return;
    // The mode must be fixed before painting, since painting fills the very square that the mode
    // is read from.
    toggleEraseMode(px, py);
    paint(px, py);
}

// Never changes the mode. Otherwise the second move within a freshly painted square would find it
// filled and erase it again.
void VX_GridEditor::moveAt(double px, double py, bool buttonDown) {
    if (tool_ == Tool::None || !buttonDown) return;
    paint(px, py);
}

bool VX_GridEditor::getActiveSpace(double px, double py, int& x, int& y) const {
    const double square = VX_Space::spaceSize * gridScale();
    if (square <= 0) return false;
    // With a square of 40 and an `xOffSet` of 20, the point (110, 85) gives 90 / 40 and 85 / 40,
    // so square (2, 2). Floor matters left of the board: px 10 gives -0.25 and so column -1, where
    // a plain cast would give column 0. Both outputs are written even when the result is false.
    x = static_cast<int>(std::floor((px - xOffSet) / square));
    y = static_cast<int>(std::floor(py / square));
    return isOnBoard(x, y);
}

void VX_GridEditor::toggleEraseMode(double px, double py) {
    int x = 0, y = 0;
    if (!getActiveSpace(px, py, x, y)) return;  // the previous stroke's mode holds
    // Any piece counts, not just the armed tool's kind: a wall stroke that starts on a start zone
    // is an erasing stroke.
    eraseMode = getGamePiece(x, y) != nullptr;
}

void VX_GridEditor::paint(double px, double py) {
    int x = 0, y = 0;
    if (!getActiveSpace(px, py, x, y)) return;
    if (tool_ == Tool::Walls)
        paintWall(x, y);
    else if (tool_ == Tool::StartZone)
        paintPlayerStart(x, y);
}

void VX_GridEditor::paintWall(int x, int y) {
    // A painting stroke skips filled squares, and an erasing one removes walls only, so dragging
    // across start zones leaves them standing.
    auto piece = getGamePiece(x, y);
    if (!eraseMode && !piece) {
        VX_WallBlock::create(this, x, y, false);
        invalidate();
    } else if (eraseMode && std::dynamic_pointer_cast<VX_WallBlock>(piece)) {
        removeFromGrid(piece);
        invalidate();
    }
}

void VX_GridEditor::paintPlayerStart(int x, int y) {
    auto piece = getGamePiece(x, y);
    if (!eraseMode && !piece) {
        placePlayerStart(x, y);
    } else if (eraseMode && piece) {
        auto zone = std::dynamic_pointer_cast<VX_StartZone>(piece);
        // The tens of `occupied()` hold the position: 41 / 10 is 4, so that marker is erased only
        // while position 4 is being painted.
        if (!zone || zone->occupied() / 10 != playerToPaint) return;
        removeFromGrid(zone);
        playerStartIndex = 2;
    }
}

void VX_GridEditor::placePlayerStart(int x, int y) {
    // Cycles through the position's slots. With three of them the order is 0, 1, 2, 0, so a fourth
    // placement moves the first marker instead of adding another.
    playerStartIndex = (playerStartIndex + 1) % SLOTS_PER_POSITION;
    const auto& zone = startZones()[playerToPaint - 1][playerStartIndex];
    changeGridPosition(zone, x, y);
    zone->grid = this;
    placeTargetOnSpace(*zone, *zone, "markersLayer");
}

bool VX_GridEditor::isPlaced(const VX_StartZone& zone) const {
    // The board test comes first because the coordinates are used for a lookup. Comparing
    // addresses then rules out a zone whose stored square now holds a different piece.
    if (!zone.parent() || !isOnBoard(zone.gX(), zone.gY())) return false;
    return getGamePiece(zone.gX(), zone.gY()).get() == &zone;
}

std::string VX_GridEditor::saveLayout() const {
    std::string layout;
    // Room for one character per square plus one more per zone, as a marker is written with two
    // digits. A row of empty, wall and a zone of value 12 reads OX12, so text offsets do not match
    // square numbers.
    layout.reserve(NUM_CELLS + NUM_START_POSITIONS * SLOTS_PER_POSITION);
    for (int y = 0; y < gridHeight; ++y) {
        for (int x = 0; x < gridWidth; ++x) {
            auto piece = getGamePiece(x, y);
            if (!piece)
                layout += 'O';
            else if (std::dynamic_pointer_cast<VX_WallBlock>(piece))
                layout += 'X';
            else
                layout += std::to_string(piece->occupied());
        }
    }
    return layout;
}

bool VX_GridEditor::checkStartZones(int count) const {
    // A count above the number of positions is capped, and a count of 0 passes without looking at
    // the board.
    for (int p = 1; p <= count && p <= NUM_START_POSITIONS; ++p)
        for (const auto& zone : startZones()[p - 1])
            if (!isPlaced(*zone)) return false;
    return true;
}

// Picks one open square, floods the board from it and compares totals. On a board of 100 squares
// with 20 walls, a reach of 80 passes and 75 fails, since 5 open squares are cut off. The sum
// relies on the callback running once for each open square reached, the start included.
bool VX_GridEditor::checkMapStructure() {
    int walls = 0;
    int originX = -1, originY = -1;
    for (int x = 0; x < gridWidth; ++x) {
        for (int y = 0; y < gridHeight; ++y) {
            if (getSpace(x, y)->isWallBlock) {
                ++walls;
            } else {
                originX = x;
                originY = y;
            }
        }
    }
    // A board made of walls alone fails here, before -1 could be used to fetch a square.
    if (originX < 0) return false;
    VX_Space* origin = getSpace(originX, originY);
    int reached = 0;
    pathTargeting(*origin, longestDistance, [&reached](VX_Space&) { ++reached; }, false, true);
    // The search leaves its reach on the squares; the editor shows none.
    for (int x = 0; x < gridWidth; ++x)
        for (int y = 0; y < gridHeight; ++y) getSpace(x, y)->disableMovement();
    return reached + walls == NUM_CELLS;
}
