/*
 * Holds a list's items, selection, look and scrolling, and leaves the drawing of single rows to
 * Zeph_TouchListCell. Look setters run through setLook, which stores the value in the list's own
 * skin, invalidates with a flag naming the kind of change and, in a list that controls the global
 * skin, copies the value there and broadcasts the flag. Look getters read through skinSource, so
 * that pointer decides whose values are shown. The style sheet and the four state bitmaps are kept
 * by the list and shared by its cells, which hold a plain pointer back to it and must drop it
 * before the list dies.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Zeph_ScrollBar.hpp"
#include "foundation/Zeph_TouchListCell.hpp"
#include "foundation/Zeph_UIComponent.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/text/TextFormat.hpp"
#include "platform/ui/ItemList.hpp"

// The look values of a touch list (colours 0xRRGGBB).
struct Zeph_TouchListSkin {
    // The cell compares this text with the CELL_AA constants, so a default has to match one of
    // them exactly. This one equals CELL_AA_DEVICE and leaves embedFonts off.
    std::string cellAntiAlias = "Use device fonts";
    std::uint32_t cellBorderWidth = 1;
    std::uint32_t cellColorBorder = 0x404040;
    std::uint32_t cellColorUp = 0x000000;
    std::uint32_t cellColorUpSelected = 0xCCCCCC;
    std::uint32_t cellColorDown = 0xFEBC27;
    std::uint32_t cellColorDownSelected = 0xFEBC27;
    // When on, the cell scales its label by row height over kLabelRowHeight. A 44-pixel row gives
    // 2.0, and the default 53 gives about 2.41.
    bool cellLabelScaling = false;
    int cellPaddingLeft = 0;
    int cellPaddingRight = 0;
    std::string cellStyleAlignH = "left";
    std::string cellStyleAlignV = "center";
    std::string cellStyleFont = "Arial";
    std::uint32_t cellStyleFontSize = 12;
    // The four text colours follow pressed and selected. The cell's styleName() returns these
    // field names as tag names, so renaming one here means checking the names used there and in
    // the style sheet.
    std::uint32_t cellTextUp = 0xFFFFFF;
    std::uint32_t cellTextUpSelected = 0x000000;
    std::uint32_t cellTextDown = 0x000000;
    std::uint32_t cellTextDownSelected = 0x000000;
    std::uint32_t listBorderWidth = 1;
    std::uint32_t listColorBG = 0x000000;
    std::uint32_t listColorBorder = 0x000000;
    bool operator==(const Zeph_TouchListSkin&) const = default;
};

// The tap on a row: column, content row, item index and item.
class Zeph_ItemClickEvent : public platform::Event {
public:
    static constexpr const char* ITEM_CLICK = "itemClick";
    Zeph_ItemClickEvent() : platform::Event(ITEM_CLICK, false) {}
    platform::ItemClickEvent click;
};

// The one list control: virtual rows over an observable item list, flick scrolling by
// touch or a classic bar with a mouse, single selection by a tap.
class Zeph_TouchList final : public Zeph_UIComponent {
public:
    // Device turns embedded fonts off in the cell. The other two turn them on, and readability
    // also sets advancedAntiAlias.
    static constexpr const char* CELL_AA_DEVICE = "Use device fonts";
    static constexpr const char* CELL_AA_ANIMATION = "Anti-alias for animation";
    static constexpr const char* CELL_AA_READABILITY = "Anti-alias for readability";
    static constexpr const char* CELL_ALIGN_VTOP = "top";
    static constexpr const char* CELL_ALIGN_VCENTER = "center";
    static constexpr const char* CELL_ALIGN_VBOTTOM = "bottom";
    static constexpr const char* CELL_ALIGN_HLEFT = "left";
    static constexpr const char* CELL_ALIGN_HCENTER = "center";
    static constexpr const char* CELL_ALIGN_HRIGHT = "right";
    static constexpr const char* CELL_ALIGN_HJUSTIFY = "justify";
    // Labels are authored for rows of this height; scaling labels follows the row height.
    static constexpr double kLabelRowHeight = 22;

    Zeph_TouchList();
    ~Zeph_TouchList() override;
    void destruct() override;
    void deconstruct() { destruct(); }
    void broadcastGlobalSkinChange(std::string_view flag) override;

    // ---- Items ----
    const std::shared_ptr<platform::ItemList>& dataProvider() const { return dataProvider_; }
    void setDataProvider(std::shared_ptr<platform::ItemList> list);
    int length() const { return dataProvider_ ? dataProvider_->length() : 0; }
    platform::ItemPtr getItemAt(int index) const;
    void addItem(platform::ItemPtr item);
    void addItemAt(platform::ItemPtr item, int index);
    platform::ItemPtr replaceItemAt(platform::ItemPtr item, int index);
    void removeAll();
    platform::ItemPtr removeItem(const platform::ItemPtr& item);
    platform::ItemPtr removeItemAt(int index);
    void sortItems(const platform::ItemList::Compare& compare);
    void sortItemsOn(std::string_view field, unsigned options = platform::ItemList::None);
    int indexOfItemProp(const std::string& value, std::string_view field = "data") const;

    // ---- Labels ----
    std::function<std::string(const platform::ItemPtr&)> labelFunction;
    // The cell places the result inside a style tag and sets it as HTML, so tags in the returned
    // string act as markup and are not shown as typed.
    std::string itemToLabel(const platform::ItemPtr& item) const;

    // ---- Selection ----
    int selectedIndex() const { return selectedIndex_; }
    void setSelectedIndex(int index);
    // The selected item, or null when none (holders read it as -1 through selectedItemIsNone).
    platform::ItemPtr selectedItem() const;
    // Looks at the item and not at the index, so a null item counts as no selection even if
    // selectedIndex_ is not -1.
    bool hasSelectedItem() const { return selectedItem() != nullptr; }
    void setSelectedItem(const platform::ItemPtr& item);
    // Called after every change of the items.
    std::function<void()> onChange;

    // ---- Scrolling and structure ----
    void scrollToIndex(int index);
    // With nothing selected this hands on -1, so scrollToIndex has to cope with that value.
    void scrollToSelected() { scrollToIndex(selectedIndex_); }
    const std::string& scrollMode() const { return scrollBar_->scrollMode(); }
    void setScrollMode(std::string_view mode);
    const std::string& scrollPolicyVertical() const { return scrollPolicyVertical_; }
    void setScrollPolicyVertical(std::string_view policy);
    std::uint32_t listRowHeight() const { return listRowHeight_; }
    void setListRowHeight(std::uint32_t h);
    std::uint32_t rowHeight() const { return listRowHeight_; }
    void setRowHeight(std::uint32_t h) { setListRowHeight(h); }
    std::uint32_t listColumnCount() const { return listColumnCount_; }
    void setListColumnCount(std::uint32_t n);
    std::uint32_t columnCount() const { return listColumnCount_; }
    void setColumnCount(std::uint32_t n) { setListColumnCount(n); }
    std::uint32_t listColumnWidth() const { return listColumnWidth_; }
    void setListColumnWidth(std::uint32_t w);
    std::uint32_t columnWidth() const { return listColumnWidth_; }
    void setColumnWidth(std::uint32_t w) { setListColumnWidth(w); }
    double listWidth() const { return myWidth; }
    double listHeight() const { return myHeight; }
    std::uint32_t cellWidth() const { return cellWidth_; }

    bool canScroll = false;
    bool focusEnabled = false;

    // Scroll bar look, kept by the bar.
    std::uint32_t scrollColorUp() const { return scrollBar_->scrollColorUp(); }
    std::uint32_t scrollColorOver() const { return scrollBar_->scrollColorOver(); }
    std::uint32_t scrollColorDown() const { return scrollBar_->scrollColorDown(); }
    std::uint32_t scrollColorDisabled() const { return scrollBar_->scrollColorDisabled(); }
    std::uint32_t scrollColorArrows() const { return scrollBar_->scrollColorArrows(); }
    std::uint32_t scrollColorTrack() const { return scrollBar_->scrollColorTrack(); }
    std::uint32_t scrollTrackWidth() const { return scrollBar_->scrollTrackWidth(); }
    // These go straight to the bar and skip setLook. The scroll bar colours and track width are
    // not part of Zeph_TouchListSkin, so a change of that skin does not carry them.
    void setScrollColorUp(std::uint32_t c) { scrollBar_->setScrollColorUp(c); }
    void setScrollColorOver(std::uint32_t c) { scrollBar_->setScrollColorOver(c); }
    void setScrollColorDown(std::uint32_t c) { scrollBar_->setScrollColorDown(c); }
    void setScrollColorDisabled(std::uint32_t c) { scrollBar_->setScrollColorDisabled(c); }
    void setScrollColorArrows(std::uint32_t c) { scrollBar_->setScrollColorArrows(c); }
    void setScrollColorTrack(std::uint32_t c) { scrollBar_->setScrollColorTrack(c); }
    void setScrollTrackWidth(std::uint32_t w) { scrollBar_->setScrollTrackWidth(w); }

    // ---- Look ----
    const Zeph_TouchListSkin* skinSource;
    const Zeph_TouchListSkin& ownSkin() const { return ownSkin_; }
    // Hands out the shared skin for writing. A write made this way does not invalidate or
    // broadcast, so lists already drawn keep their old look until something else marks them.
    static Zeph_TouchListSkin& globalSkin() { return globalSkin_; }
    static void resetGlobalSkin() { globalSkin_ = Zeph_TouchListSkin{}; }
    static std::size_t instanceCount() { return instances().size(); }

    std::string cellAntiAlias() const { return skinSource->cellAntiAlias; }
    // The flag tells the redraw what went stale: CELL_FORMAT for label layout, CELL_TEXT_STYLE for
    // font and text colours, CELL_SKIN for cell colours and border. A new setter needs the flag
    // that matches what its value feeds, or the old look stays.
    void setCellAntiAlias(const std::string& v) { setLook(&Zeph_TouchListSkin::cellAntiAlias, adjustCellAntiAlias(v), Zeph_InvalidationType::CELL_FORMAT); }
    std::uint32_t cellBorderWidth() const { return skinSource->cellBorderWidth; }
    void setCellBorderWidth(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellBorderWidth, v, Zeph_InvalidationType::CELL_SKIN); }
    std::uint32_t cellColorBorder() const { return skinSource->cellColorBorder; }
    void setCellColorBorder(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellColorBorder, v, Zeph_InvalidationType::CELL_SKIN); }
    std::uint32_t cellColorUp() const { return skinSource->cellColorUp; }
    void setCellColorUp(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellColorUp, v, Zeph_InvalidationType::CELL_SKIN); }
    std::uint32_t cellColorUpSelected() const { return skinSource->cellColorUpSelected; }
    void setCellColorUpSelected(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellColorUpSelected, v, Zeph_InvalidationType::CELL_SKIN); }
    std::uint32_t cellColorDown() const { return skinSource->cellColorDown; }
    void setCellColorDown(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellColorDown, v, Zeph_InvalidationType::CELL_SKIN); }
    std::uint32_t cellColorDownSelected() const { return skinSource->cellColorDownSelected; }
    void setCellColorDownSelected(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellColorDownSelected, v, Zeph_InvalidationType::CELL_SKIN); }
    bool cellLabelScaling() const { return skinSource->cellLabelScaling; }
    void setCellLabelScaling(bool v) { setLook(&Zeph_TouchListSkin::cellLabelScaling, v, Zeph_InvalidationType::CELL_FORMAT); }
    int cellPaddingLeft() const { return skinSource->cellPaddingLeft; }
    void setCellPaddingLeft(int v) { setLook(&Zeph_TouchListSkin::cellPaddingLeft, v, Zeph_InvalidationType::CELL_FORMAT); }
    int cellPaddingRight() const { return skinSource->cellPaddingRight; }
    void setCellPaddingRight(int v) { setLook(&Zeph_TouchListSkin::cellPaddingRight, v, Zeph_InvalidationType::CELL_FORMAT); }
    std::string cellStyleAlignH() const { return skinSource->cellStyleAlignH; }
    void setCellStyleAlignH(const std::string& v) { setLook(&Zeph_TouchListSkin::cellStyleAlignH, adjustCellStyleAlignH(v), Zeph_InvalidationType::CELL_FORMAT); }
    std::string cellStyleAlignV() const { return skinSource->cellStyleAlignV; }
    void setCellStyleAlignV(const std::string& v) { setLook(&Zeph_TouchListSkin::cellStyleAlignV, adjustCellStyleAlignV(v), Zeph_InvalidationType::CELL_FORMAT); }
    std::string cellStyleFont() const { return skinSource->cellStyleFont; }
    void setCellStyleFont(const std::string& v) { setLook(&Zeph_TouchListSkin::cellStyleFont, std::string(v), Zeph_InvalidationType::CELL_TEXT_STYLE); }
    std::uint32_t cellStyleFontSize() const { return skinSource->cellStyleFontSize; }
    void setCellStyleFontSize(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellStyleFontSize, adjustCellStyleFontSize(v), Zeph_InvalidationType::CELL_TEXT_STYLE); }
    std::uint32_t cellTextUp() const { return skinSource->cellTextUp; }
    void setCellTextUp(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellTextUp, v, Zeph_InvalidationType::CELL_TEXT_STYLE); }
    std::uint32_t cellTextUpSelected() const { return skinSource->cellTextUpSelected; }
    void setCellTextUpSelected(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellTextUpSelected, v, Zeph_InvalidationType::CELL_TEXT_STYLE); }
    std::uint32_t cellTextDown() const { return skinSource->cellTextDown; }
    void setCellTextDown(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellTextDown, v, Zeph_InvalidationType::CELL_TEXT_STYLE); }
    std::uint32_t cellTextDownSelected() const { return skinSource->cellTextDownSelected; }
    void setCellTextDownSelected(std::uint32_t v) { setLook(&Zeph_TouchListSkin::cellTextDownSelected, v, Zeph_InvalidationType::CELL_TEXT_STYLE); }
    std::uint32_t listBorderWidth() const { return skinSource->listBorderWidth; }
    void setListBorderWidth(std::uint32_t v) { setLook(&Zeph_TouchListSkin::listBorderWidth, v, Zeph_InvalidationType::STRUCTURE); }
    std::uint32_t listColorBG() const { return skinSource->listColorBG; }
    void setListColorBG(std::uint32_t v) { setLook(&Zeph_TouchListSkin::listColorBG, v, Zeph_InvalidationType::SKIN); }
    std::uint32_t listColorBorder() const { return skinSource->listColorBorder; }
    void setListColorBorder(std::uint32_t v) { setLook(&Zeph_TouchListSkin::listColorBorder, v, Zeph_InvalidationType::SKIN); }

    bool cellLabelMultiline() const { return cellLabelMultiline_; }
    // Kept per list and outside the skin, so the global skin cannot change it. In the cell it
    // turns on word wrap and lets the label find its own height.
    void setCellLabelMultiline(bool v);

    // Cells compare this pointer with the one they hold when they relabel. New styles reach them
    // when the list installs a new sheet object; editing the old one leaves the pointer equal, and
    // the cell does not set it again.
    const std::shared_ptr<platform::StyleSheet>& cellTextStyle() const { return cellTextStyle_; }
    // One bitmap per combination of pressed and selected, shared by the rows. A cell changes state
    // by pointing its own Bitmap at another of the four, with no painting of its own.
    const std::shared_ptr<platform::BitmapData>& cellUpBD() const { return cellUpBD_; }
    const std::shared_ptr<platform::BitmapData>& cellUpSelectedBD() const { return cellUpSelectedBD_; }
    const std::shared_ptr<platform::BitmapData>& cellDownBD() const { return cellDownBD_; }
    const std::shared_ptr<platform::BitmapData>& cellDownSelectedBD() const { return cellDownSelectedBD_; }

    // A line shown in the middle of the list while it holds no rows ("" for none), so that an
    // empty list says it is empty instead of standing as a bare panel.
    void setEmptyText(const std::string& text);
    const std::string& emptyText() const { return emptyText_; }
    bool showsEmptyText() const;

    // ---- Parts, for holders and tests ----
    const std::shared_ptr<Zeph_ScrollBar>& scrollBar() const { return scrollBar_; }
    const std::shared_ptr<platform::Sprite>& rowContainer() const { return rowContainer_; }
    const std::shared_ptr<platform::Bitmap>& background() const { return background_; }
    // A reference to the live vector. Copy it before looping if the loop can change items, scroll
    // or redraw the list.
    const std::vector<std::shared_ptr<Zeph_TouchListCell>>& activeCellRenderers() const { return activeCells_; }
    const std::vector<std::shared_ptr<Zeph_TouchListCell>>& availableCellRenderers() const { return pooledCells_; }
    // The active cell showing this item, or null.
    std::shared_ptr<Zeph_TouchListCell> getItemCell(const platform::ItemPtr& item) const;
    // Background section and item index under a point of the list's own coordinates.
    int getTouchedListBGSection(platform::Point listPoint) const;
    int getTouchedCellIndex(platform::Point listPoint) const;

protected:
    void updateGlobalSkins() override;
    void setSkinSource() override;
    void handleDraw() override;

private:
    // Plain pointers that own nothing, so a list has to be taken out before its memory goes.
    static std::vector<Zeph_TouchList*>& instances();
    void placeEmptyText();
    std::string emptyText_;
    std::shared_ptr<platform::TextField> emptyLabel_;
    static Zeph_TouchListSkin globalSkin_;

    // Single path for skin changes. With black in effect, setCellColorUp(0x112233) writes
    // ownSkin_, invalidates CELL_SKIN and, when _controlsGlobalSkin is set, writes globalSkin_ and
    // broadcasts. T is deduced from both the field and the value, so their types must agree
    // exactly.
    template <class T>
    void setLook(T Zeph_TouchListSkin::*field, T value, const char* flag) {
        // Compares with the skin in effect, so setting the shown value again costs no redraw.
        // While skinSource points at the global skin and this list does not control it, a
        // different value is stored in ownSkin_ but the getters go on returning the global one.
        if (skinSource->*field == value) return;
        ownSkin_.*field = value;
        invalidate(flag);
        // The global value is written before the broadcast, so a list that answers the flag reads
        // the changed skin.
        if (_controlsGlobalSkin) {
            globalSkin_.*field = value;
            broadcastGlobalSkinChange(flag);
        }
    }
    // Values outside the accepted ones come back as the value in effect (so nothing changes).
    std::string adjustCellAntiAlias(const std::string& v) const;
    std::string adjustCellStyleAlignH(const std::string& v) const;
    std::string adjustCellStyleAlignV(const std::string& v) const;
    // Keeps the size at 1 or more: 0 becomes 1 and 12 stays 12.
    static std::uint32_t adjustCellStyleFontSize(std::uint32_t v) { return v < 1 ? 1 : v; }

    void onItemsChanged();
    void subscribe();
    void unsubscribe();
    void drawFrame();
    // Needed before cells are created, because the cell's constructor takes cellTextStyle() at
    // once.
    void buildLabelStyles();
    // A cell keeps the bitmap it was given until its state is shown again, so after a rebuild live
    // cells need showUpState or showDownState to pick up the new ones.
    void buildStateBitmaps();
    void drawList();
    void relayCells();
    void setScrollBar();
    std::uint32_t contentHeight() const;

    void setupSelectMode();
    void removeSelectModes();
    void onRowPress(platform::Event& e);
    void onRowRelease(platform::Event& e);
    platform::Point pointerInList() const;
    void getTouchedCell();
    void getSelectedCell();

    std::shared_ptr<platform::ItemList> dataProvider_;
    // Belongs to the item list that issued it, so unsubscribe has to run while dataProvider_ still
    // points at that list.
    platform::ItemList::ListenerId changeListener_ = 0;
    int selectedIndex_ = -1;
    std::uint32_t listRowHeight_ = 53;
    std::uint32_t listColumnCount_ = 1;
    std::uint32_t listColumnWidth_ = 100;
    std::string scrollPolicyVertical_ = Zeph_ScrollBar::SCROLL_POLICY_AUTO;
    std::uint32_t cellWidth_ = 0;
    bool cellLabelMultiline_ = false;
    Zeph_TouchListSkin ownSkin_;

    std::vector<std::shared_ptr<Zeph_TouchListCell>> activeCells_;
    std::vector<std::shared_ptr<Zeph_TouchListCell>> pooledCells_;
    // Shared ownership keeps the pressed cell alive between press and release, even if a redraw
    // takes it out of activeCells_.
    std::shared_ptr<Zeph_TouchListCell> touchedCell_;
    int listBGSectionTouched_ = -1;

    std::shared_ptr<platform::Bitmap> mask_;
    std::shared_ptr<platform::Bitmap> background_;
    std::shared_ptr<platform::Sprite> rowContainer_;
    std::shared_ptr<Zeph_ScrollBar> scrollBar_;
    std::shared_ptr<platform::BitmapData> frameBD_;
    std::shared_ptr<platform::BitmapData> cellUpBD_, cellUpSelectedBD_, cellDownBD_, cellDownSelectedBD_;
    std::shared_ptr<platform::StyleSheet> cellTextStyle_;

    platform::EventListenerId rowPressListener_ = 0;
    platform::EventListenerId stageReleaseListener_ = 0;
    // The stage that holds the release listener, kept so the listener can be removed from the same
    // object after the list has moved. Weak, so the list does not keep the stage alive.
    std::weak_ptr<platform::DisplayObject> releaseStage_;
};
