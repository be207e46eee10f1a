/*
 * Finds modal windows by polling every 10 ms and handles each through a zero-time timer, with an
 * answer from the queue or by closing it. poll() acts only when the active modal window changes;
 * lastActive, the set of seen windows and the event filter together decide what counts as a change
 * and whether the window is new. The functions in Answer build the callables that tests queue;
 * they work on the dialogs' own widgets, so the dialogs' normal handling runs.
 */
#include "support/gui/modal.h"

#include "ui/BrowseDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Takes a copy of what the window shows, because the answer that follows may change or close it.
// Text, format, icon and buttons are filled only for a QMessageBox and keep their defaults
// otherwise.
ModalRecord recordOf(QWidget *w)
{
    ModalRecord r;
    r.className = QString::fromLatin1(w->metaObject()->className());
    r.title = w->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(w)) {
        r.text = box->text();
        r.textFormat = box->textFormat();
        r.icon = box->icon();
        r.buttons = box->standardButtons();
    }
    r.widget = w;
    return r;
}

void closeUnexpected(QWidget *w)
{
    if (auto *dialog = qobject_cast<QDialog *>(w))
        dialog->reject();
    else
        w->close();
}

} // namespace

ModalDriver::ModalDriver(QObject *parent) : QObject(parent)
{
    timer.setInterval(10);
    connect(&timer, &QTimer::timeout, this, &ModalDriver::poll);
    timer.start();
}

ModalDriver::~ModalDriver() = default;

// Only the front of the queue is ever tested against a window, so the order of these calls is the
// order in which the windows must come.
void ModalDriver::expectMatching(std::function<bool(QWidget *)> matches, Answer answer,
                                 const QString &description)
{
    queue.push_back({std::move(matches), std::move(answer), description});
}

bool ModalDriver::waitAllAnswered(int timeoutMs)
{
    return QTest::qWaitFor([this] { return queue.empty(); }, timeoutMs);
}

QStringList ModalDriver::boxTexts() const
{
    QStringList texts;
    for (const ModalRecord &r : answeredList) {
        if (r.className == QLatin1String("QMessageBox"))
            texts << r.text;
    }
    return texts;
}

QString ModalDriver::unexpectedSummary() const
{
    QStringList lines;
    for (const ModalRecord &r : unexpectedList)
        lines << QStringLiteral("%1: %2: %3").arg(r.className, r.title, r.text);
    return lines.join(QLatin1Char('\n'));
}

bool ModalDriver::eventFilter(QObject *watched, QEvent *event)
{
    // Without this, a dialog hidden and shown again between two polls would still equal lastActive
    // and poll() would ignore it. The event itself is passed on untouched.
    if (event->type() == QEvent::Hide && watched == lastActive.data())
        lastActive = nullptr;
    return QObject::eventFilter(watched, event);
}

void ModalDriver::poll()
{
    QWidget *active = QApplication::activeModalWidget();
    if (active == lastActive.data())
        return;
    // Also set when no modal window is active, so that a window coming back later counts as a
    // change.
    lastActive = active;
    if (!active || !active->isVisible())
        return;
    const bool known = seen.contains(active);
    if (!known) {
        seen.insert(active);
        active->installEventFilter(this);
        // Drops the address once the window is gone; a later window allocated at the same address
        // would otherwise pass for a known one and be left open if unexpected.
        connect(active, &QObject::destroyed, this, [this, active] { seen.remove(active); });
    }

    // Known windows are tested too: with an editor, then a box above it, then the editor again,
    // the third change can take a second answer for the editor.
    if (!queue.empty() && queue.front().matches(active)) {
        Answer answer = std::move(queue.front().answer);
        // Removed before the answer runs, so a modal window which that answer opens is matched
        // against the next expectation.
        queue.pop_front();
        answeredList << recordOf(active);
        // The window may be destroyed before the timer fires; the guarded pointer is then null and
        // the answer is skipped.
        QPointer<QWidget> target(active);
        // Outside the poll: the answer may open further modal windows.
        QTimer::singleShot(0, this, [answer, target] {
            if (target)
                answer(target);
        });
        return;
    }
    if (known)
        return;
    unexpectedList << recordOf(active);
    QPointer<QWidget> target(active);
    QTimer::singleShot(0, this, [target] {
        if (target)
            closeUnexpected(target);
    });
}

