#pragma once

#include <gtest/gtest.h>

#include <memory>

namespace vxtest {

// The drawn piece behind a piece the rules hold: these tests run with the drawn pieces, so
// anything else is a fault of the set-up.
template <class Drawn, class Piece>
std::shared_ptr<Drawn> drawn(const std::shared_ptr<Piece>& piece) {
    auto d = std::dynamic_pointer_cast<Drawn>(piece);
    EXPECT_TRUE(d || !piece) << "a plain piece where a drawn one was expected";
    return d;
}

}  // namespace vxtest
