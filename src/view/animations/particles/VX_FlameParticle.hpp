#pragma once

#include <memory>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/DisplayObject.hpp"

// One flame of a spell's trail: it drifts sideways at random, rises 8 pixels a frame along
// its holder's own axis and fades by 0.08 a frame, then releases itself.
class VX_FlameParticle : public std::enable_shared_from_this<VX_FlameParticle> {
public:
    using List = std::vector<std::shared_ptr<VX_FlameParticle>>;
    // Makes the particle, puts it in the list and starts it.
    static std::shared_ptr<VX_FlameParticle> create(const std::shared_ptr<platform::DisplayObject>& clip,
                                                    List& list);
    void destruct();
    const std::shared_ptr<platform::DisplayObject>& clip() const { return clip_; }

private:
    void step();
    std::shared_ptr<platform::DisplayObject> clip_;
    List* list_ = nullptr;
    AnimateProcessPtr process_;
};
