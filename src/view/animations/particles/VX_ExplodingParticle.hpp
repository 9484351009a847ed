#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "platform/display/DisplayObject.hpp"

// One piece of a burst: it flies and spins at a speed drawn once; its owner grows and
// shrinks it and releases it.
class VX_ExplodingParticle : public std::enable_shared_from_this<VX_ExplodingParticle> {
public:
    using List = std::vector<std::shared_ptr<VX_ExplodingParticle>>;
    static std::shared_ptr<VX_ExplodingParticle> create(const std::shared_ptr<platform::DisplayObject>& clip,
                                                        List& list);
    void destruct();
    const std::shared_ptr<platform::DisplayObject>& clip() const { return clip_; }
    double xVel = 0;
    double yVel = 0;
    double spin = 0;

private:
    std::shared_ptr<platform::DisplayObject> clip_;
    List* list_ = nullptr;
    AnimateProcessPtr process_;
};
