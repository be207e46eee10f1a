#include "platform/gui/application.h"

#include "platform/errors.h"
#include "platform/gui/messagebox_gui.h"

#include <QMessageBox>

namespace {

void showCritical(const std::exception &error)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                          QString::fromStdString(error.what()));
}

TApplication::ExceptionHandler exceptionHandler = showCritical;

} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    InstallGuiMessageBoxes();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const Exception &error) {
        ShowException(error);
    }
    return false;
}

QFont FormFont(int pixelSize)
{
    QFont face = QApplication::font();
    face.setFamily(QStringLiteral("Sans Serif"));
    face.setStyleHint(QFont::SansSerif);
    face.setPixelSize(pixelSize);
    return face;
}

void TApplication::ShowException(const std::exception &error)
{
    exceptionHandler(error);
}

TApplication::ExceptionHandler TApplication::SetExceptionHandler(ExceptionHandler handler)
{
    const ExceptionHandler previous = exceptionHandler;
    exceptionHandler = handler ? handler : showCritical;
    return previous;
}
