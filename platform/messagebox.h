#pragma once

#include <functional>
#include <string>

// Modal message boxes, reachable from code without widgets. The windows' library installs the
// real boxes (platform/gui/messagebox_gui.h); tests install a recorder. Call on the main thread
// only: the worker reaches it through its waiting delivery.
namespace MessageBox {

enum class Icon { Warning, Error, Information, Question };
enum class Buttons { Ok, YesNo, AbortIgnore };
enum class Result { Ok, Yes, No, Abort, Ignore };

using Handler = std::function<Result(const std::string &text, Icon icon, Buttons buttons)>;

// Replaces the handler; returns the one it replaced. An empty handler restores the stand-in,
// which writes the text to stderr and answers with the first button.
Handler SetHandler(Handler handler);

Result Show(const std::string &text, Icon icon, Buttons buttons);

} // namespace MessageBox
