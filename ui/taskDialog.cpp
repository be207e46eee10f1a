/*
 * Runs the task editor and the file chooser it uses. The constructor copies a task into the
 * controls, the step switches decide which panels show, and OK checks the entries and writes them
 * back into the same task. Browsing for a source, a video stream or a VOB also derives the paths
 * of the later steps. The two choosers are shared between fields, so name, suffix, filters and
 * title are set again before each Execute. Panel visibility is also data: btnOKClick stores an
 * empty path for a hidden panel, so disableUselessControls must run after any change of a step
 * switch.
 */
#include "ui/taskDialog.h"

#include "engine/language.h"
#include "engine/settings.h"
#include "engine/task.h"
#include "platform/errors.h"
#include "platform/folders.h"
#include "platform/fs.h"
#include "platform/gui/application.h"
#include "platform/messagebox.h"
#include "platform/paths.h"
#include "ui/BrowseDialog.h"
#include "ui/anchors.h"
#include "ui/chapters.h"
#include "ui/derivedPaths.h"
#include "ui/dialogKeys.h"

#include "ui_taskDialog.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QShowEvent>

namespace {

// BrowseForSource tells these types apart by extension: VOB, mpg and mpeg fill the whole chain
// from the demux step, while mpv and m2v are taken as a video stream that is already separated.
const QStringList sourceFilter{
    QStringLiteral("Fichiers Mpeg2 DVD (*.VOB)"), QStringLiteral("Fichiers Mpeg2 (*.mpg)"),
    QStringLiteral("Fichiers Mpeg2 (*.mpeg)"), QStringLiteral("video stream (*.mpv)"),
    QStringLiteral("video stream (*.m2v)")};
const QStringList videoStreamFilter{QStringLiteral("video stream file (*.m2v)"),
                                    QStringLiteral("video stream file (*.mpv)")};
const QStringList audioStreamFilter{QStringLiteral("audio stream file (*.ac3)"),
                                    QStringLiteral("audio stream file (*.mp2)")};
const QStringList vobFilter{QStringLiteral("video file (*.VOB)")};
const QStringList chapterFilter{QStringLiteral("text file (*.txt)")};

// QString converts to and from std::string as UTF-8, so these helpers keep non-ASCII paths intact
// between the edits and the task.
std::string TextOf(const QLineEdit *edit)
{
    return edit->text().toStdString();
}

void SetText(QLineEdit *edit, const std::string &text)
{
    edit->setText(QString::fromStdString(text));
}

QString MsgText(MsgId id)
{
    return QString::fromStdString(Msg(id));
}

// Sets up a chooser for one use. The open chooser keeps the name it holds when the edit is
// empty; the save chooser then offers its default name.
void Prepare(TFileChooser *chooser, const QLineEdit *edit, const QString &defaultName, const QString &suffix,
             const QStringList &filters, MsgId title)
{
    if (!edit->text().isEmpty())
        chooser->FileName = edit->text();
    else if (!defaultName.isEmpty())
        chooser->FileName = defaultName;
    // The suffix completes a name typed without one: with "m2v", "clip" becomes "clip.m2v". It has
    // to be set on each use, because the same chooser may last have served another field.
    chooser->setDefaultSuffix(suffix);
    chooser->setNameFilters(filters);
    chooser->setWindowTitle(MsgText(title));
}

} // namespace

TFileChooser::TFileChooser(Kind kind, QWidget *parent) : QFileDialog(parent), kind(kind)
{
    // Execute looks up the child named fileNameEdit, which belongs to Qt's own dialog. A native
    // dialog would not offer that widget.
    setOption(QFileDialog::DontUseNativeDialog);
    if (kind == Open) {
        setAcceptMode(QFileDialog::AcceptOpen);
        setFileMode(QFileDialog::ExistingFile);
    } else {
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        // Picking an existing output file raises no overwrite question from the chooser itself.
        setOption(QFileDialog::DontConfirmOverwrite);
    }
}

