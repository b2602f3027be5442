/*
 * Makes the grabber on the first request and keeps it in a function-local static. If the
 * allocation fails the pointer stays empty, and the next call tries again.
 */
#include "capture/Grabbix.h"

#include "capture/FGDShow.h"

#include <memory>
#include <new>

namespace {

// Destroyed when the library is unloaded.
std::unique_ptr<CFGDShow>& Grabber()
{
    static std::unique_ptr<CFGDShow> grabber;
    return grabber;
}

} // namespace

FGBoard* GetFG()
{
    auto& grabber = Grabber();
    if (!grabber)
        grabber.reset(new (std::nothrow) CFGDShow);
    return grabber.get();
}
