/*
 * Implements the display tree: placement, bounds, hit tests, masks, event dispatch and the child
 * lists. Containers hold their children by shared pointer, while a child has only a plain pointer
 * to its parent, which the container sets and clears. Local matrices are multiplied up the parents
 * to reach global space. Adding and removing children sends events whose listeners may change the
 * tree at once, so these methods keep the objects alive and look at parent and index again
 * afterwards.
 */
#include "platform/display/DisplayObject.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "platform/display/Stage.hpp"

namespace platform {

namespace {
// Serials start at 1 and stay unique across threads; relaxed order is enough because nothing else
// is published through the counter.
std::uint64_t nextSerial() {
    static std::atomic<std::uint64_t> counter{0};
    return counter.fetch_add(1, std::memory_order_relaxed) + 1;
}
}  // namespace

DisplayObject::DisplayObject() : serial_(nextSerial()) {}
DisplayObject::~DisplayObject() {
    // maskUsers_ counts the objects using this one as their mask. The link is weak, so a mask that
    // died first needs no decrement.
    if (auto m = mask_.lock()) --m->maskUsers_;
}

void DisplayObject::setRotation(double degrees) {
    if (!std::isfinite(degrees)) return;
    // Brings the angle into (-180, 180]: 270 becomes -90, 540 becomes 180 and -180 becomes 180.
    // fmod leaves less than one full turn, so a single correction is enough.
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) r -= 360.0;
    if (r <= -180.0) r += 360.0;
    rotation_ = r;
}

// The rightmost matrix applies first: scale, then shear, then rotation. The position is written in
// last, so turning and scaling do not move the origin.
Matrix DisplayObject::turnedMatrix() const {
    Matrix m = Matrix::scaling(scaleX, scaleY);
    if (shear_ != 0) m = Matrix{1, 0, shear_, 1, 0, 0} * m;
    if (rotation_ != 0) m = Matrix::rotationDegrees(rotation_) * m;
    m.tx = x;
    m.ty = y;
    return m;
}

void DisplayObject::setMatrix(const Matrix& m) {
    // One test covers all six values, since an infinity or NaN in any of them makes the sum
    // non-finite.
    if (!std::isfinite(m.a + m.b + m.c + m.d + m.tx + m.ty)) return;
    x = m.tx;
    y = m.ty;
    double sx = std::hypot(m.a, m.b);
    if (sx < 1e-12) {  // degenerate: keep it drawable as nothing
        scaleX = 0;
        scaleY = m.d;
        shear_ = 0;
        rotation_ = 0;
        return;
    }
    // The first axis gives rotation and scaleX; turning the second axis back by that angle gives
    // scaleY and shear. For a = 0, b = 2, c = -3, d = 0 this yields rotation 90, scaleX 2, scaleY
    // 3 and no shear. scaleX is never negative here, so a horizontal flip reads back as scaleY -1
    // with rotation 180.
    double theta = std::atan2(m.b, m.a), cs = std::cos(theta), sn = std::sin(theta);
    double sy = -sn * m.c + cs * m.d;
    scaleX = sx;
    scaleY = sy;
    // A collapsed second axis would divide by zero, so it gets no shear; the next line clears
    // rounding noise.
    shear_ = std::abs(sy) < 1e-12 ? 0 : (cs * m.c + sn * m.d) / sy;
    if (std::abs(shear_) < 1e-9) shear_ = 0;
    setRotation(theta * 180.0 / M_PI);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = localMatrix();
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->localMatrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

namespace {
// Bounds in the object's own coordinates, with each child's box mapped through the child's matrix.
// Empty boxes are skipped so they do not stretch the union to their position. Hidden children
// count too, as `visible` is not read.
Rectangle ownSpaceBounds(const DisplayObject& o) {
    Rectangle r = o.contentBounds();
    if (o.isContainer()) {
        const auto* c = static_cast<const DisplayObjectContainer*>(&o);
        for (const auto& child : c->children()) {
            Rectangle cb = ownSpaceBounds(*child);
            if (!cb.isEmpty()) r = r.united(child->localMatrix().apply(cb));
        }
    }
    return r;
}
}  // namespace

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    Rectangle local = ownSpaceBounds(*this);
    // A null target means the object's own space, not the stage.
    if (!targetSpace || targetSpace == this) return local;
    Matrix toTarget = targetSpace->concatenatedMatrix().inverted() * concatenatedMatrix();
    return toTarget.apply(local);
}