bool TFileChooser::Execute()
{
    if (!FileName.isEmpty()) {
        selectFile(FileName);
    } else if (auto *nameField = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        // selectFile() ignores an empty name; the field must not offer the last pick.
        nameField->clear();
    }
    // Over the window it belongs to. Add Task asks for the source before it shows the editor;
    // until then the chooser opens over the nearest window that is shown.
    QWidget *const owner = parentWidget();
    // Climbs to the first visible ancestor. If there is none, over ends up null and the chooser
    // keeps its owner as parent.
    QWidget *over = owner;
    while (over && !over->isVisible())
        over = over->parentWidget();
    if (over && over != owner)
        setParent(over, windowFlags());
    const int result = exec();
    // Restored before the result is looked at, so a cancelled pick also returns the chooser to the
    // editor, which owns and destroys it. The flags are passed along because setParent without
    // them would reset the window flags and turn the dialog into an embedded child.
    if (parentWidget() != owner)
        setParent(owner, windowFlags());
    if (result != QDialog::Accepted)
        return false;
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return false;
    // FileName changes only after an accepted pick, so a cancel leaves the earlier name for the
    // next use.
    FileName = files.first();
    return true;
}

void TFileChooser::accept()
{
    if (kind == Save) {
        const QStringList files = selectedFiles();
        if (!files.isEmpty()) {
            // A directory passes this test and goes to the base class, which opens it instead of
            // taking it as the pick. For a file name the parent folder must exist: with
            // "/out/new/a.m2v" and no "/out/new", the warning names "/out/new" and the return
            // keeps the chooser open.
            const QFileInfo picked(files.first());
            if (!picked.isDir() && !QFileInfo(picked.absolutePath()).isDir()) {
                QMessageBox box(QMessageBox::Warning, windowTitle(),
                                tr("%1\nPath does not exist.\nPlease verify the correct path was given.")
                                    .arg(picked.absolutePath()),
                                QMessageBox::Ok, this);
                // Plain text keeps characters such as < or & in a path from being read as markup.
                box.setTextFormat(Qt::PlainText);
                box.exec();
                return;
            }
        }
    }
    QFileDialog::accept();
}

