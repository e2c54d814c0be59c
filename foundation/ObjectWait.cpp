/*
 * Waits by polling: the condition is tested first, so one already true returns without running the
 * loop, and no timeout ends the wait.
 */
#include "foundation/ObjectWait.h"

#include "foundation/ThreadAdditions.h"
#include "platform/DispatchQueue.h"

namespace ObjectWait {
namespace {

constexpr double kPollSeconds = 0.001;

}  // namespace

void waitBlock(const std::function<bool()>& block)
{
    while (!block())
        ThreadAdditions::runCurrentLoop(kPollSeconds);
}

void waitBlockOnMainThread(const std::function<bool()>& block)
{
    MainQueue::sync([&block] { waitBlock(block); });
}

}  // namespace ObjectWait
