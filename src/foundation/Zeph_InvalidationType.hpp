#pragma once

// Names of what changed on a component since its last draw; a component draws once
// before the next render with every name raised in between.
struct Zeph_InvalidationType {
    Zeph_InvalidationType() = delete;
    static constexpr const char* ALL = "all";  // raised at creation; counts as every flag
    static constexpr const char* ANY = "any";  // never raised: asks whether anything is pending
    static constexpr const char* SIZE = "size";
    static constexpr const char* DATA = "data";
    static constexpr const char* SELECTION = "selection";
    static constexpr const char* STRUCTURE = "structure";
    static constexpr const char* SKIN_CONTROLLER = "skinController";
    static constexpr const char* SKIN_SOURCE = "skinSource";
    static constexpr const char* SKIN = "skin";
    static constexpr const char* CELL_SKIN = "cellSkin";
    static constexpr const char* CELL_FORMAT = "cellFormat";
    static constexpr const char* CELL_TEXT_STYLE = "cellTextStyle";
    static constexpr const char* SCROLL_MODE = "scrollMode";
    static constexpr const char* SCROLL_POLICY = "scrollPolicy";
    static constexpr const char* SCROLL_POSITION = "scrollPosition";
    static constexpr const char* SCROLL_STRUCTURE = "scrollStructure";
};
