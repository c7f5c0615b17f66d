// Consultation cards: the card list, new rows from patient picks, facility
// picks, cell edits, saving, deleting and the booking web page.

#include "VisitsFixture.h"
#include "visits/ConsultationCards.h"
#include "visits/ConsultationHours.h"

#include <QtTest>

using namespace harumoa;
using namespace harumoa::test;
namespace Col = CardColumn;

namespace {

ConsultationCardRecord Card(const QString& person, const QString& facility, const QString& number,
                            const QString& url = {}) {
    return {person, facility, number, QStringLiteral("045-000-0000"), url};
}

// Fixture with three stored cards and one facility, 南病院, both loaded into the grids. Only the
// first card has a booking URL. VisiblePage is set to 2, the page that
// openReservationUrlOnlyOnTheCardPage shows OpenReservationUrl needs.
struct CardFixture : VisitsFixture {
    CardFixture() {
        // Every card gets the same telephone number from Card, so a telephone edit shows up
        // clearly when the file is compared against it.
        WriteRecords(FileKind::Card,
                     std::vector<ConsultationCardRecord>{
                         Card(QStringLiteral("高野　誠"), QStringLiteral("ABCクリニック"), QStringLiteral("A-1"),
                              QStringLiteral("https://abc.example/yoyaku")),
                         Card(QStringLiteral("高野　花子"), QStringLiteral("北病院"), QStringLiteral("B-2")),
                         Card(QStringLiteral("高野　一"), QStringLiteral("ミナト医院"), QStringLiteral("C-3"))});
        WriteRecords(FileKind::Institution,
                     std::vector<InstitutionRecord>{Facility(QStringLiteral("医療機関"), QStringLiteral("南病院"),
                                                             QStringLiteral("外科"), QStringLiteral("鈴木"))});
        // The facility lists give SetCardFacility its source: facility row 1 is the 南病院 record
        // written just above.
        LoadFacilityLists(state, visits);
        LoadCardList(state, visits);
        visits.VisiblePage = 2;
    }
    Grid& Cards() { return visits.VSFlexGrid5; }
    // Reads the card file back, so a test can tell a change that only reached the grid from one
    // that was written.
    std::vector<ConsultationCardRecord> Stored() const { return ReadRecords<ConsultationCardRecord>(FileKind::Card); }
};

// The two-line confirmation text that SaveCards asks before writing.
const QString SaveQuestion =
    VisitsFixture::Lines({QStringLiteral("現在表示されているデータを保存します。"), QStringLiteral("実行しますか?")});

}  // namespace

class TestConsultationCards : public QObject {
    Q_OBJECT

private slots:
    void loadShowsRecordsInOrder() {
        CardFixture f;
        Grid& g = f.Cards();
        // Four rows are the header plus the three stored cards. Row 2 shows record 2 with the
        // visible number "2" and facility 北病院.
        QCOMPARE(g.Rows(), 4);
        QCOMPARE(g.Cols(), Col::Count);
        QCOMPARE(g.TextMatrix(0, Col::BookingUrl), QStringLiteral("予約URL"));
        QCOMPARE(g.TextMatrix(2, Col::Number), QStringLiteral("2"));
        QCOMPARE(g.TextMatrix(2, Col::Facility), QStringLiteral("北病院"));
        QCOMPARE(g.TextMatrix(3, Col::RecordNo), QStringLiteral("3"));
        // The RecordNo column still holds each record's number, "3" on row 3, even though it is
        // hidden.
        QVERIFY(g.ColHidden(Col::RecordNo));
        QCOMPARE(g.CellForeColour(0, Col::CardNumber), QBColor(9));
    }

    void patientPicksGoIntoTheNewRow() {
        CardFixture f;
        Grid& g = f.Cards();
        // CardRow starts on a stored row. The pick must move it to the new row it creates, which
        // is row 1.
        f.visits.CardRow = 2;
        // Without a new row the pick makes it.
        SetCardPatient(f.state, f.visits, QStringLiteral("高野　二郎"));
        // The new row is inserted at row 1 above the stored cards, so the count goes from 4 to 5
        // and every stored row shifts down by one.
        QCOMPARE(g.Rows(), 5);
        QCOMPARE(g.TextMatrix(1, Col::Number), NewRowCaption);
        QCOMPARE(g.TextMatrix(1, Col::Person), QStringLiteral("高野　二郎"));
        QCOMPARE(g.TextMatrix(1, Col::RecordNo), NewRowText);
        QCOMPARE(f.visits.CardRow, 1);
        // With one it fills it; 行追加 adds no second one; stored cards never change.
        AddCardRow(f.state, f.visits);
        // Once a new row exists, a pick writes into row 1 even though row 3 is selected, and
        // CardRow keeps its value.
        f.visits.CardRow = 3;
        SetCardPatient(f.state, f.visits, QStringLiteral("高野　三郎"));
        QCOMPARE(g.Rows(), 5);
        QCOMPARE(g.TextMatrix(1, Col::Person), QStringLiteral("高野　三郎"));
        QCOMPARE(g.TextMatrix(3, Col::Person), QStringLiteral("高野　花子"));
        QCOMPARE(f.visits.CardRow, 3);
        QCOMPARE(f.Stored().size(), size_t(3));
    }

