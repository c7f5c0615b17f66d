#pragma once

// Reading a receipt for the data-entry screen: the reading runs on a worker
// thread behind a progress dialog with キャンセル, and what it finds goes
// into the screen's inputs marked as proposed (a colour and a help
// sentence). Nothing is saved; the user's own save does that.

#include "ocr/ReceiptReading.h"
#include "receipts/ReceiptProposals.h"

#include <QFutureWatcher>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <memory>

class QLineEdit;
class QProgressDialog;
class QPushButton;
class QWidget;

namespace harumoa {

struct SharedState;
class DataEntryScreen;

// What a reading hands back to the interface thread.
struct ReceiptReading {
    ReceiptText read;
    ReceiptProposals proposals;
};

class ReceiptReadingController : public QObject {
    Q_OBJECT

public:
    ReceiptReadingController(SharedState& state, DataEntryScreen& screen, QObject* parent = nullptr);
    // A reading still running is cancelled and waited for.
    ~ReceiptReadingController() override;

    // The button 領収書読取: a file chooser through the Ui port, then
    // readReceipt with the chosen image.
    QPushButton* CreateReadButton(QWidget* parent);

    bool IsReading() const;
    // The progress dialog while a reading runs, else null.
    QProgressDialog* ProgressDialog() const;

public slots:
    // Reads the image and proposes its date, amount and facility in the
    // screen's inputs. A second call while one runs is ignored.
    void readReceipt(const QString& imagePath);

signals:
    // After each reading: the inputs filled (empty when nothing was found,
    // the reading failed or was cancelled).
    void readingFinished(const QList<int>& filledInputs);

private:
    void ShowResult();
    void MarkProposed(const QList<int>& inputs);
    void ForgetProposals();

    SharedState& state_;
    QPointer<DataEntryScreen> screen_;
    std::shared_ptr<ReceiptReadingControl> control_;
    QFutureWatcher<ReceiptReading> watcher_;
    // Owned by the screen's window, so it may go before the reading ends.
    QPointer<QProgressDialog> progress_;
    QString lastFolder_;
    // The inputs' connections that drop the mark when their text changes.
    QList<QMetaObject::Connection> proposalWatches_;
    QList<QPointer<QLineEdit>> markedInputs_;
};

// The texts of the reading.
inline const QString ReadReceiptButtonCaption = QStringLiteral("領収書読取");
inline const QString ReadReceiptButtonHelp =
    QStringLiteral("領収書の画像を読み取り、支払年月日・金額・医療機関名を提案します。保存はしません。");
inline const QString ReadingReceiptText = QStringLiteral("領収書を読み取っています…");
inline const QString ReceiptNotReadMessage = QStringLiteral("領収書の画像を読み取れませんでした。");

}  // namespace harumoa
