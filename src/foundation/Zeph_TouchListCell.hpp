#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"
#include "platform/text/TextField.hpp"
#include "platform/ui/ItemList.hpp"

class Zeph_TouchList;

// One row of a touch list: a shared state bitmap, the item's own display object when it
// has one, and the item's label in the text style of the row's state.
class Zeph_TouchListCell : public platform::Sprite {
public:
    Zeph_TouchListCell(platform::ItemPtr item, Zeph_TouchList* list, double width, double height);
    ~Zeph_TouchListCell() override;

    void showUpState();
    void showDownState();
    bool selected() const { return selected_; }
    void setSelected(bool value);
    bool pressed() const { return pressed_; }
    const platform::ItemPtr& listItem() const { return listItem_; }
    void setListItem(platform::ItemPtr item);

    void setSize(double w, double h);
    std::uint32_t drawWidth() const { return myWidth; }
    std::uint32_t drawHeight() const { return myHeight; }
    // Draws now when on a sized stage with the gate open and something changed.
    void draw();
    void forceDraw();
    void setZDraw(bool);
    bool zDraw() const { return zDraw_; }
    void destruct() override;
    // The list is going away without a release.
    void forgetList() { list_ = nullptr; }

    const std::shared_ptr<platform::TextField>& label() const { return label_; }
    const std::shared_ptr<platform::Bitmap>& stateBitmap() const { return stateBitmap_; }
    // The style name of the state shown ("cellTextUp", ...).
    const char* styleName() const;

    // Where a label of this text height stands in a row of height h at scale s.
    static double labelY(const std::string& alignV, double textHeight, double rowHeight, double s);

protected:
    void handleDraw();

private:
    void relabel();

    Zeph_TouchList* list_ = nullptr;
    platform::ItemPtr listItem_;
    std::shared_ptr<platform::DisplayObject> shownSource_;
    std::shared_ptr<platform::Bitmap> stateBitmap_;
    std::shared_ptr<platform::TextField> label_;
    std::uint32_t myWidth = 0, myHeight = 0;
    bool selected_ = false;
    bool pressed_ = false;
    bool needsRedraw_ = true;
    bool zDraw_ = false;
    platform::EventListenerId addedListener_ = 0;
};
