// Adding and modifying tasks through the task editor.
#include "ui/main.h"

#include "engine/task.h"
#include "platform/errors.h"
#include "platform/gui/application.h"
#include "ui/taskDialog.h"

#include "ui_main.h"

#include <QTreeWidgetItem>

#include <memory>

void TForm1::btn_addVobClick()
{
    AddTask();
}

void TForm1::PPmenu_AddTaskClick()
{
    AddTask();
}

void TForm1::btn_modifyTaskClick()
{
    ModifySelectedTask();
}

void TForm1::PPmenu_ModifyTaskClick()
{
    ModifySelectedTask();
}

void TForm1::ListView1DblClick()
{
    // The task that the worker is on cannot be edited.
    const QTreeWidgetItem *item = SelectedItem();
    if (item && ItemImageIndex(item) != ImageRunning)
        ModifySelectedTask();
}

void TForm1::AddTask()
{
    auto task = std::make_unique<Ttask>();
    TFormTaskManager editor(this, task.get());
    // The source chooser comes first. A chapter file beside the pick that cannot be read ends
    // Add Task: the editor is not shown and no task is added.
    try {
        editor.BrowseForSource();
    } catch (const Exception &error) {
        TApplication::ShowException(error);
        return;
    }
    if (editor.exec() != QDialog::Accepted)
        return;
    Tasks->Add(task.release());
    RefreshTaskList();
}

void TForm1::ModifySelectedTask()
{
    const QTreeWidgetItem *item = SelectedItem();
    if (!item)
        return;
    const int index = item->text(0).toInt();
    ModifyTask(Tasks->Items[index].get());
}

void TForm1::ModifyTask(Ttask *task)
{
    TFormTaskManager editor(this, task);
    if (editor.exec() == QDialog::Accepted)
        RefreshTaskList();
}
