#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace harumoa {

enum class MessageIcon { None, Information, Question, Error };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

// Results of starting or opening something, in the numbering of the Windows
// shell the program's messages report: 42 means success, values up to 32 are
// failures.
namespace ShellResult {
inline constexpr int Success = 42;
inline constexpr int OutOfResources = 0;
inline constexpr int FileNotFound = 2;
inline constexpr int PathNotFound = 3;
inline constexpr int AccessDenied = 5;
inline constexpr int NoAssociation = 31;
}  // namespace ShellResult

// The port through which the operations reach the user and the desktop.
// QtUi implements it with widgets; tests use FakeUi.
class Ui {
public:
    explicit Ui(QString programTitle) : programTitle_(std::move(programTitle)) {}
    virtual ~Ui() = default;
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    const QString& ProgramTitle() const { return programTitle_; }

    // A modal message box; an empty title means the program's title.
    MessageAnswer Message(const QString& text, MessageIcon icon = MessageIcon::None,
                          MessageButtons buttons = MessageButtons::Ok,
                          const QString& title = {}) {
        return ShowMessage(text, icon, buttons, title.isEmpty() ? programTitle_ : title);
    }
    bool Ask(const QString& text, const QString& title = {}) {
        return Message(text, MessageIcon::Question, MessageButtons::YesNo, title) ==
               MessageAnswer::Yes;
    }

    // The notice box of the data-entry screen: shown with the text; when
    // seconds is zero or more, hidden again after that wait.
    virtual void ShowNotice(const QString& text, double seconds) = 0;
    // The main window's mouse-help line.
    virtual void ShowMouseHelp(const QString& text) = 0;
    // Waits while the window system keeps running pending events.
    virtual void WaitSeconds(double seconds) = 0;

    virtual int OpenDocument(const QString& path) = 0;
    virtual int OpenWebAddress(const QString& url) = 0;
    virtual int ShowFolder(const QString& path) = 0;
    virtual int StartProgram(const QString& path) = 0;
    // A file chooser for a file to read: the chosen path, "" when the user
    // cancels. filter is in the form "国税庁フォーム (*.xlsx)".
    virtual QString ChooseFile(const QString& title, const QString& folder, const QString& filter) = 0;

    virtual QDateTime Now() const = 0;
    QDate Today() const { return Now().date(); }

protected:
    virtual MessageAnswer ShowMessage(const QString& text, MessageIcon icon,
                                      MessageButtons buttons, const QString& title) = 0;

private:
    QString programTitle_;
};

}  // namespace harumoa
