/*
 * Moves four settings between the ini file, the program-wide variables and the dialog's fields.
 * The constructor opens the ini file, has LoadSettings fill the variables, and then copies these
 * into the fields, so that order matters. OK runs the other way: fields to variables, the tool
 * check, then the ini file. Both directions share CheckToolFiles, but only OK acts on its answer.
 */
#include "ui/option.h"

#include "engine/language.h"
#include "engine/settings.h"
#include "platform/fs.h"
#include "platform/gui/application.h"
#include "platform/inifile.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "ui/anchors.h"
#include "ui/dialogKeys.h"

#include "ui_option.h"

namespace {

// Loading and storing both use these section names; a change here makes values in existing files
// unfindable, and the defaults come back.
const char *const SoftwarePath = "software path";
const char *const Various = "various";

// Puts a label's continuation right after its bold first part, on the same line.
void JoinLabels(QLabel *first, QLabel *second)
{
    // The first label shrinks to its text, so its right edge is where the second one must begin.
    first->resize(first->sizeHint().width(), first->height());
    second->move(first->x() + first->width(), first->y());
    second->resize(second->sizeHint().width(), second->height());
}

} // namespace

std::string TFormOptions::SettingsFilePath()
{
    return Paths::ChangeFileExt(Paths::ProgramPath(), ".ini");
}

TFormOptions::TFormOptions(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TFormOptions>())
{
    ui->setupUi(this);
    QFont face = font();
    face.setStyleHint(QFont::SansSerif);
    face.setPointSize(8);
    setFont(face);
    for (QWidget *w : {static_cast<QWidget *>(ui->Label1), static_cast<QWidget *>(ui->Label4),
                       static_cast<QWidget *>(ui->Label6), static_cast<QWidget *>(ui->Label7),
                       static_cast<QWidget *>(ui->lst_standard)}) {
        QFont bold = face;
        bold.setBold(true);
        w->setFont(bold);
    }
    // The standard is free text: typing neither completes it to a list item nor adds one.
    ui->lst_standard->setCompleter(nullptr);
    // Runs after the fonts are set, because bold text is wider and the joins are computed from the
    // size hints.
    JoinLabels(ui->Label1, ui->Label2);
    JoinLabels(ui->Label4, ui->Label3);
    JoinLabels(ui->Label6, ui->Label5);

    // The two buttons follow the right edge; the rest stays where it is.
    auto *anchors = new Anchors(this, size());
    anchors->Add(ui->btn_ok, Anchors::Top | Anchors::Right);
    anchors->Add(ui->btn_cancel, Anchors::Top | Anchors::Right);
    UseFocusedButtonKeys(this);
    // The designed place on the screen, not centred over the owner.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    move(350, 260);
    connect(ui->btn_ok, &QPushButton::clicked, this, [this] { Guarded([this] { btn_okClick(); }); });
    connect(ui->btn_cancel, &QPushButton::clicked, this, [this] { Guarded([this] { btn_cancelClick(); }); });

    IniFile = std::make_unique<TMemIniFile>(SettingsFilePath());
    LoadSettings();
    ui->txt_demuxExe->setText(QString::fromStdString(DemuxExePath));
    ui->txt_muxExe->setText(QString::fromStdString(MuxExePath));
    ui->txt_authorExe->setText(QString::fromStdString(AuthorExePath));
    // Sets the text rather than picking an item, so a stored standard that is not in the list
    // still shows.
    ui->lst_standard->setEditText(QString::fromStdString(VideoStandard));
    ui->btn_ok->setFocus();
}

// Defined here because the header only declares the types both unique_ptr members own, and
// deleting them needs the full types.
TFormOptions::~TFormOptions() = default;

void TFormOptions::LoadSettings()
{
    const std::string folder = Paths::ExtractFilePath(Paths::ProgramPath());
    DemuxExePath = IniFile->ReadString(SoftwarePath, "demuxing", folder + "bbdmux");
    MuxExePath = IniFile->ReadString(SoftwarePath, "muxing", folder + "mplex");
    AuthorExePath = IniFile->ReadString(SoftwarePath, "authoring", folder + "dvdauthor");
    VideoStandard = IniFile->ReadString(Various, "standard", "PAL");
    // The result is ignored on purpose of loading: a missing tool is reported, yet the dialog
    // still opens and its path can be corrected.
    CheckToolFiles();
}

bool TFormOptions::CheckToolFiles()
{
    // Stops at the first missing file, so two missing tools give one box. Only existence is
    // tested, not whether the file can be run.
    for (const std::string *path : {&DemuxExePath, &MuxExePath, &AuthorExePath}) {
        if (!Fs::FileExists(*path)) {
            MessageBox::Show(*path + Msg(msg_programMissing), MessageBox::Icon::Error,
                             MessageBox::Buttons::Ok);
            return false;
        }
    }
    return true;
}

void TFormOptions::btn_okClick()
{
    DemuxExePath = ui->txt_demuxExe->text().toStdString();
    MuxExePath = ui->txt_muxExe->text().toStdString();
    AuthorExePath = ui->txt_authorExe->text().toStdString();
    // Without accept() the dialog stays open with the entries as typed, and nothing goes to the
    // ini file.
    if (!CheckToolFiles())
        return;
    VideoStandard = ui->lst_standard->currentText().toStdString();
    IniFile->WriteString(SoftwarePath, "demuxing", DemuxExePath);
    IniFile->WriteString(SoftwarePath, "muxing", MuxExePath);
    IniFile->WriteString(SoftwarePath, "authoring", AuthorExePath);
    IniFile->WriteString(Various, "standard", VideoStandard);
    // Comes before accept(), so an error raised while storing keeps the dialog from closing as
    // accepted.
    IniFile->UpdateFile();
    accept();
}

void TFormOptions::btn_cancelClick()
{
    reject();
}
