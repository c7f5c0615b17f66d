#pragma once

#include "common/Ui.h"

#include <functional>

namespace harumoa {

// The Ui port over Qt: message boxes, the notice box and mouse-help line of
// whichever screens registered them, waits that keep the event loop running,
// and the desktop's openers.
class QtUi : public Ui {
public:
    explicit QtUi(QString programTitle);

    using NoticeSink = std::function<void(const QString& text, bool visible)>;
    using MouseHelpSink = std::function<void(const QString& text)>;
    void SetNoticeSink(NoticeSink sink) { noticeSink_ = std::move(sink); }
    // The sink now registered, so a screen can route its own notices for a
    // while and put the earlier sink back.
    const NoticeSink& CurrentNoticeSink() const { return noticeSink_; }
    void SetMouseHelpSink(MouseHelpSink sink) { mouseHelpSink_ = std::move(sink); }

    void ShowNotice(const QString& text, double seconds) override;
    void ShowMouseHelp(const QString& text) override;
    void WaitSeconds(double seconds) override;

    int OpenDocument(const QString& path) override;
    int OpenWebAddress(const QString& url) override;
    int ShowFolder(const QString& path) override;
    int StartProgram(const QString& path) override;
    QString ChooseFile(const QString& title, const QString& folder, const QString& filter) override;

    QDateTime Now() const override;

protected:
    MessageAnswer ShowMessage(const QString& text, MessageIcon icon, MessageButtons buttons,
                              const QString& title) override;

private:
    NoticeSink noticeSink_;
    MouseHelpSink mouseHelpSink_;
};

}  // namespace harumoa
