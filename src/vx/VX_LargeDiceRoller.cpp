/*
 * Keeps a record of what each die slot shows and copies that record onto the art clips on request.
 * The constructor fills the records first, then builds the art and shows each slot that has a
 * clip. Afterwards a caller changes a slot's record and calls `showSlot` to make it visible.
 * Records and art sit in two vectors of equal length, matched by slot number minus one.
 */
#include "vx/VX_LargeDiceRoller.hpp"

#include <cmath>

#include "platform/display/ArtLibrary.hpp"
#include "platform/display/MovieClip.hpp"
#include "platform/text/TextField.hpp"

namespace {

constexpr const char* kPaneArt = "VX_DicePane";
constexpr int kRestFrame = 1;
constexpr int kRollFrame = 2;

// A named child found through a chain of names ("icosaHolder", "icosaScaler", ...).
std::shared_ptr<platform::DisplayObject> childAt(const std::shared_ptr<platform::DisplayObject>& from,
                                                 std::initializer_list<const char*> path) {
    auto at = from;
    for (const char* name : path) {
        // A null start or a link that is not a container ends the walk with null, so callers can
        // pass on a lookup that failed.
        auto* holder = dynamic_cast<platform::DisplayObjectContainer*>(at.get());
        if (!holder) return nullptr;
        at = holder->getChildByName(name);
    }
    return at;
}

}  // namespace

VX_LargeDiceRoller::VX_LargeDiceRoller(int numDice, int authoredWidth, int authoredHeight, const char* artName)
    : authoredWidth_(authoredWidth), authoredHeight_(authoredHeight) {
    mouseEnabled = false;
    mouseChildren = false;
    for (int i = 1; i <= numDice; ++i) {
        VX_DieSlot s;
        s.slot = i;
        dice_.push_back(s);
    }
    art_.resize(dice_.size());
    makeArt(artName);
}

void VX_LargeDiceRoller::makeArt(const char* artName) {
    auto& library = platform::ArtLibrary::instance();
    if (!library.has(artName)) return;
    if (library.has(kPaneArt)) {
        // The pane is added before the dice set, so it lies behind the dice.
        pane_ = library.create(kPaneArt);
        addChild(pane_);
    }
    diceSet_ = library.create(artName);
    addChild(diceSet_);
    for (std::size_t i = 0; i < dice_.size(); ++i) {
        auto& a = art_[i];
        // Slot numbers start at 1 while the vectors start at 0: index 0 looks for "dice1".
        a.clip = std::dynamic_pointer_cast<platform::MovieClip>(childAt(diceSet_, {("dice" + std::to_string(i + 1)).c_str()}));
        if (!a.clip) continue;
        auto icosa = childAt(a.clip, {"icosaHolder", "icosaScaler", "icosa"});
        a.result = std::dynamic_pointer_cast<platform::TextField>(childAt(icosa, {"dieResult"}));
        a.glow = std::dynamic_pointer_cast<platform::MovieClip>(childAt(icosa, {"glow"}));
        // The die's own background is hidden from the start.
        if (auto bg = childAt(icosa, {"bg"})) bg->visible = false;
        if (a.result) {
            // The number stands centred on the die's face, whatever its width.
            a.result->setAutoSize(platform::TextField::AutoSize::None);
            // Both steps use the old width, so the move must come before the doubling. A field at
            // x 10 and 40 wide becomes x -10 and 80 wide, and its middle stays at 30.
            a.result->x -= a.result->width() / 2;
            a.result->setWidth(a.result->width() * 2);
        }
        showSlot(static_cast<int>(i + 1));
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
        // The text and colour of the last result stay in the record; only how the slot is
        // displayed goes back.
        s->visible = false;
        s->frame = 1;
        s->resultOnDie = false;
        s->resultAlpha = 0;
        s->glowing = false;
        showSlot(n);
    }
}

std::shared_ptr<platform::TextField> VX_LargeDiceRoller::resultField(int number) const {
    if (number < 1 || number > numDice()) return nullptr;
    return art_[static_cast<std::size_t>(number - 1)].result;
}

void VX_LargeDiceRoller::showSlot(int number) {
    const VX_DieSlot* s = slot(number);
    if (!s) return;
    auto& a = art_[static_cast<std::size_t>(number - 1)];
    if (!a.clip) return;
    a.clip->visible = s->visible;
    // The clip moves only when the recorded frame changes, so repeated calls do not restart a
    // running roll. `shownFrame` starts at 0, which makes the first call place a clip at rest.
    if (s->frame != a.shownFrame) {
        a.shownFrame = s->frame;
        if (s->frame >= kRollFrame) a.clip->gotoAndPlay(kRollFrame);
        else a.clip->gotoAndStop(kRestFrame);
    }
    if (a.result) {
        platform::TextFormat f = a.result->defaultTextFormat();
        if (f.color != s->resultColor) {
            f.color = s->resultColor;
            a.result->setDefaultTextFormat(f);
        }
        const std::string shown = "<p align='center'>" + s->resultText + "</p>";
        if (a.result->htmlText() != shown) a.result->setHtmlText(shown);
        a.result->visible = s->resultOnDie;
        if (!s->resultOnDie) a.result->alpha = 0;
    }
    if (a.glow && s->glowing != a.shownGlow) {
        a.shownGlow = s->glowing;
        a.glow->visible = s->glowing;
        if (s->glowing) a.glow->gotoAndPlay(kRollFrame);
        else a.glow->gotoAndStop(kRestFrame);
    }
    // A slot that has never glowed skips the block above, because both flags start false; this
    // line hides its glow art.
    if (a.glow && !s->glowing) a.glow->visible = false;
}

void VX_LargeDiceRoller::setSize(int width, int height) {
    // One factor serves both axes, taken from the width alone: 165 over an authored 330 gives 0.5.
    const double s = authoredWidth_ > 0 ? double(width) / authoredWidth_ : 1;
    if (pane_) {
        pane_->setWidth(width);
        pane_->setHeight(height);
        pane_->x = -std::trunc(width / 2.0);
        pane_->y = -std::trunc(height / 2.0);
    }
    if (diceSet_) diceSet_->scaleX = diceSet_->scaleY = s;
}
