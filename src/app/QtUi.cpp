/*
 * Implements the Ui port over Qt. Messages are modal boxes over the active window. Notices and
 * mouse help go to sinks that screens register, and are dropped when none is set. Waits run a
 * local event loop, so windows keep painting and taking input. The desktop openers check the path
 * first and return ShellResult codes.
 */
#include "QtUi.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QUrl>

namespace harumoa {

QtUi::QtUi(QString programTitle) : Ui(std::move(programTitle)) {}

MessageAnswer QtUi::ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                                const QString& title) {
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    // The joined message keeps its carriage returns; the box breaks lines at \n.
    box.setText(QString(text).replace(u'\r', u'\n'));
    switch (icon) {
    case MessageIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MessageIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MessageIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MessageIcon::Error: box.setIcon(QMessageBox::Critical); break;
    }
    // Only YesNo gets two buttons. Enter answers Yes, and Escape or closing the box answers No.
    // Every other button setting falls through to a single OK.
    if (buttons == MessageButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return MessageAnswer::Ok;
}

void QtUi::ShowNotice(const QString& text, double seconds) {
    if (noticeSink_) noticeSink_(text, true);
    // A negative time leaves the notice up for the caller to hide. A time of 0 shows it and hides
    // it again at once, because WaitSeconds returns immediately.
    if (seconds < 0) return;
    WaitSeconds(seconds);
    if (noticeSink_) noticeSink_(text, false);
}

void QtUi::ShowMouseHelp(const QString& text) {
    if (mouseHelpSink_) mouseHelpSink_(text);
}

void QtUi::WaitSeconds(double seconds) {
    if (seconds <= 0) return;
    QEventLoop loop;
    // 1.5 seconds becomes 1500 milliseconds, and any fraction of a millisecond is cut off. While
    // the loop runs, other events are handled, so handlers can run again in the middle of a wait.
    QTimer::singleShot(static_cast<int>(seconds * 1000.0), &loop, &QEventLoop::quit);
    loop.exec();
}

namespace {

int OpenUrl(const QUrl& url) {
    // Any refusal by the desktop is reported as NoAssociation.
    return QDesktopServices::openUrl(url) ? ShellResult::Success : ShellResult::NoAssociation;
}

}  // namespace

int QtUi::OpenDocument(const QString& path) {
    // The file is checked first, so a missing file gives FileNotFound and not NoAssociation.
    if (!QFileInfo::exists(path)) return ShellResult::FileNotFound;
    return OpenUrl(QUrl::fromLocalFile(path));
}

int QtUi::OpenWebAddress(const QString& url) {
    // The address goes to the desktop's opener as a URL, never through a shell.
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    // A string that does not parse strictly, or a relative address such as a bare host name
    // without a scheme, gives FileNotFound.
    if (!address.isValid() || address.isRelative()) return ShellResult::FileNotFound;
    return OpenUrl(address);
}

int QtUi::ShowFolder(const QString& path) {
    // A missing path and a path to a file both give PathNotFound.
    if (!QFileInfo(path).isDir()) return ShellResult::PathNotFound;
    return OpenUrl(QUrl::fromLocalFile(path));
}

int QtUi::StartProgram(const QString& path) {
    const QFileInfo program(path);
    if (!program.exists()) return ShellResult::FileNotFound;
    if (!program.isExecutable()) return ShellResult::AccessDenied;
    // The program is started without arguments and is not waited for. A failed start is reported
    // as OutOfResources.
    return QProcess::startDetached(path, {}) ? ShellResult::Success : ShellResult::OutOfResources;
}

QString QtUi::ChooseFile(const QString& title, const QString& folder, const QString& filter) {
    // Returns an empty string when the user cancels the dialog.
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, folder, filter);
}

QDateTime QtUi::Now() const { return QDateTime::currentDateTime(); }

}  // namespace harumoa