// Width and height are measured in the parent's space, so the object's own scale, shear and
// rotation are included.
double DisplayObject::width() const { return localMatrix().apply(getBounds(nullptr)).width; }
double DisplayObject::height() const { return localMatrix().apply(getBounds(nullptr)).height; }

void DisplayObject::setWidth(double w) {
    double local = getBounds(nullptr).width;
    // Empty content has no scale that could give it a width; written this way the test also
    // rejects NaN. With a local width of 50, asking for 100 sets scaleX to 2.
    if (!(local > 0) || !std::isfinite(w)) return;
    scaleX = w / local;
}
void DisplayObject::setHeight(double h) {
    double local = getBounds(nullptr).height;
    if (!(local > 0) || !std::isfinite(h)) return;
    scaleY = h / local;
}

bool DisplayObject::hitContent(Point local, bool) const { return contentBounds().contains(local.x, local.y); }

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) return getBounds(root()).contains(stageX, stageY);
    // The exact test tries the object's own content, then its visible children recursively. The
    // object's own `visible` is left to the caller.
    Point local = globalToLocal({stageX, stageY});
    if (hitContent(local, true)) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(this))
        for (const auto& child : c->children())
            if (child->visible && child->hitTestPoint(stageX, stageY, true)) return true;
    return false;
}

void DisplayObject::setFilters(std::vector<Filter> filters) {
    filters_ = std::move(filters);
    markContentChanged();
}

void DisplayObject::setMask(const std::shared_ptr<DisplayObject>& m) {
    // The old mask is released before the new one is counted, so setting the same mask again
    // leaves its count unchanged. An object given as its own mask ends up with none.
    if (auto old = mask_.lock()) --old->maskUsers_;
    mask_ = m;
    if (m && m.get() != this) ++m->maskUsers_;
    else mask_.reset();
    markContentChanged();
}

void DisplayObject::setCacheAsBitmap(bool on) {
    cacheAsBitmap_ = on;
    markContentChanged();
}

// Setters of filters, mask and caching raise this revision; moving, scaling and turning do not.
void DisplayObject::markContentChanged() { ++contentRevision_; }

std::shared_ptr<DisplayObjectContainer> DisplayObject::parentShared() const {
    if (!parent_) return nullptr;
    // The parent must itself be owned by a shared_ptr, otherwise shared_from_this throws.
    return std::static_pointer_cast<DisplayObjectContainer>(parent_->shared_from_this());
}

void DisplayObject::removeFromParent() {
    if (parent_) parent_->removeChild(this);
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* p = this;
    while (p->parent_) p = p->parent_;
    return p;
}

Stage* DisplayObject::stage() const {
    // Being on stage simply means that the topmost ancestor is a Stage; otherwise this gives null.
    return dynamic_cast<Stage*>(const_cast<DisplayObject*>(root()));
}

bool DisplayObject::getNumber(std::string_view prop, double& out) const {
    if (prop == "x") out = x;
    else if (prop == "y") out = y;
    else if (prop == "scaleX") out = scaleX;
    else if (prop == "scaleY") out = scaleY;
    else if (prop == "alpha") out = alpha;
    else if (prop == "rotation") out = rotation_;
    else if (prop == "width") out = width();
    else if (prop == "height") out = height();
    else return false;
    return true;
}

// True means the name is known, not that the value was taken: a NaN rotation or a width for empty
// content is ignored and still gives true.
bool DisplayObject::setNumber(std::string_view prop, double value) {
    if (prop == "x") x = value;
    else if (prop == "y") y = value;
    else if (prop == "scaleX") scaleX = value;
    else if (prop == "scaleY") scaleY = value;
    else if (prop == "alpha") alpha = value;
    else if (prop == "rotation") setRotation(value);
    else if (prop == "width") setWidth(value);
    else if (prop == "height") setHeight(value);
    else return false;
    return true;
}