TFormTaskManager::TFormTaskManager(QWidget *owner, Ttask *task)
    : QDialog(owner), ui(std::make_unique<Ui::TFormTaskManager>()),
      OpenDialog1(new TFileChooser(TFileChooser::Open, this)),
      SaveDialog1(new TFileChooser(TFileChooser::Save, this)), Task(task)
{
    // Creates the controls, so everything below that goes through ui depends on it having run.
    ui->setupUi(this);

    setFont(FormFont());

    // Panels in the button face on the workspace colour, navy titles, bold step switches.
    QPalette workspace = palette();
    workspace.setColor(QPalette::Window, palette().color(QPalette::Dark));
    setPalette(workspace);
    setAutoFillBackground(true);
    for (QFrame *panel :
         {ui->Panel_source, ui->Panel_streams, ui->Panel_remuxed, ui->Panel_folder, ui->Panel_chapter}) {
        // Starts from the panel's own palette and replaces one role, so its other colours stay as
        // they were. The Button colour is still the original one here, since only the Window role
        // of the dialog's palette was changed above.
        QPalette face = panel->palette();
        face.setColor(QPalette::Window, palette().color(QPalette::Button));
        panel->setPalette(face);
    }
    for (QLabel *title : {ui->Label1, ui->Label2, ui->Label3, ui->Label4, ui->Label5}) {
        QPalette navy = title->palette();
        navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
        title->setPalette(navy);
    }
    for (QCheckBox *step : {ui->chb_Demux, ui->chb_remux, ui->chb_author}) {
        QFont bold = step->font();
        bold.setBold(true);
        step->setFont(bold);
        QPalette caption = step->palette();
        caption.setColor(QPalette::WindowText, palette().color(QPalette::HighlightedText));
        step->setPalette(caption);
    }
    ui->ImDemuxArrow->setPixmap(QPixmap(QStringLiteral(":/images/ImDemuxArrow.png")));
    ui->ImRemuxArrow->setPixmap(QPixmap(QStringLiteral(":/images/ImRemuxArrow.png")));
    ui->ImAuthorArrow->setPixmap(QPixmap(QStringLiteral(":/images/ImAuthorArrow.png")));
    ui->ImChapterArrow->setPixmap(QPixmap(QStringLiteral(":/images/ImChapterArrow.png")));

    // How each control follows the window's edges. The controls inside a panel follow it as the
    // panel widens.
    auto *anchors = new Anchors(this, size());
    // The element type is spelled out because the list mixes frames and line edits, from which a
    // braced list could not deduce one common pointer type.
    for (QWidget *w :
         std::initializer_list<QWidget *>{ui->Panel_source, ui->Panel_streams, ui->Panel_remuxed,
                                          ui->Panel_folder, ui->txt_origVOBfilePath, ui->txt_m2vFilePath,
                                          ui->txt_ac3FilePath, ui->txt_VOBFilePath, ui->txt_DVDfolderPath})
        anchors->Add(w, Anchors::Left | Anchors::Top | Anchors::Right);
    for (QWidget *w : std::initializer_list<QWidget *>{
             ui->chb_deleteOrigVob, ui->chb_deleteStreams, ui->chb_deleteVob, ui->btn_BrowseForOriginalVOB,
             ui->btn_BrowseForVideoStream, ui->btn_BrowseForAudioStream, ui->btn_BrowseForVob,
             ui->btn_BrowseForDVD, ui->Panel_chapter, ui->ImChapterArrow})
        anchors->Add(w, Anchors::Top | Anchors::Right);
    anchors->Add(ui->btnCancel, Anchors::Left | Anchors::Bottom);
    anchors->Add(ui->btnOK, Anchors::Left | Anchors::Bottom);
    UseFocusedButtonKeys(this);

    // Every change of a tick runs its handler, whether the user or the program made it.
    connect(ui->chb_Demux, &QCheckBox::toggled, this,
            [this] { Guarded([this] { disableUselessControls(); }); });
    connect(ui->chb_remux, &QCheckBox::toggled, this,
            [this] { Guarded([this] { disableUselessControls(); }); });
    connect(ui->chb_author, &QCheckBox::toggled, this,
            [this] { Guarded([this] { disableUselessControls(); }); });
    connect(ui->chb_deleteOrigVob, &QCheckBox::toggled, this,
            [this] { Guarded([this] { chb_deleteOrigVobClick(); }); });
    connect(ui->chb_deleteStreams, &QCheckBox::toggled, this,
            [this] { Guarded([this] { chb_deleteStreamsClick(); }); });
    connect(ui->chb_deleteVob, &QCheckBox::toggled, this,
            [this] { Guarded([this] { chb_deleteVobClick(); }); });
    // The inner lambda captures the handler by value: it runs on later clicks, long after onClick
    // and its parameters are gone.
    auto onClick = [this](QPushButton *button, void (TFormTaskManager::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
    };
    onClick(ui->btn_ImportChapter, &TFormTaskManager::btn_ImportChapterClick);
    onClick(ui->btnOK, &TFormTaskManager::btnOKClick);
    onClick(ui->btnCancel, &TFormTaskManager::btnCancelClick);
    onClick(ui->btn_BrowseForOriginalVOB, &TFormTaskManager::btn_BrowseForOriginalVOBClick);
    onClick(ui->btn_BrowseForVideoStream, &TFormTaskManager::btn_BrowseForVideoStreamClick);
    onClick(ui->btn_BrowseForAudioStream, &TFormTaskManager::btn_BrowseForAudioStreamClick);
    onClick(ui->btn_BrowseForVob, &TFormTaskManager::btn_BrowseForVobClick);
    onClick(ui->btn_BrowseForDVD, &TFormTaskManager::btn_BrowseForDVDClick);

    // Put the task in, in this order: a step switch that differs from the initial tick runs
    // disableUselessControls at once, and a delete box ticked here may warn.
    ui->chb_Demux->setChecked(Task->DoDemux);
    ui->chb_remux->setChecked(Task->DoRemux);
    // Author comes last because disableUselessControls clears it while Demux is on and Remux is
    // off. Set before Remux, the Author tick of a task with all three steps could be lost. A task
    // that holds Demux and Author without Remux ends up with Author unticked.
    ui->chb_author->setChecked(Task->DoAuthor);
    SetText(ui->txt_origVOBfilePath, Task->SourceVobPath);
    SetText(ui->txt_m2vFilePath, Task->VideoStreamPath);
    SetText(ui->txt_ac3FilePath, Task->AudioStreamPath);
    SetText(ui->txt_VOBFilePath, Task->RemuxedVobPath);
    SetText(ui->txt_DVDfolderPath, Task->DvdFolderPath);
    ui->chb_deleteOrigVob->setChecked(Task->DeleteSourceVob);
    // The handlers of this box and the next read the step switches to decide whether to warn, so
    // the steps must already be in place.
    ui->chb_deleteStreams->setChecked(Task->DeleteStreams);
    ui->chb_deleteVob->setChecked(Task->DeleteRemuxedVob);
    // setChecked sends no signal when the tick already has that value. This call sets the panels
    // for a task whose steps match the initial ticks.
    disableUselessControls();
}

TFormTaskManager::~TFormTaskManager() = default;

void TFormTaskManager::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Filling the chapter box again then would overwrite lines typed since the dialog
    // opened.
    if (!event->spontaneous())
        FormShow();
}

