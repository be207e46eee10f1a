#include "platform/messagebox.h"

#include <cstdio>

namespace MessageBox {
namespace {

Result standIn(const std::string &text, Icon, Buttons buttons)
{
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

Handler &current()
{
    static Handler handler = standIn;
    return handler;
}

} // namespace

Handler SetHandler(Handler handler)
{
    Handler previous = current();
    current() = handler ? std::move(handler) : Handler(standIn);
    return previous;
}

Result Show(const std::string &text, Icon icon, Buttons buttons)
{
    // Copy first: a handler may replace itself while its box is open.
    const Handler handler = current();
    return handler(text, icon, buttons);
}

} // namespace MessageBox
