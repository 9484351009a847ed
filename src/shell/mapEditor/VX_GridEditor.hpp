#pragma once

#include <string>

#include "platform/display/Events.hpp"
#include "vx/VX_Grid.hpp"

// The map editor's board: the battle board plus painting and erasing of walls and
// start zones under the pointer, the layout writer and the two checks a map must
// pass before it may be stored.
class VX_GridEditor : public VX_Grid {
public:
    static constexpr int NO_SQUARE = -1;

    VX_GridEditor();
    ~VX_GridEditor() override;

    // Arms the start-zone tool of position 1 to 8.
    void editPlayerStart(int position);
    // Arms the wall tool.
    void editWallBlocks();
    // The board's own tools off, then the painting listeners removed.
    void disableTools() override;

    // The layout text of the board.
    std::string saveLayout() const;
    // Whether the three zones of every position 1 to count stand on the board.
    bool checkStartZones(int count) const;
    // Whether every open square reaches every other by orthogonal steps.
    bool checkMapStructure();

    void destruct() override;

    int playerToPaint = 1;
    int playerStartIndex = 2;
    bool eraseMode = false;

    // Pointer input in the board's own coordinates (also what the listeners call).
    void pressAt(double px, double py);
    void moveAt(double px, double py, bool buttonDown);

private:
    enum class Tool { None, Walls, StartZone };

    // The square under the pointer, or false outside the board.
    bool getActiveSpace(double px, double py, int& x, int& y) const;
    void toggleEraseMode(double px, double py);
    void paint(double px, double py);
    void paintWall(int x, int y);
    void paintPlayerStart(int x, int y);
    void placePlayerStart(int x, int y);
    void armTool(Tool tool);
    // Whether the zone's marker stands on the board now.
    bool isPlaced(const VX_StartZone& zone) const;

    Tool tool_ = Tool::None;
    platform::EventListenerId pressListener_ = 0;
    platform::EventListenerId moveListener_ = 0;
    bool editorReleased_ = false;
};
