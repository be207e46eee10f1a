/*
 * Renders a widget to an image file on request; a failed save fails no test.
 */
#include "screenshot.h"

#include <QPixmap>
#include <QWidget>

void screenshot(QWidget &window, const char *name)
{
    const QByteArray dir = qgetenv("QUILLFEN_SCREENSHOTS");
    if (!dir.isEmpty())
        window.grab().save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + QLatin1String(name));
}
