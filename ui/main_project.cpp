// Project files and the about box.
#include "ui/main.h"

#include "engine/language.h"
#include "engine/task.h"
#include "platform/errors.h"
#include "platform/gui/application.h"
#include "platform/paths.h"
#include "ui/AboutDialog.h"
#include "ui/projectFile.h"

#include "ui_AboutDialog.h"
#include "ui_main.h"

#include <QFileDialog>
#include <QLabel>

#include <memory>

namespace {

// The file a dialog was last closed with, offered again at its next use.
const char *const LastFileProperty = "quillfenLastFile";

// The hourglass and a status text from construction until the command ends, however it ends;
// the status line is empty afterwards, whatever it showed before.
class BusyStatus
{
public:
    BusyStatus(QWidget *window, QLabel *status, MsgId text) : window(window), status(status)
    {
        window->setCursor(Qt::WaitCursor);
        status->setText(QString::fromStdString(Msg(text)));
    }
    ~BusyStatus()
    {
        window->unsetCursor();
        status->clear();
    }
    BusyStatus(const BusyStatus &) = delete;
    BusyStatus &operator=(const BusyStatus &) = delete;

private:
    QWidget *window;
    QLabel *status;
};

void PrepareProjectDialog(QFileDialog *dialog)
{
    dialog->setWindowTitle(QString::fromStdString(Msg(msg_enterProjectName)));
    dialog->setDefaultSuffix(QStringLiteral("qfp"));
    dialog->setNameFilter(QStringLiteral("Quillfen project (*.qfp)"));
}

// Shows the dialog; the chosen file, or empty when the user cancels.
std::string ChooseFile(QFileDialog *dialog)
{
    const QString last = dialog->property(LastFileProperty).toString();
    if (!last.isEmpty())
        dialog->selectFile(last);
    if (dialog->exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog->selectedFiles();
    if (chosen.isEmpty())
        return {};
    dialog->setProperty(LastFileProperty, chosen.first());
    return chosen.first().toStdString();
}

} // namespace

void TForm1::menu_SaveProjectClick()
{
    Guarded([this] { SaveProject(); });
}

void TForm1::menu_OpenProjectClick()
{
    Guarded([this] { OpenProject(); });
}

void TForm1::SaveProject()
{
    PrepareProjectDialog(SaveDialog1);
    const BusyStatus busy(this, ui->lab_statusText, msg_projectSaving);
    const std::string path = ChooseFile(SaveDialog1);
    if (path.empty())
        return;
    ProjectFile::Save(*Tasks, path);
}

void TForm1::OpenProject()
{
    PrepareProjectDialog(OpenDialog1);
    const BusyStatus busy(this, ui->lab_statusText, msg_projectLoading);
    const std::string path = ChooseFile(OpenDialog1);
    if (path.empty())
        return;
    Tasks->Clear();
    try {
        ProjectFile::Load(*Tasks, path);
    } catch (const Exception &) {
        // The view shows what was read before the error reaches the user.
        RefreshTaskList();
        throw;
    }
    RefreshTaskList();
}

void TForm1::menu_AboutClick()
{
    Guarded([this] {
        const std::string program = Paths::ProgramPath();
        const std::string name = Paths::ChangeFileExt(Paths::ExtractFileName(program), "");
        const std::string licence = Paths::ExtractFilePath(program) + "gpl.txt";
        const auto about = std::make_unique<TFAbout>(licence, this);
        about->ui->lblProgramNameVersion->setText(
            QString::fromStdString(name + " " + TFAbout::ProgramVersion));
        about->exec();
    });
}
