/*
 * Covers the item list's positional access, change notices and sorting, along with the value
 * conversions used in comparisons. Items are shared pointers and are found by identity, while
 * results are compared through their labels. Changes reach listeners as a kind and an index, which
 * the tests collect in order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/ui/ItemList.hpp"

using platform::ItemList;
using platform::ItemListChange;
using platform::ItemPtr;
using platform::ListItem;

namespace {

// Reduces the list to its labels in order, so one comparison checks both content and sequence.
std::vector<std::string> labels(const ItemList& list) {
    std::vector<std::string> out;
    for (const auto& item : list.items()) out.push_back(item->label);
    return out;
}

// The extra value is stored only when a field name is given; otherwise the item has no such entry.
ItemPtr itemWith(std::string label, platform::ItemValue data, std::string field = {}, platform::ItemValue v = {}) {
    auto item = ListItem::make(std::move(label), std::move(data));
    if (!field.empty()) item->fields[field] = std::move(v);
    return item;
}

}  // namespace

TEST(ItemList, PositionalAccessAndIdentity) {
    ItemList list;
    auto a = ListItem::make("a"), b = ListItem::make("b"), twin = ListItem::make("a");
    list.addItem(a);
    list.addItemAt(b, 0);
    EXPECT_EQ(labels(list), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(list.getItemIndex(a), 1);
    EXPECT_EQ(list.getItemIndex(twin), -1);  // equal content, other item
    EXPECT_EQ(list.getItemAt(0), b);
    // Reading, removing and replacing accept 0 to length - 1, while inserting also accepts the
    // length itself, to append. With two items, 2 fails for the former and 3 for the latter. The
    // final length check shows that failed calls change nothing.
    EXPECT_THROW(list.getItemAt(2), std::out_of_range);
    EXPECT_THROW(list.getItemAt(-1), std::out_of_range);
    EXPECT_THROW(list.addItemAt(twin, 3), std::out_of_range);
    EXPECT_THROW(list.removeItemAt(2), std::out_of_range);
    EXPECT_THROW(list.replaceItemAt(twin, 2), std::out_of_range);
    EXPECT_EQ(list.length(), 2);
}

TEST(ItemList, OneNoticePerChange) {
    ItemList list;
    std::vector<std::pair<ItemListChange::Kind, int>> notices;
    auto id = list.addChangeListener([&](const ItemListChange& c) { notices.emplace_back(c.kind, c.index); });
    auto a = ListItem::make("a"), b = ListItem::make("b"), c = ListItem::make("c");
    list.addItem(a);
    list.addItem(b);
    list.addItemAt(c, 1);
    // The list was a, c, b and is now d, c, b, with the displaced item returned. That is why
    // removing b next reports index 2.
    EXPECT_EQ(list.replaceItemAt(ListItem::make("d"), 0), a);
    EXPECT_EQ(list.removeItem(b), b);
    EXPECT_EQ(list.removeItem(a), nullptr);  // no longer there: no notice
    EXPECT_EQ(list.removeItemAt(0)->label, "d");
    // One item is left, yet sorting still gives a notice. Changes to the whole list carry index
    // -1, as no single place applies.
    list.sortOn("label");
    list.removeAll();
    using K = ItemListChange::Kind;
    EXPECT_EQ(notices, (std::vector<std::pair<K, int>>{{K::Add, 0}, {K::Add, 1}, {K::Add, 1}, {K::Replace, 0},
                                                        {K::Remove, 2}, {K::Remove, 0}, {K::Sort, -1},
                                                        {K::RemoveAll, -1}}));
    list.removeChangeListener(id);
    // The listener is gone, so the count stays at 8.
    list.addItem(a);
    EXPECT_EQ(notices.size(), 8u);
}

TEST(ItemList, ListenerRemovedDuringNoticeIsNotCalled) {
    ItemList list;
    int second = 0;
    ItemList::ListenerId secondId = 0;
    // The id is captured by reference and filled in below, before the first change. The second
    // listener is registered but must be skipped even in the notice already under way.
    list.addChangeListener([&](const ItemListChange&) { list.removeChangeListener(secondId); });
    secondId = list.addChangeListener([&](const ItemListChange&) { ++second; });
    list.addItem(ListItem::make("a"));
    EXPECT_EQ(second, 0);
}

TEST(ItemList, SortByComparisonIsStable) {
    ItemList list({itemWith("b1", 2), itemWith("a", 1), itemWith("b2", 2), itemWith("c", 3)});
    // Only the sign of the result matters, with 0 for equal. The cast drops fractions, which is
    // harmless for these whole numbers. b1 and b2 both hold 2 and must keep their order.
    list.sort([](const ListItem& x, const ListItem& y) {
        return static_cast<int>(x.data.number() - y.data.number());
    });
    EXPECT_EQ(labels(list), (std::vector<std::string>{"a", "b1", "b2", "c"}));
}

TEST(ItemList, SortOnFieldWithOptions) {
    // Gives each case the same unsorted start, since sorting works in place. The ranks mix texts,
    // a number and an empty value on purpose.
    auto make = [] {
        return ItemList({itemWith("Zed", {}, "rank", "10"), itemWith("alf", {}, "rank", 9),
                         itemWith("Bob", {}, "rank", "100"), itemWith("carl", {}, "rank", {})});
    };
    struct Case {
        const char* field;
        unsigned options;
        std::vector<std::string> expected;
    };
    // Plain text order puts capitals before small letters, so "Zed" precedes "alf" unless case is
    // ignored. Descending reverses the whole order, so the item without a number moves from last
    // to first.
    const Case cases[] = {
        {"label", ItemList::None, {"Bob", "Zed", "alf", "carl"}},
        {"label", ItemList::CaseInsensitive, {"alf", "Bob", "carl", "Zed"}},
        {"label", ItemList::CaseInsensitive | ItemList::Descending, {"Zed", "carl", "Bob", "alf"}},
        {"rank", ItemList::None, {"carl", "Zed", "Bob", "alf"}},        // as texts: "", "10", "100", "9"
        {"rank", ItemList::Numeric, {"alf", "Zed", "Bob", "carl"}},     // 9, 10, 100, then no number
        {"rank", ItemList::Numeric | ItemList::Descending, {"carl", "Bob", "Zed", "alf"}},
    };
    for (const auto& c : cases) {
        ItemList list = make();
        list.sortOn(c.field, c.options);
        EXPECT_EQ(labels(list), c.expected) << c.field << " " << c.options;
    }
}

TEST(ItemValue, ConvertsForComparison) {
    using platform::ItemValue;
    // A text compared with a number is converted first, so "3.0" equals 3 although it differs from
    // the text "3".
    EXPECT_TRUE(ItemValue("3").looseEquals(3));
    EXPECT_TRUE(ItemValue(3.0).looseEquals("3.0"));
    EXPECT_FALSE(ItemValue("3.0").looseEquals("3"));  // two texts compare as texts
    EXPECT_TRUE(ItemValue(true).looseEquals(1));
    // An empty value is not treated as zero.
    EXPECT_FALSE(ItemValue().looseEquals(0));
    // NaN equals nothing, not even itself, so a text that is no number cannot match it.
    EXPECT_FALSE(ItemValue("abc").looseEquals(ItemValue(std::nan(""))));
    EXPECT_EQ(ItemValue(2.5).text(), "2.5");
    EXPECT_EQ(ItemValue(false).text(), "false");
}
