#pragma once

class VX_Engine;
class VX_Log;

// The log window as the game log uses it. The log makes it by the class name
// "vx.main.VX_LogWindow" when the view registered one; headless there is none.
class VX_LogWindowApi {
public:
    virtual ~VX_LogWindowApi() = default;
    virtual void attach(VX_Engine* engine, VX_Log* log) = 0;
    virtual void setSize(int width, int height, int itemSize) = 0;
    virtual void toggleLog() = 0;
    virtual void showLog() = 0;
    virtual void hideLog() = 0;
    virtual void updateLog() = 0;
    virtual bool isShowing() const = 0;
    virtual void release() = 0;
};
