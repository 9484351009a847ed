#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// What was learnt on boards with one layout of walls (sight, the reach of searches), kept
// for the next board with that layout: the maps and the walls that spells raise on them
// make a handful of layouts at a time, so the last few are kept and the oldest made goes
// first. One a thread; an entry stays where it is until it goes.
template <class Walls, class Learnt, std::size_t kLayouts = 32>
class VX_LayoutCache {
public:
    // The entry of the layout, made empty when none is kept.
    Learnt& entryFor(const Walls& walls) {
        for (auto& e : entries_)
            if (e->walls == walls) return e->learnt;
        if (entries_.size() >= kLayouts) entries_.erase(entries_.begin());
        auto& made = entries_.emplace_back(std::make_unique<Entry>());
        made->walls = walls;
        return made->learnt;
    }
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        Walls walls;
        Learnt learnt;
    };
    std::vector<std::unique_ptr<Entry>> entries_;
};