    void facilityPick() {
        CardFixture f;
        Grid& g = f.Cards();
        // No cell has been pressed yet, so the pick is refused with a notice.
        SetCardFacility(f.state, f.visits, 1);
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("医療機関名を転送するセルを指定してください。")});
        CardListPressed(f.visits, 2, Col::Phone);
        // Row 2's Phone column was pressed, yet the name lands in that row's Facility column.
        SetCardFacility(f.state, f.visits, 1);
        QCOMPARE(g.TextMatrix(2, Col::Facility), QStringLiteral("南病院"));
        QCOMPARE(f.Stored()[1].FacilityName, QStringLiteral("北病院"));  // written only by 保存
    }

    void editsOfNumberAndAddressAreWrittenAtOnce() {
        CardFixture f;
        Grid& g = f.Cards();
        // A full-width card number goes into stored record 2, which is grid row 2.
        g.SetTextMatrix(2, Col::CardNumber, QStringLiteral("０１２３"));
        EditCardCell(f.state, f.visits, 2, Col::CardNumber);
        // Record index 1 is grid row 2. The edit is written immediately and kept as typed; only
        // SaveCards converts it to half-width.
        QCOMPARE(f.Stored()[1].CardNumber, QStringLiteral("０１２３"));  // as typed
        // Each immediate write records one 0.3 wait and leaves Label6 hidden.
        QCOMPARE(f.ui.waits, std::vector<double>{0.3});
        QVERIFY(!f.visits.Label6Visible);

        // The telephone waits for 保存; 修正前に戻す (a reload) brings it back.
        g.SetTextMatrix(2, Col::Phone, QStringLiteral("03-1111-2222"));
        EditCardCell(f.state, f.visits, 2, Col::Phone);
        QCOMPARE(f.Stored()[1].Phone, QStringLiteral("045-000-0000"));
        // The reload replaces the unsaved telephone number with the stored one.
        LoadCardList(f.state, f.visits);
        QCOMPARE(g.TextMatrix(2, Col::Phone), QStringLiteral("045-000-0000"));

        // The new row is never written by an edit.
        AddCardRow(f.state, f.visits);
        g.SetTextMatrix(1, Col::BookingUrl, QStringLiteral("http://x.example"));
        EditCardCell(f.state, f.visits, 1, Col::BookingUrl);
        // Only the three stored records exist, so the edit to new row 1 was never written.
        QCOMPARE(f.Stored().size(), size_t(3));
    }

    void saveWritesEveryRowHalfWidthAndAppendsTheNewOne() {
        CardFixture f;
        Grid& g = f.Cards();
        // Full-width text goes into two stored rows, row 2's card number and row 3's telephone and
        // URL, to show that saving converts every row.
        g.SetTextMatrix(2, Col::CardNumber, QStringLiteral("０１２３"));
        g.SetTextMatrix(3, Col::Phone, QStringLiteral("０３－１２３４"));
        g.SetTextMatrix(3, Col::BookingUrl, QStringLiteral("ｈｔｔｐｓ：／／Ｍｉｎａｔｏ．ｅｘａｍｐｌｅ／ヨヤク"));
        SetCardPatient(f.state, f.visits, QStringLiteral("高野　二郎"));  // patient only, no facility
        f.ui.AnswerYes();
        SaveCards(f.state, f.visits);
        // With Yes answered, the save asks its one question and then reports completion.
        QCOMPARE(f.Texts(), QStringList{SaveQuestion});
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("診察券の登録を完了しました。")});
        const auto stored = f.Stored();
        QCOMPARE(stored.size(), size_t(4));
        QCOMPARE(stored[0].CardNumber, QStringLiteral("A-1"));
        // "０１２３" becomes "0123". In the URL, full-width Latin letters become ASCII and ヨヤク becomes
        // half-width ﾖﾔｸ.
        QCOMPARE(stored[1].CardNumber, QStringLiteral("0123"));
        QCOMPARE(stored[2].Phone, QStringLiteral("03-1234"));
        QCOMPARE(stored[2].BookingUrl, QStringLiteral("https://Minato.example/ﾖﾔｸ"));
        // The new row, which was on grid row 1, is appended as record 4. Its empty facility is
        // stored as an empty string.
        QCOMPARE(stored[3].PersonName, QStringLiteral("高野　二郎"));
        QCOMPARE(stored[3].FacilityName, QString());
        // After saving, the list is reloaded in record order, so the appended card sits last on
        // row 4 with record number 4.
        QCOMPARE(g.Rows(), 5);
        QCOMPARE(g.TextMatrix(4, Col::RecordNo), QStringLiteral("4"));
    }

    void saveDropsAnEmptyNewRowAndNoChangesNothing() {
        CardFixture f;
        const QByteArray before = ReadFileBytes(f.PathOf(FileKind::Card));
        AddCardRow(f.state, f.visits);
        f.ui.AnswerNo();
        // Answering No writes nothing and keeps the empty new row, so there are five rows.
        SaveCards(f.state, f.visits);
        QCOMPARE(f.Cards().Rows(), 5);  // the list stays as the user left it
        f.ui.AnswerYes();
        SaveCards(f.state, f.visits);
        // Answering Yes drops the empty new row instead of appending it, so the file stays byte
        // for byte the same and the grid is back to four rows.
        QCOMPARE(ReadFileBytes(f.PathOf(FileKind::Card)), before);
        QCOMPARE(f.Cards().Rows(), 4);
    }

    void deleteRemovesTheRecord() {
        CardFixture f;
        DeleteCard(f.state, f.visits);
        // Without a pressed row, deletion stops at a notice.
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("削除する行を選択してください。")});
        CardListPressed(f.visits, 2, 1);
        f.ui.AnswerNo();
        // Answering No to the confirmation leaves all three records in place.
        DeleteCard(f.state, f.visits);
        QCOMPARE(f.Stored().size(), size_t(3));
        f.ui.AnswerYes();
        // After Yes, the test expects the final message to carry the Error icon.
        DeleteCard(f.state, f.visits);
        QCOMPARE(f.ui.LastMessage().icon, MessageIcon::Error);
        const auto stored = f.Stored();
        QCOMPARE(stored.size(), size_t(2));
        // The records after the deleted one move up, so card C-3, formerly record 3, is now at
        // index 1.
        QCOMPARE(stored[1].CardNumber, QStringLiteral("C-3"));  // the former card 3 is record 2
        QCOMPARE(f.Cards().Rows(), 3);
        QVERIFY(!QFileInfo::exists(f.Data() + QStringLiteral("Del_診察券.dat")));
        // A new row is no card to delete.
        AddCardRow(f.state, f.visits);
        // Pressing new row 1 and deleting gives the same notice as having no selection at all.
        CardListPressed(f.visits, 1, 1);
        DeleteCard(f.state, f.visits);
        QCOMPARE(f.NoticeTexts().last(), QStringLiteral("削除する行を選択してください。"));
    }

    void deleteFromEmptyList() {
        // A plain VisitsFixture writes no card records, so the list is empty and the notice
        // changes.
        VisitsFixture f;
        LoadCardList(f.state, f.visits);
        DeleteCard(f.state, f.visits);
        QCOMPARE(f.NoticeTexts(), QStringList{QStringLiteral("削除する行がありません。")});
    }

    void openReservationUrl_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("opened");  // "" when nothing is asked or opened
        // http and https are accepted in any letter case. A full-width address is turned into
        // half-width before it is opened, while the question still shows it as typed. Text without
        // a scheme, or no text at all, neither asks nor opens.
        QTest::newRow("https") << "https://abc.example/yoyaku" << "https://abc.example/yoyaku";
        QTest::newRow("capitals") << "HTTPS://ABC.EXAMPLE" << "HTTPS://ABC.EXAMPLE";
        QTest::newRow("full-width") << "ｈｔｔｐ：／／ａｂｃ．ｅｘａｍｐｌｅ" << "http://abc.example";
        QTest::newRow("bare domain") << "abc.example" << "";
        QTest::newRow("empty") << "" << "";
    }
    void openReservationUrl() {
        QFETCH(QString, url);
        QFETCH(QString, opened);
        CardFixture f;
        // The URL is placed on row 1 and that row is pressed. Column 2 is pressed rather than the
        // URL column, so the row alone picks the address.
        f.Cards().SetTextMatrix(1, Col::BookingUrl, url);
        CardListPressed(f.visits, 1, 2);
        f.ui.AnswerYes();
        OpenReservationUrl(f.state, f.visits);
        if (opened.isEmpty()) {
            QVERIFY(f.ui.messages.empty());
            QVERIFY(f.ui.openings.empty());
            return;
        }
        QCOMPARE(f.Texts(), QStringList{VisitsFixture::Lines({url, QStringLiteral("へのアクセスを実行しますか?")})});
        QCOMPARE(f.ui.openings.size(), size_t(1));
        QCOMPARE(f.ui.openings[0].what, QStringLiteral("web"));
        QCOMPARE(f.ui.openings[0].target, opened);
    }

    void openReservationUrlOnlyOnTheCardPage() {
        CardFixture f;
        CardListPressed(f.visits, 1, 2);
        // On page 1 the call neither asks nor opens anything.
        f.visits.VisiblePage = 1;
        OpenReservationUrl(f.state, f.visits);
        f.visits.VisiblePage = 2;
        f.ui.AnswerNo();
        OpenReservationUrl(f.state, f.visits);
        // Only the page-2 call with No asked a question, and with No nothing was opened.
        QCOMPARE(f.ui.messages.size(), size_t(1));
        QVERIFY(f.ui.openings.empty());
        // A failed opening is reported.
        f.ui.openResult = ShellResult::NoAssociation;
        f.ui.AnswerYes();
        OpenReservationUrl(f.state, f.visits);
        QVERIFY(f.ui.LastMessage().text.contains(OpenReservationUrlLabel));
    }
};

QTEST_GUILESS_MAIN(TestConsultationCards)
#include "tst_consultationcards.moc"
