/*
 * Declares a combo box that puts a closed field in front of a touch list and leaves items,
 * selection, labels and scrolling to that list. Most item calls are handed straight on, while
 * calls that also affect the field text, the list's height or the open state have bodies of their
 * own. The list is created by init() during construction, and the accessors use it without a null
 * test. The stage, the item provider and the frame clock are watched through stored ids, which
 * close(), deconstruct() and the destructor use to unhook.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/Zeph_TouchList.hpp"
#include "platform/core/FrameClock.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"

// A field that opens a touch-list drop-down over everything on the stage. Its art parts
// (box at rest, disabled overlay, pressed look) are drawn here at the authored size and
// sized to the box; the drop-down's rows are exactly as high as the box.
class Zeph_TouchComboBox : public platform::Sprite {
public:
    // Raised just before the list opens, and not at all when there are no items.
    static constexpr const char* OPEN = "open";
    static constexpr const char* CLOSE = "close";
    static constexpr double kAuthoredWidth = 160;
    static constexpr double kAuthoredHeight = 40;  // the field is authored for this height
    static constexpr std::uint32_t kDefaultRowCount = 9;

    // width x height: the size the layout gives it (the authored art, placed at that scale).
    explicit Zeph_TouchComboBox(double width = kAuthoredWidth, double height = kAuthoredHeight);
    ~Zeph_TouchComboBox() override;

    // Lays out the parts from width_ and height_ and sets the row height to match; setSize() calls
    // it.
    virtual void draw();
    void setSize(double w, double h);
    double boxWidth() const { return width_; }
    double boxHeight() const { return height_; }

    void open();
    void close();
    // Still false while OPEN is being sent and still true while CLOSE is.
    bool isOpen() const { return open_; }

    bool enabled() const { return enabled_; }
    // Disabling also closes an open list and drops the pressed look.
    void setEnabled(bool value);

    int selectedIndex() const { return dropdown_->selectedIndex(); }
    // Virtual so that a derived box can update its own display; a choice made in the list arrives
    // through here too.
    virtual void setSelectedIndex(int index);
    // The selected item, or null when none (holders read that as -1).
    platform::ItemPtr selectedItem() const { return dropdown_->selectedItem(); }
    void setSelectedItem(const platform::ItemPtr& item);
    std::string selectedLabel() const { return itemToLabel(selectedItem()); }
    std::string itemToLabel(const platform::ItemPtr& item) const;
    // The selected item's data as text, or an empty string when nothing is selected.
    std::string value() const;
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& text);
    std::uint32_t rowCount() const { return rowCount_; }
    void setRowCount(std::uint32_t n);
    int initialSelection() const { return initialSelection_; }
    void setInitialSelection(int index);
    std::uint32_t listRowHeight() const { return dropdown_->listRowHeight(); }

    const std::shared_ptr<platform::ItemList>& dataProvider() const { return dropdown_->dataProvider(); }
    void setDataProvider(std::shared_ptr<platform::ItemList> list);
    // Replaces the label source without redrawing; the field shows the new text at its next
    // refresh.
    void setLabelFunction(std::function<std::string(const platform::ItemPtr&)> fn) {
        dropdown_->labelFunction = std::move(fn);
    }
    const std::string& scrollMode() const { return dropdown_->scrollMode(); }
    void setScrollMode(std::string_view mode) { dropdown_->setScrollMode(mode); }
    const std::shared_ptr<Zeph_TouchList>& dropdown() const { return dropdown_; }
    int length() const { return dropdown_->length(); }

    void addItem(platform::ItemPtr item) { dropdown_->addItem(std::move(item)); }
    void addItemAt(platform::ItemPtr item, int index) { dropdown_->addItemAt(std::move(item), index); }
    platform::ItemPtr getItemAt(int index) const { return dropdown_->getItemAt(index); }
    platform::ItemPtr removeItem(const platform::ItemPtr& item) { return dropdown_->removeItem(item); }
    void removeItemAt(int index) { dropdown_->removeItemAt(index); }
    platform::ItemPtr replaceItemAt(platform::ItemPtr item, int index) {
        return dropdown_->replaceItemAt(std::move(item), index);
    }
    // Clears the selection as well, so the field goes back to the prompt.
    void removeAll();
    void sortItems(const platform::ItemList::Compare& compare) { dropdown_->sortItems(compare); }
    void sortItemsOn(std::string_view field, unsigned options = platform::ItemList::None) {
        dropdown_->sortItemsOn(field, options);
    }
    int indexOfItemProp(const std::string& v, std::string_view field = "data") const {
        return dropdown_->indexOfItemProp(v, field);
    }

    bool focusEnabled = false;

    // The art parts.
    const std::shared_ptr<platform::Sprite>& upState() const { return upState_; }
    const std::shared_ptr<platform::Sprite>& disabledState() const { return disabledState_; }
    const std::shared_ptr<platform::Sprite>& downState() const { return downState_; }
    const std::shared_ptr<platform::TextField>& comboField() const { return comboField_; }

    void deconstruct();

protected:
    // Called from the constructor, where a virtual call reaches this class's version and not an
    // override in a derived class.
    virtual void init();
    void refreshField();
    void resizeDropdown();
    void placeDropdown();

    // The box's real size in its own units; the object's scale is put back to 1 once these are
    // first read.
    double width_ = 0, height_ = 0;
    std::shared_ptr<Zeph_TouchList> dropdown_;

private:
    void listenToItems();
    void onStagePress(platform::Event& e);
    void stopStageWatches();
    void releaseListeners();

    std::shared_ptr<platform::Sprite> upState_, disabledState_, downState_;
    std::shared_ptr<platform::TextField> comboField_;
    // An upper limit on the rows shown. Placement lowers it when that many rows would not fit the
    // stage.
    std::uint32_t rowCount_ = kDefaultRowCount;
    bool open_ = false;
    bool enabled_ = true;
    std::string prompt_;
    int initialSelection_ = -1;
    // Remembered apart from stage(), so that stage listeners can still be removed after the box
    // has left it; weak, so the box does not keep the stage alive.
    std::weak_ptr<platform::DisplayObject> stage_;
    // The provider that itemsListener_ belongs to, which may differ from the list's current one
    // until listenToItems() runs.
    std::weak_ptr<platform::ItemList> watchedItems_;
    platform::ItemList::ListenerId itemsListener_ = 0;
    std::vector<platform::EventListenerId> ownListeners_;
    std::vector<platform::EventListenerId> dropdownListeners_;
    // Zero means not listening, here and for the frame listener; the code tests this before adding
    // or removing a watch.
    platform::EventListenerId stagePressListener_ = 0, stageReleaseListener_ = 0;
    platform::FrameClock::ListenerId nextFrameListener_ = 0;
};