namespace Answer {

namespace {

// Prefers the field by its object name inside Qt's own dialog and falls back to the first line
// edit found. Returns null if there is none, which callers check.
QLineEdit *fileNameEdit(QFileDialog *d)
{
    if (auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        return edit;
    return d->findChild<QLineEdit *>();
}

// Clicks the button with the accept role, whatever its caption, and calls accept() directly only
// when no such button is found.
void pressAccept(QFileDialog *d)
{
    if (auto *box = d->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))) {
        for (QAbstractButton *b : box->buttons()) {
            if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) {
                b->click();
                return;
            }
        }
    }
    // QFileDialog::accept() is protected; through QDialog it runs all the same.
    static_cast<QDialog *>(d)->accept();
}

} // namespace

FileDialogState describe(QFileDialog *d)
{
    FileDialogState s;
    s.title = d->windowTitle();
    s.nameFilters = d->nameFilters();
    s.defaultSuffix = d->defaultSuffix();
    s.save = d->acceptMode() == QFileDialog::AcceptSave;
    s.existingFile = d->fileMode() == QFileDialog::ExistingFile;
    s.overwritePrompt = !d->testOption(QFileDialog::DontConfirmOverwrite);
    if (QLineEdit *edit = fileNameEdit(d))
        s.fileName = edit->text();
    s.directory = d->directory().absolutePath();
    return s;
}

// For "/tmp/x/a.VOB" the dialog goes to "/tmp/x" and gets "a.VOB" typed in. If seen is given, it
// is filled before anything is changed and must stay alive until the answer has run.
std::function<void(QFileDialog *)> chooseFile(const QString &path, FileDialogState *seen)
{
    return [path, seen](QFileDialog *d) {
        if (seen)
            *seen = describe(d);
        const QFileInfo info(path);
        d->setDirectory(info.absolutePath());
        if (QLineEdit *edit = fileNameEdit(d))
            edit->setText(info.fileName());
        pressAccept(d);
    };
}

// Leaves the dialog's folder as it is, unlike chooseFile().
std::function<void(QFileDialog *)> typeName(const QString &text, FileDialogState *seen)
{
    return [text, seen](QFileDialog *d) {
        if (seen)
            *seen = describe(d);
        if (QLineEdit *edit = fileNameEdit(d))
            edit->setText(text);
        pressAccept(d);
    };
}

std::function<void(QFileDialog *)> cancel(FileDialogState *seen)
{
    return [seen](QFileDialog *d) {
        if (seen)
            *seen = describe(d);
        d->reject();
    };
}

// If the box lacks the button, it is closed with the button's value as its result code, so it does
// not stay open.
std::function<void(QMessageBox *)> press(QMessageBox::StandardButton button)
{
    return [button](QMessageBox *box) {
        if (QAbstractButton *b = box->button(button))
            b->click();
        else
            box->done(button);
    };
}

std::function<void(TBrowseDialogWindow *)> chooseFolder(const QString &path)
{
    return [path](TBrowseDialogWindow *w) {
        // A failed selection only gives a warning; OK is still pressed.
        if (!w->SelectFolder(path))
            qWarning("ModalDriver: no folder %s to choose", qPrintable(path));
        click(QStringLiteral("btnOK"))(w);
    };
}

// Object names are tried on all buttons before captions, so a caption cannot win over a matching
// name. Captions are compared as stored, with any mnemonic ampersand. If nothing matches, the
// window stays open and a warning is printed.
std::function<void(QWidget *)> click(const QString &button)
{
    return [button](QWidget *w) {
        const QList<QAbstractButton *> buttons = w->findChildren<QAbstractButton *>();
        for (QAbstractButton *b : buttons) {
            if (b->objectName() == button) {
                b->click();
                return;
            }
        }
        for (QAbstractButton *b : buttons) {
            if (b->text() == button) {
                b->click();
                return;
            }
        }
        qWarning("ModalDriver: no button %s in %s", qPrintable(button), w->metaObject()->className());
    };
}

std::function<void(QWidget *)> closeWindow()
{
    return [](QWidget *w) { w->close(); };
}

} // namespace Answer
