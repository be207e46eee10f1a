/*
 * Shows a licence text read from disk in a dialog centred on the owner's screen, or on its own
 * without an owner. The constructor does the loading and placing. After that the code here handles
 * the OK button and key presses.
 */
#include "ui/AboutDialog.h"

#include "platform/errors.h"
#include "platform/textfile.h"

#include "ui_AboutDialog.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

namespace {

// The whole file as text, line ends LF.
QString ReadLicence(const std::string &path)
{
    const std::string bytes = Fs::ReadFile<EFOpenError>(path);
    QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return text;
}

} // namespace

const char *const TFAbout::ProgramVersion = QUILLFEN_VERSION;

TFAbout::TFAbout(const std::string &licenceFileName, QWidget *owner)
    : QDialog(owner), ui(std::make_unique<Ui::TFAbout>())
{
    QFont face = font();
    face.setFamily(QStringLiteral("Sans Serif"));
    face.setStyleHint(QFont::SansSerif);
    face.setPointSize(8);
    setFont(face);
    ui->setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    connect(ui->btnOK, &QPushButton::clicked, this, &TFAbout::btnOKClick);

    ui->RichEdit1->setPlainText(ReadLicence(licenceFileName));
    ui->RichEdit1->setFocus();

    // Centred on the screen rather than over the owner.
    if (const QScreen *where = owner ? owner->screen() : screen()) {
        // size() leaves out the window frame. A 400x300 box on a 1920x1040 area at 0,0 gets its
        // top left corner at 760,370.
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(where->availableGeometry().center());
        move(frame.topLeft());
    }
}

// Defined here because unique_ptr needs the complete Ui::TFAbout to delete it.
TFAbout::~TFAbout() = default;

void TFAbout::btnOKClick()
{
    accept();
}

void TFAbout::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button, so Esc leaves the box open.
    if (event->key() == Qt::Key_Escape) {
        // Returns before the base class, whose handler would reject the dialog on Esc.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
