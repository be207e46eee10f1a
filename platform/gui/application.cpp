/*
 * Sets up the Qt application so that class-library errors thrown while an event is handled end in
 * a replaceable handler instead of leaving the event loop.
 */
#include "platform/gui/application.h"

#include "platform/errors.h"
#include "platform/gui/messagebox_gui.h"

#include <QMessageBox>

namespace {

void ShowCritical(const std::exception &error)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), QString(), QMessageBox::Ok,
                    QApplication::activeWindow());
    // Plain text: the error names files, whose names may hold "<b>" or a line break.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(error.what()));
    box.exec();
}

// Reached by notify and Guarded through ShowException; SetExceptionHandler keeps it from becoming
// null.
TApplication::ExceptionHandler exceptionHandler = ShowCritical;

} // namespace

TApplication::TApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // The boxes need the QApplication, which the base constructor has made by now.
    InstallGuiMessageBoxes();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        // Exceptions not derived from Exception are not caught here and travel on.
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
    // The hint steers Qt to a similar face where the family is missing.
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
    exceptionHandler = handler ? handler : ShowCritical;
    return previous;
}
