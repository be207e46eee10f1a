#include "ui/dialogKeys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Sees the key presses that reach the dialog, before the dialog's own handling, which would
// press an auto-default button on Enter and reject the dialog on Escape.
class FocusedButtonKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // click() does nothing on a disabled button.
            if (auto *button = qobject_cast<QPushButton *>(static_cast<QWidget *>(watched)->focusWidget()))
                button->click();
            return true;
        case Qt::Key_Escape:
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }
};

} // namespace

void UseFocusedButtonKeys(QDialog *dialog)
{
    dialog->installEventFilter(new FocusedButtonKeys(dialog));
}