void TFormTaskManager::FormShow()
{
    // With no stored chapters the box is left alone. Chapters imported before the window is first
    // shown are already in the task, so this displays them again.
    if (!Task->Chapters.empty())
        SetChapterBox(Chapters::DisplayForm(Task->Chapters));
}

void TFormTaskManager::disableUselessControls()
{
    // A panel shows when a ticked step reads or writes its files. Demux alone shows source and
    // streams, Remux alone shows streams and the remuxed VOB, and Author alone shows the remuxed
    // VOB, the folder and the chapters.
    ui->ImDemuxArrow->setVisible(ui->chb_Demux->isChecked());
    ui->Panel_source->setVisible(ui->chb_Demux->isChecked());
    ui->Panel_streams->setVisible(ui->chb_Demux->isChecked() || ui->chb_remux->isChecked());
    ui->ImRemuxArrow->setVisible(ui->chb_remux->isChecked());
    // Disabling the box does not clear its tick.
    ui->chb_deleteStreams->setEnabled(ui->chb_remux->isChecked());
    // Demux straight into Author is not a chain: the remuxed VOB would never be made. The
    // untick runs this procedure again before it goes on.
    if (ui->chb_Demux->isChecked() && !ui->chb_remux->isChecked())
        ui->chb_author->setChecked(false);
    // From here on the Author switch is read after the possible untick above, so the panels follow
    // the corrected state. The nested run ends by itself, since unticking an already clear box
    // sends no signal.
    ui->Panel_remuxed->setVisible(ui->chb_remux->isChecked() || ui->chb_author->isChecked());
    const bool author = ui->chb_author->isChecked();
    ui->ImAuthorArrow->setVisible(author);
    ui->ImChapterArrow->setVisible(author);
    ui->Panel_folder->setVisible(author);
    ui->Panel_chapter->setVisible(author);
    ui->chb_deleteVob->setEnabled(author);
}

