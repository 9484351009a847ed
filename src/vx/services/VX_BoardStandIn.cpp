/*
 * Reads a map layout string into tables of walls and start zones, which the lookups by position or
 * coordinate then use until the next load.
 */
#include "vx/services/VX_BoardStandIn.hpp"

void VX_BoardStandIn::loadMap(const std::string& tilesetDefinition, const std::string& layout) {
    tileset_ = tilesetDefinition;
    walls_.fill(false);
    for (auto& z : zones_) z.fill(Square{});
    std::size_t i = 0;
    int cell = 0;
    valid_ = true;
    // cell counts squares and i counts characters, because a zone square takes two: a layout that
    // begins "32X" puts slot 2 of zone 3 at (0,0) and a wall at (1,0).
    for (; cell < kCols * kRows && i < layout.size(); ++cell) {
        const int x = cell % kCols;
        const int y = cell / kCols;
        char c = layout[i];
        if (c >= '1' && c <= '8') {
            if (i + 1 < layout.size() && layout[i + 1] >= '0' && layout[i + 1] <= '2') {
                zones_[static_cast<std::size_t>(c - '1')][static_cast<std::size_t>(layout[i + 1] - '0')] = {x, y};
                i += 2;
            } else {
                valid_ = false;  // a zone digit without its slot: an open square
                i += 1;
            }
        } else {
            walls_[static_cast<std::size_t>(cell)] = c == 'X';
            if (c != 'X' && c != 'O') valid_ = false;
            i += 1;
        }
    }
    // Too few squares or leftover characters make the layout invalid, but the squares already read
    // stay in use.
    if (cell < kCols * kRows || i < layout.size()) valid_ = false;
}

std::array<VX_BoardStandIn::Square, 3> VX_BoardStandIn::startZone(int position) const {
    if (position < 1 || position > 8) return {};
    return zones_[static_cast<std::size_t>(position - 1)];
}

bool VX_BoardStandIn::isWall(int x, int y) const {
    return onBoard(x, y) && walls_[static_cast<std::size_t>(y * kCols + x)];
}
