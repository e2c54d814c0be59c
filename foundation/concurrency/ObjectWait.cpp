/*
 * Polls a condition and turns the calling thread's event loop between tries; the main-thread form
 * runs the same polling there and returns afterwards.
 */
#include "foundation/concurrency/ObjectWait.h"

#include "foundation/concurrency/ThreadAdditions.h"
#include "platform/core/DispatchQueue.h"

namespace ObjectWait {
namespace {

constexpr double kPollSeconds = 0.001;

} // namespace

void waitBlock(const std::function<bool()>& block)
{
    while (!block())
        ThreadAdditions::runCurrentLoop(kPollSeconds);
}

void waitBlockOnMainThread(const std::function<bool()>& block)
{
    MainQueue::sync([&block] { waitBlock(block); });
}

} // namespace ObjectWait
