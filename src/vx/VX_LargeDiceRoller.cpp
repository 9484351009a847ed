#include "vx/VX_LargeDiceRoller.hpp"

VX_LargeDiceRoller::VX_LargeDiceRoller(int numDice, int authoredWidth, int authoredHeight)
    : authoredWidth_(authoredWidth), authoredHeight_(authoredHeight) {
    for (int i = 1; i <= numDice; ++i) {
        VX_DieSlot s;
        s.slot = i;
        dice_.push_back(s);
    }
}

VX_DieSlot* VX_LargeDiceRoller::slot(int number) {
    if (number < 1 || number > numDice()) return nullptr;
    return &dice_[static_cast<std::size_t>(number - 1)];
}

const VX_DieSlot* VX_LargeDiceRoller::slot(int number) const {
    return const_cast<VX_LargeDiceRoller*>(this)->slot(number);
}

void VX_LargeDiceRoller::resetSlots(const std::vector<int>& numbers) {
    for (int n : numbers) {
        VX_DieSlot* s = slot(n);
        if (!s) continue;
        s->visible = false;
        s->frame = 1;
        s->resultOnDie = false;
        s->resultAlpha = 0;
        s->glowing = false;
    }
}
