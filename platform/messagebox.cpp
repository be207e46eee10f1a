/*
 * Routes message boxes through one replaceable handler held in a function-local static, so Show
 * works before any window library has set its own.
 */
#include "platform/messagebox.h"

#include <cstdio>

namespace MessageBox {
namespace {

Result StandIn(const std::string &text, Icon, Buttons buttons)
{
    // Nobody can answer here, so the result follows from the buttons alone and the icon is
    // ignored.
    std::fprintf(stderr, "%s\n", text.c_str());
    switch (buttons) {
    case Buttons::YesNo:
        return Result::Yes;
    case Buttons::AbortIgnore:
        return Result::Abort;
    case Buttons::Ok:
        break;
    }
    return Result::Ok;
}

Handler &Current()
{
    static Handler handler = StandIn;
    return handler;
}

} // namespace

Handler SetHandler(Handler handler)
{
    Handler previous = Current();
    Current() = handler ? std::move(handler) : Handler(StandIn);
    return previous;
}

Result Show(const std::string &text, Icon icon, Buttons buttons)
{
    // Copy first: a handler may replace itself while its box is open.
    const Handler handler = Current();
    return handler(text, icon, buttons);
}

} // namespace MessageBox
