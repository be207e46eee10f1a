#include "platform/formatsettings.h"
#include "platform/gui/application.h"

#include <QMainWindow>

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TApplication::setApplicationDisplayName(QStringLiteral("Quillfen"));
    LoadFormatSettingsFromSystem();
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quillfen"));
    window.show();
    return app.exec();
}
