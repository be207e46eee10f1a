#pragma once

#include <QDialog>

#include <memory>
#include <string>

namespace Ui {
class TFAbout;
}

// The about box: the program's name and version (set by the caller), its icon, the credits and
// the licence text, read from a file each time a box is made. Modal; OK or the close box close
// it, Esc does not.
class TFAbout : public QDialog
{
    Q_OBJECT

public:
    // Loads the licence file into the text box; raises EFOpenError naming the file when it
    // cannot be read, and then no box exists.
    TFAbout(const std::string &licenceFileName, QWidget *owner);
    ~TFAbout() override;

    // The program's version, shown after its name: the project version the build was made with.
    static const char *const ProgramVersion;

    // The controls, by their names (ui->RichEdit1, ui->lblProgramNameVersion, ...).
    std::unique_ptr<Ui::TFAbout> ui;

    void btnOKClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
