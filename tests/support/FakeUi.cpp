/*
 * Stands in for the program's Ui in tests by recording everything shown and answering questions
 * from a first-in, first-out script. Messages with only an OK button are answered Ok without using
 * a scripted answer. Notices, waits, mouse help and every opening or file choice go into public
 * vectors for tests to inspect. The clock stays at 10:00 on 5 March 2024 until SetNow or SetToday
 * moves it. The onMessage and onWait hooks run synchronously inside the calls.
 */
#include "FakeUi.h"

#include <QtGlobal>

namespace harumoa::test {

FakeUi::FakeUi(QString programTitle)
    : Ui(std::move(programTitle)), now_(QDate(2024, 3, 5), QTime(10, 0)) {}

void FakeUi::Answer(std::initializer_list<MessageAnswer> answers) {
    answers_.insert(answers_.end(), answers.begin(), answers.end());
}
void FakeUi::AnswerYes(int times) {
    for (int i = 0; i < times; ++i) answers_.push_back(MessageAnswer::Yes);
}
void FakeUi::AnswerNo(int times) {
    for (int i = 0; i < times; ++i) answers_.push_back(MessageAnswer::No);
}

// The message is recorded and onMessage runs before any answer is chosen, so the hook also sees
// OK-only boxes. An empty script answers No, counts the question in unscriptedQuestions and logs a
// warning.
MessageAnswer FakeUi::ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                                  const QString& title) {
    messages.push_back({text, icon, buttons, title});
    if (onMessage) onMessage(messages.back());
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    if (answers_.empty()) {
        ++unscriptedQuestions;
        qWarning("FakeUi: unscripted question answered No: %s", qPrintable(text));
        return MessageAnswer::No;
    }
    const MessageAnswer answer = answers_.front();
    answers_.pop_front();
    return answer;
}

// A negative duration leaves the notice visible. Otherwise the wait goes through WaitSeconds, so
// it is recorded and onWait runs while noticeVisible is still true, and the notice is hidden only
// afterwards.
void FakeUi::ShowNotice(const QString& text, double seconds) {
    notices.push_back({text, seconds});
    noticeText = text;
    noticeVisible = true;
    if (seconds < 0) return;
    WaitSeconds(seconds);
    noticeVisible = false;
}

void FakeUi::ShowMouseHelp(const QString& text) { mouseHelp.append(text); }

void FakeUi::WaitSeconds(double seconds) {
    waits.push_back(seconds);
    if (onWait) onWait(seconds);
}

int FakeUi::OpenDocument(const QString& path) {
    openings.push_back({QStringLiteral("document"), path});
    return openResult;
}
int FakeUi::OpenWebAddress(const QString& url) {
    openings.push_back({QStringLiteral("web"), url});
    return openResult;
}
int FakeUi::ShowFolder(const QString& path) {
    openings.push_back({QStringLiteral("folder"), path});
    return openResult;
}
int FakeUi::StartProgram(const QString& path) {
    openings.push_back({QStringLiteral("program"), path});
    return openResult;
}

// Each call records the title and takes the next entry of chosenFiles; once they run out, an empty
// string is returned.
QString FakeUi::ChooseFile(const QString& title, const QString&, const QString&) {
    openings.push_back({QStringLiteral("choose"), title});
    return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
}

QStringList FakeUi::MessageTexts() const {
    QStringList texts;
    for (const auto& m : messages) texts.append(m.text);
    return texts;
}

// Clears only what was recorded. Pending scripted answers, chosenFiles, noticeVisible, noticeText
// and openResult are kept.
void FakeUi::Clear() {
    messages.clear();
    notices.clear();
    waits.clear();
    mouseHelp.clear();
    openings.clear();
    unscriptedQuestions = 0;
}

}  // namespace harumoa::test