// The delete boxes warn when what they delete is the task's own input, not a file it makes.
void TFormTaskManager::chb_deleteOrigVobClick()
{
    // The source VOB is an input whichever steps are on, so unlike the other two boxes this one
    // needs no look at the switches.
    if (ui->chb_deleteOrigVob->isChecked())
        MessageBox::Show(Msg(msg_deleteWarning), MessageBox::Icon::Warning, MessageBox::Buttons::Ok);
}

void TFormTaskManager::chb_deleteStreamsClick()
{
    // With Demux on, the streams are produced by the task and can be made again. With it off, they
    // are the user's own files.
    if (ui->chb_deleteStreams->isChecked() && !ui->chb_Demux->isChecked())
        MessageBox::Show(Msg(msg_deleteWarning), MessageBox::Icon::Warning, MessageBox::Buttons::Ok);
}

void TFormTaskManager::chb_deleteVobClick()
{
    if (ui->chb_deleteVob->isChecked() && !ui->chb_Demux->isChecked() && !ui->chb_remux->isChecked())
        MessageBox::Show(Msg(msg_deleteWarning), MessageBox::Icon::Warning, MessageBox::Buttons::Ok);
}

std::string TFormTaskManager::GetChapters() const
{
    // The conversion uses the value VideoStandard has at the moment of the call, not the one in
    // force when the lines were typed.
    return Chapters::FromLines(Chapters::SplitLines(ui->edt_chapterList->toPlainText().toStdString()),
                               VideoStandard);
}

void TFormTaskManager::SetChapterBox(const std::string &text)
{
    QString plain = QString::fromStdString(text);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui->edt_chapterList->setPlainText(plain);
}

void TFormTaskManager::ImportChapters(const std::string &path)
{
    const std::string text = Chapters::ReadTextFile(path);
    // The raw text goes into the box first because GetChapters takes its input from there. The
    // second fill then replaces it with the display form of what was stored.
    SetChapterBox(text);
    Task->Chapters = GetChapters();
    SetChapterBox(Chapters::DisplayForm(Task->Chapters));
}

void TFormTaskManager::ImportCellTimes(const std::string &path)
{
    const std::string cellTimes = DerivedPaths::CellTimesPath(path);
    // Having no cell times file is a normal case and leaves the chapter box and the task's
    // chapters untouched.
    if (Fs::FileExists(cellTimes))
        ImportChapters(cellTimes);
}

void TFormTaskManager::btn_ImportChapterClick()
{
    // Set directly rather than through Prepare, so an empty video path also empties the chooser's
    // name instead of keeping the last pick.
    OpenDialog1->FileName = ui->txt_m2vFilePath->text();
    OpenDialog1->setDefaultSuffix(QStringLiteral("txt"));
    OpenDialog1->setNameFilters(chapterFilter);
    OpenDialog1->setWindowTitle(MsgText(msg_openChapterFile));
    if (!OpenDialog1->Execute())
        return;
    ImportChapters(OpenDialog1->FileName.toStdString());
}

