#pragma once

// Answers modal windows in widget tests: file dialogs, message boxes, the folder chooser, the
// task editor, any QDialog or window shown modally.
//
// A ModalDriver watches QApplication::activeModalWidget() from the event loop (the nested loop
// of exec() included). Queue one answer per modal window you expect, in order, with expect();
// when a modal window becomes the active one and matches the first queued answer, that answer
// runs, from the window's own event loop, with the window as argument. An answer usually
// presses a button, so the exec() that showed the window returns.
//
//     ModalDriver modal;
//     modal.expect<QFileDialog>(Answer::chooseFile("/tmp/x/a.VOB"));
//     modal.expect<QMessageBox>(Answer::press(QMessageBox::Ignore));
//     editor.btn_BrowseForOriginalVOBClick();   // returns once both have been answered
//     QVERIFY(modal.allAnswered());
//     QCOMPARE(modal.answered().at(1).text, ...);  // what each answered window showed
//
// Rules:
// - "Becomes the active one" counts also a window that is active again because the one above
//   it has closed: queue a second answer for the task editor to press its Cancel after its
//   message boxes have been answered.
// - A modal window never seen before that does not match the first queued answer (or comes
//   when none is queued) is unexpected: the driver records it in unexpected() and closes it
//   (reject() for a QDialog, close() otherwise), so a test fails instead of hanging. A window
//   seen before that becomes active again without a matching answer is left alone.
// - Answers run through a zero-time timer, never inside the driver's own poll, so an answer
//   may itself open further modal windows (which later answers handle).
// - Create the driver before the code that shows the windows; it stops watching when
//   destroyed. One driver at a time.

#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>

class QFileDialog;
class TBrowseDialogWindow;

// What an answered (or unexpected) window showed when it was answered.
struct ModalRecord
{
    QString className;                        // the window's class, e.g. "QFileDialog", "TFormTaskManager"
    QString title;                            // window title
    QString text;                             // a message box's text; empty for other windows
    Qt::TextFormat textFormat = Qt::AutoText; // how a message box takes its text
    QMessageBox::Icon icon = QMessageBox::NoIcon; // a message box's icon
    QMessageBox::StandardButtons buttons;         // a message box's buttons
    QPointer<QWidget> widget;
};

class ModalDriver : public QObject
{
    Q_OBJECT

public:
    using Answer = std::function<void(QWidget *)>;

    explicit ModalDriver(QObject *parent = nullptr);
    ~ModalDriver() override;

    // Answers the next modal window of class W (or a subclass).
    template <class W> void expect(std::function<void(W *)> answer)
    {
        expectMatching([](QWidget *w) { return qobject_cast<W *>(w) != nullptr; },
                       [answer](QWidget *w) { answer(qobject_cast<W *>(w)); },
                       W::staticMetaObject.className());
    }
    // Answers the next modal window that the predicate accepts.
    void expectMatching(std::function<bool(QWidget *)> matches, Answer answer, const QString &description);

    bool allAnswered() const { return queue.empty(); }
    int pending() const { return static_cast<int>(queue.size()); }
    // Processes events until every queued answer has run, or the timeout (ms) has passed.
    bool waitAllAnswered(int timeoutMs = 30000);

    const QList<ModalRecord> &answered() const { return answeredList; }
    // The texts of the message boxes among them, in order.
    QStringList boxTexts() const;
    const QList<ModalRecord> &unexpected() const { return unexpectedList; }
    // "Class: title: text" lines of the unexpected windows, for a failure message.
    QString unexpectedSummary() const;

protected:
    // A watched window that hides is no longer the active one, so the same dialog shown again
    // right after (one chooser serving several buttons) counts as newly active.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();

    struct Expectation
    {
        std::function<bool(QWidget *)> matches;
        Answer answer;
        QString description;
    };
    std::deque<Expectation> queue;
    QTimer timer;
    QPointer<QWidget> lastActive;
    QSet<QWidget *> seen;
    QList<ModalRecord> answeredList;
    QList<ModalRecord> unexpectedList;
};

// Ready-made answers.
namespace Answer {

// File dialogs (non-native). What the dialog showed when it was answered.
struct FileDialogState
{
    QString title;
    QStringList nameFilters;
    QString defaultSuffix;
    bool save = false;         // accept mode is AcceptSave
    bool existingFile = false; // file mode is ExistingFile
    bool overwritePrompt = false;
    QString fileName; // the text of the file-name field, as the user would see it
    QString directory;
};
FileDialogState describe(QFileDialog *dialog);

// Picks the given path as a user would: goes to its folder, types its name, presses the
// accept button. The dialog's own checks apply (an open dialog refuses a missing file with a
// message box of its own, which then counts as unexpected unless answered).
std::function<void(QFileDialog *)> chooseFile(const QString &path, FileDialogState *seen = nullptr);
// Types the text into the file-name field as it stands and presses the accept button.
std::function<void(QFileDialog *)> typeName(const QString &text, FileDialogState *seen = nullptr);
// Presses Cancel.
std::function<void(QFileDialog *)> cancel(FileDialogState *seen = nullptr);

// Message boxes: presses the given standard button.
std::function<void(QMessageBox *)> press(QMessageBox::StandardButton button);

// The folder chooser (TBrowseDialogWindow): selects the folder and presses OK.
std::function<void(TBrowseDialogWindow *)> chooseFolder(const QString &path);

// Any window: presses the push button with the given object name (or caption, when no button
// has that name), e.g. "btnOK".
std::function<void(QWidget *)> click(const QString &button);
// Any window: closes it as the title bar's close box does.
std::function<void(QWidget *)> closeWindow();
// Runs f on the window first (to look at it or change it), then the answer.
template <class W> std::function<void(W *)> then(std::function<void(W *)> f, std::function<void(W *)> answer)
{
    return [f, answer](W *w) {
        f(w);
        answer(w);
    };
}

} // namespace Answer
