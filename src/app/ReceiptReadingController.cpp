/*
 * Runs receipt reading for the data-entry screen. The button's file chooser leads to readReceipt,
 * which captures the facility names, creates a shared control, shows a window-modal progress
 * dialog fed by a polling timer, and runs the reading and the proposals on a QtConcurrent worker.
 * When the watcher finishes, ShowResult runs on the interface thread: it removes the dialog,
 * returns early on cancel or failure, writes the proposals into the screen's state, marks the
 * filled inputs and shows a notice that hides itself. Each mark stays until its input's text
 * changes. The shared control is the only state the worker and the interface touch together.
 */
#include "ReceiptReadingController.h"

#include "DataEntryScreen.h"
#include "common/SharedState.h"
#include "receipts/ReceiptEntry.h"
#include "records/EntryRules.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace harumoa {

namespace {

// The time after which the proposal notice is hidden, unless another notice has replaced it.
constexpr int NoticeMilliseconds = 6000;

const QString ImageFilter =
    QStringLiteral("領収書の画像 (*.jpg *.jpeg *.png *.tif *.tiff *.bmp *.webp *.JPG *.JPEG *.PNG)");

// Input number n is the line edit named "Text1(n)". Returns null when the screen has none.
QLineEdit* InputOf(DataEntryScreen& screen, int input) {
    return screen.findChild<QLineEdit*>(QStringLiteral("Text1(%1)").arg(input));
}

}  // namespace

ReceiptReadingController::ReceiptReadingController(SharedState& state, DataEntryScreen& screen, QObject* parent)
    : QObject(parent), state_(state), screen_(&screen) {
    // The watcher lives on this object's thread, so ShowResult always runs on the interface
    // thread, never on the worker.
    connect(&watcher_, &QFutureWatcher<ReceiptReading>::finished, this, &ReceiptReadingController::ShowResult);
}

ReceiptReadingController::~ReceiptReadingController() {
    // The flag asks the worker to stop. The wait then blocks until it has returned, so the worker
    // never outlives the controller.
    if (control_) control_->cancel = true;
    watcher_.waitForFinished();
    // The text-change watches capture this object and must be disconnected before it goes.
    ForgetProposals();
}

QPushButton* ReceiptReadingController::CreateReadButton(QWidget* parent) {
    auto* button = new QPushButton(ReadReceiptButtonCaption, parent);
    button->setObjectName(QStringLiteral("ReadReceiptButton"));
    button->setToolTip(ReadReceiptButtonHelp);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this] {
        // The first click opens the Pictures folder. Later clicks open the folder of the last
        // chosen image.
        if (lastFolder_.isEmpty()) lastFolder_ = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QString path = state_.ui.ChooseFile(QStringLiteral("領収書の画像を選択"), lastFolder_, ImageFilter);
        if (path.isEmpty()) return;
        lastFolder_ = QFileInfo(path).absolutePath();
        readReceipt(path);
    });
    return button;
}

bool ReceiptReadingController::IsReading() const { return watcher_.isRunning(); }

QProgressDialog* ReceiptReadingController::ProgressDialog() const { return progress_.data(); }

void ReceiptReadingController::readReceipt(const QString& imagePath) {
    // A second request while a reading runs is dropped, as is one after the screen has been
    // destroyed.
    if (IsReading() || !screen_) return;
    // The facility list is taken here, on the interface thread; the worker
    // gets its own copy.
    const QStringList facilities = FacilityNames(state_.Entry.VSFlexGrid3);
    // Each reading gets a fresh control, so a cancel flag left over from an earlier reading cannot
    // stop this one.
    control_ = std::make_shared<ReceiptReadingControl>();

    progress_ = new QProgressDialog(ReadingReceiptText, QStringLiteral("キャンセル"), 0, 100, screen_->window());
    progress_->setObjectName(QStringLiteral("ReceiptReadingProgress"));
    progress_->setWindowTitle(state_.ui.ProgramTitle());
    progress_->setWindowModality(Qt::WindowModal);
    // With auto-close and auto-reset off, the dialog stays until ShowResult hides it, even if the
    // bar reaches its maximum.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setMinimumDuration(0);
    progress_->setValue(0);
    // The lambdas hold their own reference to the control, so it stays alive after control_ is
    // reset in ShowResult.
    const std::shared_ptr<ReceiptReadingControl> control = control_;
    connect(progress_, &QProgressDialog::canceled, this, [control] { control->cancel = true; });
    // Tesseract reports on its own thread; the dialog asks for the figure.
    auto* poll = new QTimer(progress_);
    poll->setInterval(100);
    QProgressDialog* dialog = progress_;
    // Capped at 99, so the bar never looks finished before the result arrives. The timer is the
    // dialog's child and goes with it.
    connect(poll, &QTimer::timeout, dialog, [dialog, control] { dialog->setValue(std::min(99, control->progress.load())); });
    poll->start();
    progress_->show();

    // The worker gets only copies (the path, the facility list and the shared control) and touches
    // no widget. Proposals are made only when the text was read.
    watcher_.setFuture(QtConcurrent::run([imagePath, facilities, control] {
        ReceiptReading reading;
        reading.read = ReadReceiptText(imagePath, control.get());
        if (reading.read.Ok()) reading.proposals = ProposeFromReceiptText(reading.read.text, facilities);
        return reading;
    }));
}

