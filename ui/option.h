#pragma once

#include <QDialog>

#include <memory>
#include <string>

class TMemIniFile;

namespace Ui {
class TFormOptions;
}

// The options dialog: the three tool paths and the television standard. Creating one loads the
// settings file into the program-wide settings and checks the tools; OK stores them.
class TFormOptions : public QDialog
{
    Q_OBJECT

public:
    // Reads the settings file; raises EFOpenError, before any setting changes, when it exists
    // but cannot be read.
    explicit TFormOptions(QWidget *owner);
    ~TFormOptions() override;

    std::unique_ptr<Ui::TFormOptions> ui;
    std::unique_ptr<TMemIniFile> IniFile;

    // Reads the four settings (with their defaults), then checks the tools.
    void LoadSettings();
    // False, after an error box for the first one, when a tool path names no existing file.
    bool CheckToolFiles();
    void btn_okClick();
    void btn_cancelClick();

    // The settings file: the program's path with ".ini".
    static std::string SettingsFilePath();
};