void TFormTaskManager::btnOKClick()
{
    // The order matters: the questions and checks come first and return without touching the task,
    // then the fields are stored, and the output folder is created last. The values are read once
    // here so that all these stages work on the same text.
    const bool demux = ui->chb_Demux->isChecked();
    const bool remux = ui->chb_remux->isChecked();
    const bool author = ui->chb_author->isChecked();
    const std::string source = TextOf(ui->txt_origVOBfilePath);
    const std::string video = TextOf(ui->txt_m2vFilePath);
    const std::string audio = TextOf(ui->txt_ac3FilePath);
    const std::string remuxed = TextOf(ui->txt_VOBFilePath);
    const std::string dvdFolder = TextOf(ui->txt_DVDfolderPath);

    // Only Abort stops here; Ignore carries on with the remaining checks.
    if (source == remuxed && MessageBox::Show(Msg(msg_sameNameWarning), MessageBox::Icon::Warning,
                                              MessageBox::Buttons::AbortIgnore) == MessageBox::Result::Abort)
        return;

    // Shows its own warning, so callers only need to return. In the remux case the || stops at the
    // first missing file, and the user sees one message at a time.
    auto missing = [](const std::string &path) {
        if (Fs::FileExists(path))
            return false;
        MessageBox::Show(path + Msg(msg_fileMissing), MessageBox::Icon::Warning, MessageBox::Buttons::Ok);
        return true;
    };
    // Only the first enabled step's input has to exist, since later inputs are made on the way.
    // With all three steps on, just the source is checked, and absent streams are no obstacle.
    if (demux) {
        if (missing(source))
            return;
    } else if (remux) {
        if (missing(video) || missing(audio))
            return;
    } else if (author) {
        if (missing(remuxed))
            return;
    }

    // A project file holds one path to a line. A chooser or a paste can bring a name with a
    // line break; it is refused here rather than stored. Hidden edits are not stored anyway.
    struct PathField
    {
        const QWidget *panel;
        // Refers to the local strings above, which outlive the table.
        const std::string &text;
        const QLabel *label;
        const char *what;
    };
    const PathField fields[] = {{ui->Panel_source, source, ui->Label4, "path"},
                                {ui->Panel_streams, video, ui->Label1, "video stream path"},
                                {ui->Panel_streams, audio, ui->Label1, "audio stream path"},
                                {ui->Panel_remuxed, remuxed, ui->Label3, "path"},
                                {ui->Panel_folder, dvdFolder, ui->Label5, "path"}};
    for (const PathField &field : fields) {
        // isHidden reports the panel's own hidden state, whereas isVisible would also depend on
        // whether the window is showing.
        if (field.panel->isHidden() || field.text.find_first_of("\r\n") == std::string::npos)
            continue;
        // Turns the label into a name for the message: " Video : " is trimmed to "Video :", loses
        // the colon and is trimmed again to "Video".
        QString caption = field.label->text().trimmed();
        if (caption.endsWith(QLatin1Char(':')))
            caption = caption.chopped(1).trimmed();
        const std::string text =
            std::string("The ") + field.what + " in \"" + caption.toStdString() +
            "\" holds a line break.\r\n"
            "A project file keeps one path to a line, so such a path cannot be stored.\r\n"
            "Please choose a file or folder whose name has no line break.";
        MessageBox::Show(text, MessageBox::Icon::Warning, MessageBox::Buttons::Ok);
        return;
    }

    // Paths of unused steps are dropped. With only Demux on, the source and both streams are kept,
    // while the remuxed VOB, the DVD folder and the chapters become empty.
    Task->SourceVobPath = ui->Panel_source->isHidden() ? std::string() : source;
    Task->VideoStreamPath = ui->Panel_streams->isHidden() ? std::string() : video;
    Task->AudioStreamPath = ui->Panel_streams->isHidden() ? std::string() : audio;
    Task->RemuxedVobPath = ui->Panel_remuxed->isHidden() ? std::string() : remuxed;
    Task->DvdFolderPath = ui->Panel_folder->isHidden() ? std::string() : dvdFolder;
    Task->Chapters = ui->Panel_folder->isHidden() ? std::string() : GetChapters();
    Task->DoDemux = demux;
    Task->DoRemux = remux;
    Task->DoAuthor = author;
    Task->DeleteSourceVob = ui->chb_deleteOrigVob->isChecked();
    Task->DeleteStreams = ui->chb_deleteStreams->isChecked();
    Task->DeleteRemuxedVob = ui->chb_deleteVob->isChecked();

    // The final output's folder. An empty folder raises the folder service's own error.
    std::string named, folder;
    // The last enabled step decides. named is what the message quotes and folder is what gets
    // created: for Author they are the same, while for the other steps named is the output file
    // and folder is the directory it goes into.
    if (author) {
        named = folder = dvdFolder;
    } else if (remux) {
        named = remuxed;
        folder = Paths::ExtractFileDir(remuxed);
    } else if (demux) {
        named = video;
        folder = Paths::ExtractFileDir(video);
    } else {
        // With no step enabled there is no output, so no folder is needed.
        accept();
        return;
    }
    // On failure the dialog stays open for another try, but the task already holds the values
    // stored above.
    if (!Fs::ForceDirectories(folder)) {
        MessageBox::Show("\"" + named + "\" " + Msg(msg_dirCantBeCreated), MessageBox::Icon::Warning,
                         MessageBox::Buttons::Ok);
        return;
    }
    accept();
}

