#include "ui/LogFormUnit.h"

#include "platform/errors.h"
#include "platform/gui/application.h"
#include "platform/textfile.h"
#include "ui/anchors.h"

#include "ui_LogFormUnit.h"

#include <QPushButton>

#include <cerrno>
#include <new>
#include <string>

namespace {

// Every CR LF becomes LF, in one pass over the bytes (QString::replace moves the rest of the text
// again for each batch of matches: quadratic on a large log). A CR alone is left to the text box,
// which breaks the line there.
void DropCrBeforeLf(std::string &bytes)
{
    std::size_t kept = 0;
    const std::size_t size = bytes.size();
    for (std::size_t i = 0; i < size; ++i)
        if (bytes[i] != '\r' || i + 1 == size || bytes[i + 1] != '\n')
            bytes[kept++] = bytes[i];
    bytes.resize(kept);
}

// The whole file as text. The log has no bound on its size: memory running out while it is read
// is an error in reading it, shown like any other, not the end of the program.
QString ReadTextFile(const std::string &path)
{
    try {
        std::string bytes = Fs::ReadFile<EFOpenError>(path);
        DropCrBeforeLf(bytes);
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    } catch (const std::bad_alloc &) {
        throw EFOpenError(Fs::ReadFileError(path, ENOMEM));
    }
}

} // namespace

TLogForm::TLogForm(const std::string &fileName, QWidget *owner)
    : QWidget(owner, Qt::Window), FileName(fileName), ui(std::make_unique<Ui::TLogForm>())
{
    // A hidden viewer is never shown again; closing it releases it and the text it holds.
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(FormFont());
    ui->setupUi(this);
    // The text box grows and shrinks with the window; the buttons keep their distance from the
    // left and bottom edges.
    auto *anchors = new Anchors(this, size());
    anchors->Add(ui->edt_textFile, Anchors::Left | Anchors::Top | Anchors::Right | Anchors::Bottom);
    anchors->Add(ui->btn_OK, Anchors::Left | Anchors::Bottom);
    anchors->Add(ui->btn_refresh, Anchors::Left | Anchors::Bottom);

    connect(ui->btn_OK, &QPushButton::clicked, this, [this] { Guarded([this] { btn_OKClick(); }); });
    connect(ui->btn_refresh, &QPushButton::clicked, this,
            [this] { Guarded([this] { btn_refreshClick(); }); });

    LoadFile();
}

TLogForm::~TLogForm() = default;

void TLogForm::btn_OKClick()
{
    close();
}

void TLogForm::btn_refreshClick()
{
    LoadFile();
}

void TLogForm::LoadFile()
{
    // Read first, so that a failure leaves the box as it was.
    const QString text = ReadTextFile(FileName);
    ui->edt_textFile->setPlainText(text);
}
