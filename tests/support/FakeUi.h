#pragma once

#include "common/Ui.h"

#include <QDateTime>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace harumoa::test {

// A Ui for tests: answers questions from a script, records every message,
// notice, wait and opening, never sleeps and opens nothing.
class FakeUi : public Ui {
public:
    struct ShownMessage {
        QString text;
        MessageIcon icon;
        MessageButtons buttons;
        QString title;
    };
    struct Notice {
        QString text;
        double seconds;
    };
    struct Opening {
        QString what;  // "document", "web", "folder", "program", "choose"
        QString target;
    };

    explicit FakeUi(QString programTitle = QStringLiteral("Harumoa"));

    // Answers for the next Yes/No questions, in order. A question without a
    // scripted answer is answered No and counted in unscriptedQuestions.
    void Answer(std::initializer_list<MessageAnswer> answers);
    void AnswerYes(int times = 1);
    void AnswerNo(int times = 1);

    void SetNow(const QDateTime& now) { now_ = now; }
    void SetToday(const QDate& today) { now_ = QDateTime(today, QTime(10, 0)); }

    // Called during every message box, as if the user looked at it.
    std::function<void(const ShownMessage&)> onMessage;
    // Called during every wait, standing in for events the window system runs.
    std::function<void(double seconds)> onWait;

    void ShowNotice(const QString& text, double seconds) override;
    void ShowMouseHelp(const QString& text) override;
    void WaitSeconds(double seconds) override;
    int OpenDocument(const QString& path) override;
    int OpenWebAddress(const QString& url) override;
    int ShowFolder(const QString& path) override;
    int StartProgram(const QString& path) override;
    // Answers from chosenFiles, in order ("" cancels once they run out);
    // recorded as an opening "choose" with the title.
    QString ChooseFile(const QString& title, const QString& folder, const QString& filter) override;
    QDateTime Now() const override { return now_; }

    // What was shown.
    std::vector<ShownMessage> messages;
    std::vector<Notice> notices;
    std::vector<double> waits;
    QStringList mouseHelp;
    std::vector<Opening> openings;
    int unscriptedQuestions = 0;
    bool noticeVisible = false;
    QString noticeText;

    // The result every opening and program start reports (42: success).
    int openResult = ShellResult::Success;
    // The files the next file choosers answer with.
    QStringList chosenFiles;

    const ShownMessage& LastMessage() const { return messages.back(); }
    QStringList MessageTexts() const;
    void Clear();

protected:
    MessageAnswer ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                              const QString& title) override;

private:
    std::deque<MessageAnswer> answers_;
    QDateTime now_;
};

}  // namespace harumoa::test