void TFormTaskManager::btnCancelClick()
{
    // The edits are not copied back. Chapters from an import were stored at the time of the import
    // and stay in the task.
    reject();
}

void TFormTaskManager::btn_BrowseForOriginalVOBClick()
{
    BrowseForSource();
}

void TFormTaskManager::BrowseForSource()
{
    Prepare(OpenDialog1, ui->txt_origVOBfilePath, QString(), QStringLiteral("VOB"), sourceFilter,
            msg_openVideoSource);
    if (!OpenDialog1->Execute())
        return;
    const std::string picked = OpenDialog1->FileName.toStdString();
    const std::string ext = DerivedPaths::LowerExtension(picked);
    if (ext == ".vob" || ext == ".mpg" || ext == ".mpeg") {
        SetText(ui->txt_origVOBfilePath, picked);
        // The source type decides the stream types: "a.VOB" gives "a.m2v" and "a.ac3", while
        // "a.mpg" gives "a.mpv" and "a.mp2". A pick replaces whatever the path fields held before.
        const bool vob = ext == ".vob";
        SetText(ui->txt_m2vFilePath, DerivedPaths::WithExtension(picked, vob ? ".m2v" : ".mpv"));
        SetText(ui->txt_ac3FilePath, DerivedPaths::WithExtension(picked, vob ? ".ac3" : ".mp2"));
        SetText(ui->txt_VOBFilePath, DerivedPaths::RemuxedName(picked));
        SetText(ui->txt_DVDfolderPath, DerivedPaths::BareFolder(picked));
        ImportCellTimes(picked);
        return;
    }
    // An elementary stream: the task starts at the remux step.
    ui->chb_Demux->setChecked(false);
    // Needed for the case where Demux was already off, when the line above sends no signal.
    disableUselessControls();
    SetPathsFromStream(picked);
}

void TFormTaskManager::SetPathsFromStream(const std::string &path)
{
    SetText(ui->txt_m2vFilePath, path);
    const std::string ac3 = DerivedPaths::WithExtension(path, ".ac3");
    const std::string mp2 = DerivedPaths::WithExtension(path, ".mp2");
    // The audio must already exist here, so the disk is asked: an .ac3 beside the video wins over
    // an .mp2. If neither is found, the field gets only the folder part and no invented file name.
    if (Fs::FileExists(ac3))
        SetText(ui->txt_ac3FilePath, ac3);
    else if (Fs::FileExists(mp2))
        SetText(ui->txt_ac3FilePath, mp2);
    else
        SetText(ui->txt_ac3FilePath, DerivedPaths::BareFolder(path));
    SetText(ui->txt_VOBFilePath, DerivedPaths::RemuxedName(path));
    SetText(ui->txt_DVDfolderPath, DerivedPaths::BareFolder(path));
    ImportCellTimes(path);
}