bool DisplayObject::dispatchEvent(Event& event) {
    if (!event.target) event.target = this;
    // Keep every object on the path alive while listeners run.
    std::vector<DisplayObject*> path;  // parent first, root last
    std::vector<std::shared_ptr<DisplayObject>> keepAlive;
    keepAlive.push_back(weak_from_this().lock());
    // The path is fixed before any listener runs, so reparenting during dispatch does not change
    // who is called. An object not owned by a shared_ptr adds a null entry and is not kept alive.
    for (DisplayObject* p = parent_; p; p = p->parent_) {
        path.push_back(p);
        keepAlive.push_back(p->weak_from_this().lock());
    }

    auto* mouse = dynamic_cast<MouseEvent*>(&event);
    auto* touch = dynamic_cast<TouchEvent*>(&event);
    // Each node on the path has its own coordinates, so the local point is worked out again before
    // its listeners run.
    auto setLocal = [&](DisplayObject& node) {
        if (mouse) {
            Point l = node.globalToLocal({mouse->stageX, mouse->stageY});
            mouse->localX = l.x, mouse->localY = l.y;
        } else if (touch) {
            Point l = node.globalToLocal({touch->stageX, touch->stageY});
            touch->localX = l.x, touch->localY = l.y;
        }
    };

    event.phase = Event::Phase::Capturing;
    // For a button in a panel under the root, capturing visits root then panel, the button
    // follows, and bubbling visits panel then root.
    for (auto it = path.rbegin(); it != path.rend() && !event.propagationStopped(); ++it) {
        setLocal(**it);
        (*it)->invokeListeners(event, true);
    }
    if (!event.propagationStopped()) {
        event.phase = Event::Phase::AtTarget;
        setLocal(*this);
        invokeListeners(event, false);
    }
    if (event.bubbles) {
        event.phase = Event::Phase::Bubbling;
        for (auto it = path.begin(); it != path.end() && !event.propagationStopped(); ++it) {
            setLocal(**it);
            (*it)->invokeListeners(event, false);
        }
    }
    event.currentTarget = nullptr;
    return !event.propagationStopped();
}

std::string DisplayObject::describe() const {
    return name.empty() ? std::string("[object DisplayObject]") : "[object DisplayObject " + name + "]";
}

void broadcastStageEvent(DisplayObject& node, const char* type) {
    std::shared_ptr<DisplayObject> keep = node.weak_from_this().lock();
    Event e(type, false);
    node.dispatchEvent(e);
    if (auto* c = dynamic_cast<DisplayObjectContainer*>(&node)) {
        // A copy of the list keeps the loop valid and the children alive while listeners add or
        // remove some.
        auto kids = c->children();
        for (auto& k : kids) broadcastStageEvent(*k, type);
    }
}

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children held elsewhere outlive the container and must not keep a dangling parent pointer.
    // No removal events are sent here.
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
    // Adding a child again to its own parent only moves it, without events.
    if (child->parent_ == this) {
        setChildIndex(child.get(), index);
        return;
    }
    if (child->parent_) child->parent_->removeChild(child.get());
    if (child->parent_) return;  // a removal handler put it somewhere else
    // Clamped only now, because removal handlers may have changed the number of children; with
    // three children, index 9 becomes 3.
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, keep);
    keep->parent_ = this;
    childAdded(*keep);
    Event added(EventType::Added, true);
    keep->dispatchEvent(added);
    // A listener of Added may have taken the child out again, so its parent is checked before the
    // stage is announced.
    if (keep->parent_ == this && stage()) broadcastStageEvent(*keep, EventType::AddedToStage);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    return removeChildAt(getChildIndex(child));
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    std::shared_ptr<DisplayObject> removed = children_[static_cast<size_t>(index)];
    Event removedEvent(EventType::Removed, true);
    // Both events go out while the child is still attached, so Removed can bubble to its ancestors
    // and listeners still find the stage.
    removed->dispatchEvent(removedEvent);
    if (stage()) broadcastStageEvent(*removed, EventType::RemovedFromStage);
    // Handlers may have moved things around; remove wherever it stands now.
    int now = getChildIndex(removed.get());
    // A listener has already taken it out; its parent pointer may belong to another container by
    // now and is left alone.
    if (now < 0) return removed;
    children_.erase(children_.begin() + now);
    removed->parent_ = nullptr;
    childRemoved(*removed);
    return removed;
}

// Taking the last child avoids shifting the others. Children added by a removal listener are
// removed as well, since the loop runs until the list is empty.
void DisplayObjectContainer::removeChildren() {
    while (!children_.empty()) removeChildAt(numChildren() - 1);
}

void DisplayObjectContainer::setChildIndex(const DisplayObject* child, int index) {
    int from = getChildIndex(child);
    if (from < 0) return;
    // The index is the final position: moving A to 2 in A, B, C gives B, C, A.
    index = std::clamp(index, 0, numChildren() - 1);
    auto keep = children_[static_cast<size_t>(from)];
    children_.erase(children_.begin() + from);
    children_.insert(children_.begin() + index, keep);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

// Looks at direct children only and gives the first match in list order.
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

// A node counts as containing itself. addChildAt relies on this upward walk to refuse cycles,
// which would make the parent loops endless.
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
