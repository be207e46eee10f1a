/*
 * Supplies the Qt message box that the widget-free MessageBox code calls through its handler: it
 * turns icon and buttons into Qt's values, runs the box and turns the answer back.
 */
#include "platform/gui/messagebox_gui.h"

#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageBox::Result ShowBox(const std::string &text, MessageBox::Icon icon, MessageBox::Buttons buttons)
{
    // The active window becomes the parent, so the box opens over it; with none the box stands
    // alone.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    // Plain text: a path may hold "<b>" or a line break and is shown as written.
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromStdString(text));
    switch (icon) {
    case MessageBox::Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageBox::Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageBox::Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageBox::Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MessageBox::Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageBox::Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MessageBox::Buttons::AbortIgnore:
        box.setStandardButtons(QMessageBox::Abort | QMessageBox::Ignore);
        break;
    }
    // exec returns once the box is closed. Closing it with Escape counts as No or Abort, the
    // button Qt picks as the escape button in those two sets.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageBox::Result::Yes;
    case QMessageBox::No:
        return MessageBox::Result::No;
    case QMessageBox::Abort:
        return MessageBox::Result::Abort;
    case QMessageBox::Ignore:
        return MessageBox::Result::Ignore;
    // The box with the single Ok button ends here, however it is closed.
    default:
        return MessageBox::Result::Ok;
    }
}

} // namespace

void InstallGuiMessageBoxes()
{
    MessageBox::SetHandler(ShowBox);
}
