#pragma once

#include <QWidget>

#include <memory>
#include <string>

namespace Ui {
class TLogForm;
}

// A window that shows a text file (the run log) and reads it again on Refresh. It is not modal.
// OK and the close box hide it for good, and it is then deleted; the owner frees those still open.
class TLogForm : public QWidget
{
    Q_OBJECT

public:
    // Loads the file at once; raises EFOpenError when it cannot be read, and then no window
    // exists. The caller shows the window.
    TLogForm(const std::string &fileName, QWidget *owner);
    ~TLogForm() override;

    std::string FileName;

    std::unique_ptr<Ui::TLogForm> ui;

    // Closes the window, which deletes it once control is back in the event loop.
    void btn_OKClick();
    // Raises EFOpenError when the file cannot be read; the text box keeps its text.
    void btn_refreshClick();

private:
    void LoadFile();
};
