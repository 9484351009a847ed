/*
 * Keeps one process-wide atomic flag, stored inverted, which the scope object saves and puts back,
 * so nested scopes unwind correctly.
 */
#include "platform/core/Headless.hpp"

#include <atomic>

namespace platform {

namespace {
std::atomic<bool> shown{true};
}

void setNothingShown(bool on) { shown.store(!on, std::memory_order_relaxed); }
bool nothingShown() { return !shown.load(std::memory_order_relaxed); }

NothingShown::NothingShown(bool on) : before_(nothingShown()) { setNothingShown(on); }
NothingShown::~NothingShown() { setNothingShown(before_); }

}  // namespace platform
