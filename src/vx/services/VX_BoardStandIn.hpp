#pragma once

#include <array>
#include <string>
#include <vector>

// The little the battle engine needs of the board until the real board lands: a
// map layout read into walls and start zones, and squares by coordinate.
class VX_BoardStandIn {
public:
    static constexpr int kCols = 13;
    static constexpr int kRows = 11;
    struct Square {
        int x = -1;
        int y = -1;
    };

    // Reads a layout row by row: "1".."8" with a slot digit is a start-zone cell,
    // "X" a wall, any other character an open square. Never reads out of bounds.
    void loadMap(const std::string& tilesetDefinition, const std::string& layout);
    // The three squares of a start position (1-based), slot 0, 1, 2; (-1,-1) when unset.
    std::array<Square, 3> startZone(int position) const;
    bool isWall(int x, int y) const;
    bool onBoard(int x, int y) const { return x >= 0 && x < kCols && y >= 0 && y < kRows; }
    const std::string& tileset() const { return tileset_; }
    bool layoutValid() const { return valid_; }

private:
    std::string tileset_;
    std::array<bool, kCols * kRows> walls_{};
    std::array<std::array<Square, 3>, 8> zones_{};
    bool valid_ = false;
};
