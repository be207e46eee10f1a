#include "ui/main.h"

#include "platform/dbus/poweroff_linux.h"
#include "platform/formatsettings.h"
#include "platform/gui/application.h"

#include <QIcon>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    // The name the desktop shows for the program. No display name is set: under X11 Qt would
    // append it to every other window's title ("Options — Quillfen"); message boxes fall back to
    // this name for their title.
    TApplication::setApplicationName(QStringLiteral("Quillfen"));
    TApplication::setWindowIcon(QIcon(QStringLiteral(":/images/Image1.png")));
    LoadFormatSettingsFromSystem();
    // Only the program itself may power the computer off; nothing else installs the system bus.
    PowerOff::InstallSystemBus();

    auto *window = new TForm1;
    window->show();
    const int code = TApplication::exec();

    // A run may still be going on: its worker is blocked waiting for a tool, and destroying a
    // running thread object aborts the process. End here without destroying anything, leaving
    // the tool to run on in its own session.
    if (window->TasksRunning) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    delete window;
    return code;
}
