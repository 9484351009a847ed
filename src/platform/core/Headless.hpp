#pragma once

namespace platform {

// Whether anything the process draws can be seen. The headless battle tool and the server's
// referee run battles whose pieces no one looks at: there texts put off their layout until
// something asks for their size or draws them, and the board makes no pictures of its walls.
// What the battle does stays the same; only work no one would see is left out.
void setNothingShown(bool on);
bool nothingShown();

// Sets it for its lifetime and restores what was there before.
class NothingShown {
public:
    explicit NothingShown(bool on = true);
    ~NothingShown();
    NothingShown(const NothingShown&) = delete;
    NothingShown& operator=(const NothingShown&) = delete;

private:
    bool before_;
};

}  // namespace platform