void ReceiptReadingController::ShowResult() {
    const ReceiptReading reading = watcher_.result();
    if (progress_) {
        progress_->hide();
        // progress_ is cleared at once, so ProgressDialog() returns null as soon as the result is
        // handled.
        progress_->deleteLater();
        progress_.clear();
    }
    control_.reset();
    QList<int> filled;
    // A cancel, or a screen that has gone, ends quietly with an empty list and no message.
    if (!screen_ || reading.read.cancelled) {
        emit readingFinished(filled);
        return;
    }
    if (!reading.read.failure.isEmpty()) {
        // The \r becomes a line break in the message box, putting the failure text under the
        // message.
        state_.ui.Message(ReceiptNotReadMessage + QLatin1Char('\r') + reading.read.failure, MessageIcon::Error);
        emit readingFinished(filled);
        return;
    }
    // Order matters here. Old marks are dropped first, the proposals are written, and the screen
    // is refreshed before MarkProposed reads each input's text as its proposed value.
    Guarded(state_, QStringLiteral("領収書読取"), [&] {
        ForgetProposals();
        filled = ProposeIntoEntry(state_, screen_->Controls(), reading.proposals);
        screen_->Refresh();
        MarkProposed(filled);
    });
    // The notice box tells what happened without a box to close; it goes
    // away after a while unless another notice took its place.
    const QString notice = filled.isEmpty() ? NoProposalNotice : ProposalsMadeNotice;
    // A negative time keeps the notice up; the timer below hides it.
    state_.ui.ShowNotice(notice, -1);
    QTimer::singleShot(NoticeMilliseconds, screen_, [screen = screen_, notice] {
        // The text is compared so that a newer notice shown in the meantime is not hidden. The
        // QPointer check skips a screen that has been destroyed.
        if (screen && screen->NoticeBox() && screen->NoticeBox()->text() == notice) screen->ShowNotice(notice, false);
    });
    // readingFinished is emitted on every path: cancel, failure and success.
    emit readingFinished(filled);
}

// The help sentence on each proposed input, until its text changes: then
// the input is the user's (or another record's) again and loses the mark.
void ReceiptReadingController::MarkProposed(const QList<int>& inputs) {
    for (int input : inputs) {
        QLineEdit* edit = InputOf(*screen_, input);
        if (!edit) continue;
        edit->setToolTip(ProposedInputHelp);
        markedInputs_.append(edit);
        // The proposed text is kept to compare against later. A change signal that carries the
        // same text is ignored.
        const QString proposed = edit->text();
        proposalWatches_.append(connect(edit, &QLineEdit::textChanged, this, [this, edit, input, proposed](const QString& text) {
            if (text == proposed) return;
            edit->setToolTip(QString());
            // After the screen's own handling of the change, which may
            // repaint the inputs itself.
            QTimer::singleShot(0, this, [this, input] {
                Colour& colour = state_.Entry.Text1BackColour[size_t(input)];
                if (colour == ProposedInputColour && screen_) {
                    colour = InputWhite;
                    screen_->Refresh();
                }
            });
        }));
    }
}

void ReceiptReadingController::ForgetProposals() {
    // Disconnecting stops the deferred colour resets. Inputs already destroyed are skipped by
    // their QPointer.
    for (const QMetaObject::Connection& watch : proposalWatches_) disconnect(watch);
    proposalWatches_.clear();
    for (const QPointer<QLineEdit>& edit : markedInputs_)
        if (edit) edit->setToolTip(QString());
    markedInputs_.clear();
}

}  // namespace harumoa
