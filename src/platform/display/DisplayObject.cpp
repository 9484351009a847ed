#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <cmath>

namespace platform {

void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) return;
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) r -= 360.0;
    if (r <= -180.0) r += 360.0;
    rotation_ = r;
}

std::shared_ptr<DisplayObjectContainer> DisplayObject::parentShared() const {
    if (!parent_) return nullptr;
    return std::static_pointer_cast<DisplayObjectContainer>(parent_->shared_from_this());
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

bool DisplayObject::getNumber(std::string_view prop, double& out) const {
    if (prop == "x") out = x;
    else if (prop == "y") out = y;
    else if (prop == "scaleX") out = scaleX;
    else if (prop == "scaleY") out = scaleY;
    else if (prop == "alpha") out = alpha;
    else if (prop == "rotation") out = rotation_;
    else return false;
    return true;
}

bool DisplayObject::setNumber(std::string_view prop, double value) {
    if (prop == "x") x = value;
    else if (prop == "y") y = value;
    else if (prop == "scaleX") scaleX = value;
    else if (prop == "scaleY") scaleY = value;
    else if (prop == "alpha") alpha = value;
    else if (prop == "rotation") setRotation(value);
    else return false;
    return true;
}

std::string DisplayObject::describe() const {
    return name.empty() ? std::string("[object DisplayObject]") : "[object DisplayObject " + name + "]";
}

DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : children_) child->parent_ = nullptr;
}

void DisplayObjectContainer::addChild(const std::shared_ptr<DisplayObject>& child) {
    addChildAt(child, numChildren());
}

void DisplayObjectContainer::addChildAt(const std::shared_ptr<DisplayObject>& child, int index) {
    if (!child || child.get() == this) return;
    // A container may not become its own descendant.
    if (auto* asContainer = dynamic_cast<DisplayObjectContainer*>(child.get());
        asContainer && asContainer->contains(this))
        return;
    std::shared_ptr<DisplayObject> keep = child;  // survives removal from the old parent
    if (child->parent_) child->parent_->removeChild(child.get());
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    keep->parent_ = this;
    childAdded(*keep);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    return removeChildAt(getChildIndex(child));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    std::shared_ptr<DisplayObject> removed = children_[static_cast<size_t>(index)];
    children_.erase(children_.begin() + index);
    removed->parent_ = nullptr;
    childRemoved(*removed);
    return removed;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(std::string_view childName) const {
    for (const auto& child : children_)
        if (child->name == childName) return child;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == child) return static_cast<int>(i);
    return -1;
}

bool DisplayObjectContainer::contains(const DisplayObject* node) const {
    for (const DisplayObject* p = node; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

std::string DisplayObjectContainer::describe() const {
    return name.empty() ? std::string("[object DisplayObjectContainer]")
                        : "[object DisplayObjectContainer " + name + "]";
}

}  // namespace platform