void TFormTaskManager::btn_BrowseForVideoStreamClick()
{
    // Without Demux the video stream is an input and must be opened; with it the stream is an
    // output and gets a save name.
    if (!ui->chb_Demux->isChecked()) {
        Prepare(OpenDialog1, ui->txt_m2vFilePath, QString(), QStringLiteral("m2v"), videoStreamFilter,
                msg_openStreamSource);
        if (OpenDialog1->Execute())
            SetPathsFromStream(OpenDialog1->FileName.toStdString());
        return;
    }
    Prepare(SaveDialog1, ui->txt_m2vFilePath, QStringLiteral("VTS_01_1.m2v"), QStringLiteral("m2v"),
            videoStreamFilter, msg_selectStreamDest);
    if (!SaveDialog1->Execute())
        return;
    const std::string picked = SaveDialog1->FileName.toStdString();
    SetText(ui->txt_m2vFilePath, picked);
    // Uses the same pairing as BrowseForSource, without looking at the disk, because Demux has yet
    // to write the audio file. Any extension other than .m2v leads to .mp2.
    const bool m2v = DerivedPaths::LowerExtension(picked) == ".m2v";
    SetText(ui->txt_ac3FilePath, DerivedPaths::WithExtension(picked, m2v ? ".ac3" : ".mp2"));
    SetText(ui->txt_VOBFilePath, DerivedPaths::RemuxedName(picked));
    SetText(ui->txt_DVDfolderPath, DerivedPaths::BareFolder(picked));
}

void TFormTaskManager::btn_BrowseForAudioStreamClick()
{
    TFileChooser *chooser = ui->chb_Demux->isChecked() ? SaveDialog1 : OpenDialog1;
    if (chooser == SaveDialog1)
        Prepare(chooser, ui->txt_ac3FilePath, QStringLiteral("VTS_01_1.ac3"), QStringLiteral("ac3"),
                audioStreamFilter, msg_selectStreamDest);
    else
        Prepare(chooser, ui->txt_ac3FilePath, QString(), QStringLiteral("ac3"), audioStreamFilter,
                msg_openStreamSource);
    // Only the audio field changes; the later paths are derived from the video stream.
    if (chooser->Execute())
        ui->txt_ac3FilePath->setText(chooser->FileName);
}

void TFormTaskManager::btn_BrowseForVobClick()
{
    // Without Remux the VOB is an existing input, so cell times belonging to it are looked for as
    // well. The save branch below names a file still to be made and skips that.
    if (!ui->chb_remux->isChecked()) {
        Prepare(OpenDialog1, ui->txt_VOBFilePath, QString(), QStringLiteral("VOB"), vobFilter,
                msg_openVideoSource);
        if (!OpenDialog1->Execute())
            return;
        const std::string picked = OpenDialog1->FileName.toStdString();
        SetText(ui->txt_VOBFilePath, picked);
        SetText(ui->txt_DVDfolderPath, DerivedPaths::BareFolder(picked));
        ImportCellTimes(picked);
        return;
    }
    Prepare(SaveDialog1, ui->txt_VOBFilePath, QStringLiteral("VTS_01_1.VOB"), QStringLiteral("VOB"),
            vobFilter, msg_selectRemuxedDest);
    if (!SaveDialog1->Execute())
        return;
    const std::string picked = SaveDialog1->FileName.toStdString();
    // Answering No keeps the previous VOB and folder. After Yes both names are equal, and
    // btnOKClick will ask about it once more.
    if (picked == TextOf(ui->txt_origVOBfilePath) &&
        MessageBox::Show(Msg(msg_remuxedSameNameWarning), MessageBox::Icon::Warning,
                         MessageBox::Buttons::YesNo) == MessageBox::Result::No)
        return;
    SetText(ui->txt_VOBFilePath, picked);
    SetText(ui->txt_DVDfolderPath, DerivedPaths::BareFolder(picked));
}

void TFormTaskManager::btn_BrowseForDVDClick()
{
    TBrowseDialog chooser(this);
    chooser.Title = Msg(msg_selectDvdFolder);
    // An empty field leaves the folder dialog at its own starting folder.
    if (!ui->txt_DVDfolderPath->text().isEmpty())
        chooser.Folder = TextOf(ui->txt_DVDfolderPath);
    if (chooser.Execute())
        SetText(ui->txt_DVDfolderPath, chooser.Folder);
}
