/*
 * Builds the visits screen: a three-tab strip over three page group boxes (appointments,
 * consultation cards, opening hours and closed days), each with lists, grids and picture buttons
 * bound to the visits_ and calendar_ states. Nearly every user action runs through Act, which
 * sends UI notices to this screen's notice box, shows the saved labels while the operation runs,
 * and calls Refresh afterwards. Refresh copies the state into the combos, labels and developer
 * values. Watched controls carry an Action and an index: eventFilter turns a move into Hover,
 * which paints captions and help, and a left press into Click, which picks the operation. A
 * calendar window, form9_, shares both states and runs its operations through Act as well.
 */
#include "VisitScreen.h"

#include <QTimer>

#include "PictureButton.h"

#include "AppointmentCalendarWindow.h"
#include "GridView.h"
#include "QtUi.h"
#include "TextFit.h"
#include "Twips.h"
#include "calendar/HolidayTable.h"
#include "common/ErrorReport.h"
#include "common/SharedState.h"
#include "transfer/XlsxGridOutputs.h"
#include "visits/AppointmentSync.h"
#include "visits/Appointments.h"
#include "visits/ConsultationCards.h"
#include "visits/ConsultationHours.h"
#include "visits/VisitHelpers.h"
#include "visits/VisitLists.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <cmath>

namespace harumoa {

namespace {

namespace Col = AppointmentColumn;

const Colour ButtonBack = PictureButtonBack;

// Positions and sizes in twips.
constexpr int PageLeft = 180;
constexpr int PageTop = 780;
constexpr int PageHeight = 7400;
// Page width by page number, index 0 unused: the appointment page is 14300 twips, the card page
// 15100 and the hours page 9800.
constexpr std::array<int, 4> PageWidths = {0, 14300, 15100, 9800};
constexpr int FacilityLeft = 200;
constexpr int FacilityWidth = 4000;
constexpr int ListLeft = 4400;
constexpr int ListTop = 1400;
constexpr int HeadingTop = 1100;
constexpr int ButtonWidth = 1600;
constexpr int ButtonGap = 40;
constexpr int ButtonHeight = 500;
constexpr int TabWidth = 2900;
// The hours grid: the day column and four time columns with a margin.
constexpr int HoursGridWidth = 600 + 4 * 1100 + 100;

// Page titles carry the circled numbers; the tab captions below name the same pages without them.
const std::array<QString, 4> PageCaptions = {QString(), QStringLiteral("①受診予約登録・確認"),
                                             QStringLiteral("②診察券登録"),
                                             QStringLiteral("③診察時間・休診日登録")};
const std::array<QString, 4> TabCaptions = {QString(), QStringLiteral("受診予約登録・確認"),
                                            QStringLiteral("診察券登録"),
                                            QStringLiteral("診察時間・休診日登録")};
const std::array<QString, 4> TabHelp = {
    QString(), QStringLiteral("受診者ごとの予約日と時間を登録します。"),
    QStringLiteral("診察券の登録をします。電話番号や予約のURLも登録できまます。"),
    QStringLiteral("診察時間、休診日を登録します。①の受診予約登録で、この登録内容を参照します。")};
const std::array<QString, 7> Page1Captions = {
    QString(), QStringLiteral("行追加"), QStringLiteral("暦表示"), QStringLiteral("修正前に戻す"),
    QStringLiteral("保存"), QStringLiteral("削除"), QStringLiteral("エクセル出力")};
const std::array<QString, 7> Page1Help = {
    QString(),
    QStringLiteral("新規登録のため行を追加します。"),
    QStringLiteral("カレンダーと診察時間一覧表を表示します。診察時間は登録が必要です。"),
    QStringLiteral("保存していない修正を破棄して再表示します。"),
    QStringLiteral("データを登録します"),
    QStringLiteral("選択行を削除します。"),
    QStringLiteral("表示データをCSVフォーマットで保存します。　(ファイル名：予約一覧xxx.csv)")};
const std::array<QString, 5> Page2Captions = {QString(), QStringLiteral("行追加"),
                                              QStringLiteral("修正前に戻す"), QStringLiteral("保存"),
                                              QStringLiteral("削除")};
const std::array<QString, 5> Page2Help = {
    QString(), QString(),
    QStringLiteral("変更したデータを元に戻します。保存したあとは戻す事はできません。"),
    QStringLiteral("表示されているデータを保存します。新規に保存した場合は、新しい行が追加になります。"),
    QStringLiteral("表示されているデータを削除します。削除したデータを戻すことはできません。")};
const QString CardListHelp = QStringLiteral(
    "予約URLに http で始まる予約サイトが登録されている場合 F5　キーでアクセスできます。別途ブラウザソフトが必要です。");
const QString HoursGridHelp = QStringLiteral(
    "開始・終了時間を　14:30 の形式で入力してください。F5キーを押すと上の行をコピーできます。F6キーでは選択セルに休診として「×」が転送されます。");

// List 8 is the appointment page's facility list, 4 is the card page's, and any other number is
// the hours page's. The colour word is green lettering in high contrast and blue otherwise.
QString FacilityListHelp(int list, bool highContrast) {
    const QString colour = highContrast ? QStringLiteral("緑字") : QStringLiteral("青字");
    switch (list) {
    case 8:
        return QStringLiteral("転送したい予約一覧の行を選択してから医療機関名を選択してください。") + colour +
               QStringLiteral("は診察時間・休診日が登録されています。");
    case 4:
        return QStringLiteral("転送したい登録診察券一覧の行を選択してから医療機関名を選択してください。") +
               colour + QStringLiteral("は診察時間・休診日が登録されています。");
    default:
        return QStringLiteral("医療機関名を選択して診察時間・休診日を入力、修正してください。") + colour +
               QStringLiteral("はすでに登録済みです。");
    }
}

// Always appends the index, unlike the transfer screen's helper, so ("Label2", 0) gives
// "Label2(0)".
QString ObjectName(const QString& name, int index) {
    return QStringLiteral("%1(%2)").arg(name).arg(index);
}

void PaintBackground(QWidget* widget, Colour colour) {
    // Without auto-fill the palette's Window colour would not be painted behind the widget.
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(colour));
    widget->setPalette(palette);
}

}  // namespace

VisitScreen::VisitScreen(SharedState& state, QWidget* parent) : ScreenBase(state, parent) {
    setObjectName(QStringLiteral("Form4"));
    setMouseTracking(true);
    // Every 40 ms the timer copies the saved-label flags into Label16 and Label6. Act starts it
    // for the outermost operation and stops it when that operation ends.
    savedLabelsRefresh_ = new QTimer(this);
    savedLabelsRefresh_->setInterval(40);
    connect(savedLabelsRefresh_, &QTimer::timeout, this, [this] {
        Label16->setVisible(visits_.Label16Visible);
        Label6->setVisible(visits_.Label6Visible);
    });
    QFont screenFont = font();
    // Applied to the screen, so children that do not set their own font inherit it.
    screenFont.setFamily(QStringLiteral("Meiryo UI"));
    setFont(screenFont);

    // The tab strip.
    Frame3 = new QFrame(this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    // Three tabs of 2900 twips with 60 between them, so the strip is 3 × 2960 = 8880 twips wide
    // and 560 high.
    Frame3->setGeometry(TwipsRect(PageLeft, 150, 3 * (TabWidth + 60), ButtonHeight + 60, this));
    // The strip itself is watched as TabStrip, so moving over its gaps resets the tab captions.
    Watch(Frame3, {Action::TabStrip, 0});
    for (int n = 1; n <= 3; ++n) {
        Picture1[size_t(n)] =
            MakeButton(Frame3, QStringLiteral("1"), n, TabCaptions[size_t(n)],
                       int(QStyle::SP_FileDialogDetailedView), Image1[size_t(n)], Label1[size_t(n)],
                       {Action::Tab, n});
        // Tab n starts at (n − 1) × 2960 inside the strip: 0, 2960 and 5920 twips.
        Picture1[size_t(n)]->setGeometry(
            TwipsRect((n - 1) * (TabWidth + 60), 30, TabWidth, ButtonHeight, this));
    }

    for (int n = 1; n <= 3; ++n) {
        auto* page = new QGroupBox(PageCaptions[size_t(n)], this);
        page->setObjectName(ObjectName(QStringLiteral("Frame1"), n));
        page->setMouseTracking(true);
        // Each page is watched as Page with its number; moving over its bare area resets every
        // caption.
        Watch(page, {Action::Page, n});
        Frame1[size_t(n)] = page;
    }
    // Gives all pages the same spot and shows only visits_.VisiblePage.
    PlacePages();

    Label19 = MakeLabel(this, QStringLiteral("Label19"),
                        QStringLiteral("新規登録は「行追加」を選択－「保存」ボタンで保存してください。"),
                        PageLeft, PageTop + PageHeight + 60, 9000);
    コメント表示 = MakeNoticeBox(this, QStringLiteral("コメント表示"));
    コメント表示->setGeometry(TwipsRect(9600, 150, 5600, ButtonHeight, this));

    // The pages must exist before they are filled, and ConnectLists comes after all three because
    // it wires controls from every page.
    BuildPage1();
    BuildPage2();
    BuildPage3();
    ConnectLists();

    // The window shares visits_ and calendar_. Its operations go through Act, so they refresh this
    // screen too, and a calendar change refreshes the window while form9_ is set.
    form9_ = new AppointmentCalendarWindow(state_, visits_, calendar_, this);
    form9_->RunOperation = [this](const std::function<void()>& operation) { Act(operation); };
    calendar_.Changed = [this] {
        if (form9_) form9_->Refresh();
    };

    ResetCaptions(false);
    Refresh();
}

VisitScreen::~VisitScreen() {
    // Cleared first, so deleting the window cannot call back into it through Changed.
    calendar_.Changed = nullptr;
    // The views go before the grids they show.
    delete form9_;
    form9_ = nullptr;
    // Nulled before the pages go, so eventFilter's check of VSFlexGrid2 finds nullptr while the
    // page holding it is deleted.
    VSFlexGrid2 = nullptr;
    // Deleting each page also deletes the grids and buttons it owns. Slot 0 is null, and deleting
    // it does nothing.
    for (QGroupBox*& page : Frame1) {
        delete page;
        page = nullptr;
    }
}

// ---- Building ----------------------------------------------------------------

QLabel* VisitScreen::MakeLabel(QWidget* parent, const QString& name, const QString& text, int left,
                               int top, int width, int height) {
    // The twips are converted at this screen's DPI, but the position is relative to parent, for
    // example a page.
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(TwipsRect(left, top, width, height, this));
    return label;
}

// The appointment page's grids get no geometry here: PrepareVisitScreen moves their Grid models.
void VisitScreen::BuildPage1() {
    QGroupBox* page = Frame1[1];
    Label5[3] = MakeLabel(page, ObjectName(QStringLiteral("Label5"), 3), QStringLiteral("受診者名"),
                          FacilityLeft, 300, FacilityWidth);
    Combo1 = new QComboBox(page);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setPlaceholderText(PatientPlaceholder);
    Combo1->setGeometry(TwipsRect(FacilityLeft, 600, FacilityWidth, 400, this));
    Label5[4] = MakeLabel(page, ObjectName(QStringLiteral("Label5"), 4), QStringLiteral("医療機関名"),
                          FacilityLeft, HeadingTop, FacilityWidth);
    VSFlexGrid8 = new GridView(visits_.VSFlexGrid8, page);
    VSFlexGrid8->setObjectName(QStringLiteral("VSFlexGrid8"));
    Label5[5] = MakeLabel(page, ObjectName(QStringLiteral("Label5"), 5), QStringLiteral("予約一覧"),
                          ListLeft, HeadingTop, 1800);
    VSFlexGrid2 = new GridView(visits_.VSFlexGrid2, page);
    VSFlexGrid2->setObjectName(QStringLiteral("VSFlexGrid2"));

    Frame4 = new QFrame(page);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setGeometry(TwipsRect(ListLeft, 300, 6 * (ButtonWidth + ButtonGap), ButtonHeight + 60, this));
    const std::array<int, 7> icons = {0,
                                      int(QStyle::SP_FileDialogNewFolder),
                                      int(QStyle::SP_FileDialogContentsView),
                                      int(QStyle::SP_BrowserReload),
                                      int(QStyle::SP_DialogSaveButton),
                                      int(QStyle::SP_TrashIcon),
                                      int(QStyle::SP_FileIcon)};
    // The buttons sit inside Frame4, so the first starts at x 0; each later one follows the
    // previous button's real right edge.
    for (int n = 1; n <= 6; ++n) {
        Picture2[size_t(n)] = MakeButton(Frame4, QStringLiteral("2"), n, Page1Captions[size_t(n)],
                                         icons[size_t(n)], Image2[size_t(n)], Label2[size_t(n)],
                                         {Action::Page1Command, n});
        // A caption wider than the button widens it; the next one follows.
        const int left = n == 1 ? 0 : Picture2[size_t(n - 1)]->geometry().right() + 1 + Twips(ButtonGap, this);
        PlaceInRow(Picture2[size_t(n)], left, TwipsY(30, this), Twips(ButtonWidth, this), TwipsY(ButtonHeight, this));
    }
    // Frame4 grows to fit buttons that captions made wider, and never shrinks below its first 6 ×
    // 1640 = 9840 twips.
    Frame4->resize(std::max(Frame4->width(), Picture2[6]->geometry().right() + 1 + Twips(ButtonGap, this)),
                   Frame4->height());
    Label16 = MakeLabel(page, QStringLiteral("Label16"), SavedLabelText, ListLeft + 2000, HeadingTop,
                        3000);
    Label16->setStyleSheet(QStringLiteral("color: red;"));
    Label16->hide();

    Frame2 = new QFrame(page);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    // Holds name and value pairs for NowRow, NowRec, 治療実績Rec, EditFrg and NowCol. Refresh fills
    // the values, and the panel stays hidden until SetDeveloperPanelVisible.
    Frame2->setGeometry(TwipsRect(ListLeft + 5200, HeadingTop - 50, 9000 - 5200, 300, this));
    auto* values = new QHBoxLayout(Frame2);
    values->setContentsMargins(0, 0, 0, 0);
    const std::array<QString, 5> names = {QStringLiteral("NowRow="), QStringLiteral("NowRec="),
                                          QStringLiteral("治療実績Rec="), QStringLiteral("EditFrg="),
                                          QStringLiteral("NowCol=")};
    for (int i = 0; i < 5; ++i) {
        values->addWidget(new QLabel(names[size_t(i)], Frame2));
        frame2Values_[size_t(i)] = new QLabel(Frame2);
        frame2Values_[size_t(i)]->setObjectName(QStringLiteral("Frame2Value%1").arg(i + 1));
        values->addWidget(frame2Values_[size_t(i)]);
    }
    Frame2->hide();
}

void VisitScreen::BuildPage2() {
    QGroupBox* page = Frame1[2];
    Label5[10] = MakeLabel(page, ObjectName(QStringLiteral("Label5"), 10), QStringLiteral("受診者名"),
                           FacilityLeft, 300, FacilityWidth);
    Combo2 = new QComboBox(page);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    Combo2->setPlaceholderText(PatientPlaceholder);
    Combo2->setGeometry(TwipsRect(FacilityLeft, 600, FacilityWidth, 400, this));
    Label5[2] = MakeLabel(page, ObjectName(QStringLiteral("Label5"), 2), QStringLiteral("医療機関名"),
                          FacilityLeft, HeadingTop, FacilityWidth);
    VSFlexGrid4 = new GridView(visits_.VSFlexGrid4, page);
    VSFlexGrid4->setObjectName(QStringLiteral("VSFlexGrid4"));
    Label5[6] = MakeLabel(page, ObjectName(QStringLiteral("Label5"), 6), QStringLiteral("登録診察券一覧"),
                          ListLeft, HeadingTop, 2000);
    VSFlexGrid5 = new GridView(visits_.VSFlexGrid5, page);
    VSFlexGrid5->setObjectName(QStringLiteral("VSFlexGrid5"));
    const std::array<int, 5> icons = {0, int(QStyle::SP_FileDialogNewFolder),
                                      int(QStyle::SP_BrowserReload), int(QStyle::SP_DialogSaveButton),
                                      int(QStyle::SP_TrashIcon)};
    for (int n = 1; n <= 4; ++n) {
        Picture3[size_t(n)] = MakeButton(page, QStringLiteral("3"), n, Page2Captions[size_t(n)],
                                         icons[size_t(n)], Image3[size_t(n)], Label3[size_t(n)],
                                         {Action::Page2Command, n});
        // The card page's buttons are children of the page itself, so their row starts at
        // ListLeft, 330 twips down.
        const int left = n == 1 ? Twips(ListLeft, this)
                                : Picture3[size_t(n - 1)]->geometry().right() + 1 + Twips(ButtonGap, this);
        PlaceInRow(Picture3[size_t(n)], left, TwipsY(330, this), Twips(ButtonWidth, this), TwipsY(ButtonHeight, this));
    }
    Label6 = MakeLabel(page, QStringLiteral("Label6"), SavedLabelText, ListLeft + 2200, HeadingTop, 3000);
    Label6->setStyleSheet(QStringLiteral("color: red;"));
    Label6->hide();
    Label21 = MakeLabel(page, ObjectName(QStringLiteral("Label21"), 1),
                        QStringLiteral("Ｆ5キーで登録URLにアクセス出来ます。"), ListLeft + 5400,
                        HeadingTop, 5000);
}

void VisitScreen::BuildPage3() {
    QGroupBox* page = Frame1[3];
    Label22 = MakeLabel(page, QStringLiteral("Label22"), QStringLiteral("医療機関名"), FacilityLeft,
                        HeadingTop, FacilityWidth);
    VSFlexGrid6 = new GridView(visits_.VSFlexGrid6, page);
    VSFlexGrid6->setObjectName(QStringLiteral("VSFlexGrid6"));
    VSFlexGrid7 = new GridView(visits_.VSFlexGrid7, page);
    VSFlexGrid7->setObjectName(QStringLiteral("VSFlexGrid7"));
    // Starts with the view's texts; Refresh keeps them current.
    Label24 = MakeLabel(page, QStringLiteral("Label24"), visits_.Label24, ListLeft, HeadingTop, 5200);
    Label2[0] = MakeLabel(page, ObjectName(QStringLiteral("Label2"), 0),
                          QStringLiteral("14:30の形式で入力　F5：上の行をコピー　F6：休診(×)"), ListLeft,
                          5900, 5200);
    Label9 = MakeLabel(page, QStringLiteral("Label9"), visits_.Label9, ListLeft, 6250, 5200);
    const std::array<QString, 3> captions = {QString(), QStringLiteral("表示データを記憶"),
                                             QStringLiteral("記憶したデータを貼付")};
    for (int n = 1; n <= 2; ++n) {
        Command6[size_t(n)] = new QPushButton(captions[size_t(n)], page);
        Command6[size_t(n)]->setObjectName(ObjectName(QStringLiteral("Command6"), n));
        // Two buttons 2500 wide, 2600 apart: the first at ListLeft, the second at ListLeft + 2600.
        Command6[size_t(n)]->setGeometry(TwipsRect(ListLeft + (n - 1) * 2600, 6600, 2500, 450, this));
    }
    connect(Command6[1], &QPushButton::clicked, this,
            [this] { Act([this] { RememberHours(state_, visits_); }); });
    connect(Command6[2], &QPushButton::clicked, this,
            [this] { Act([this] { PasteHours(state_, visits_); }); });
    // Index 0 marks the hours page's single save button. Its three parts are then given names
    // without an index.
    Picture4 = MakeButton(page, QStringLiteral("4"), 0, QStringLiteral("保存"),
                          int(QStyle::SP_DialogSaveButton), Image4, Label4, {Action::SaveHours, 0});
    Picture4->setObjectName(QStringLiteral("Picture4"));
    Image4->setObjectName(QStringLiteral("Image4"));
    Label4->setObjectName(QStringLiteral("Label4"));
    Picture4->setGeometry(TwipsRect(ListLeft, 330, ButtonWidth, ButtonHeight, this));
}

void VisitScreen::ConnectLists() {
    connect(Combo1, &QComboBox::activated, this, [this](int index) {
        // The chosen item's text is read before Act and passed on as the patient name.
        const QString name = Combo1->itemText(index);
        Act([this, name] { SetAppointmentPatient(state_, visits_, name); });
    });
    connect(Combo2, &QComboBox::activated, this, [this](int index) {
        const QString name = Combo2->itemText(index);
        Act([this, name] { SetCardPatient(state_, visits_, name); });
    });

    connect(VSFlexGrid8, &GridView::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, int row, int) {
                const Grid& list = visits_.VSFlexGrid8;
                // Ignores the header row, rows past the end, and lists with fewer than three
                // columns. Columns 0 to 2 are read as name, department and doctor.
                if (row < 1 || row >= list.Rows() || list.Cols() < 3) return;
                const QString name = list.TextMatrix(row, 0);
                const QString department = list.TextMatrix(row, 1);
                const QString doctor = list.TextMatrix(row, 2);
                Act([=, this] { SetAppointmentFacility(state_, visits_, name, department, doctor); });
            });
    connect(VSFlexGrid4, &GridView::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, int row, int) {
                // Header presses are ignored; the card facility is chosen by row number.
                if (row < 1) return;
                Act([=, this] { SetCardFacility(state_, visits_, row); });
            });
    connect(VSFlexGrid6, &GridView::cellClicked, this, [this](int row, int) {
        if (row < 1) return;
        Act([=, this] { SelectHoursFacility(state_, visits_, row); });
    });

    // The appointment list.
    connect(VSFlexGrid2, &GridView::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int row, int col) {
                Grid& list = visits_.VSFlexGrid2;
                // A right press leaves the current cell where it is.
                rightPressCell_ = button == Qt::RightButton ? QPoint(list.Col(), list.Row()) : QPoint(-1, -1);
                Act([=, this, &list] {
                    if (button == Qt::RightButton) {
                        // A right press goes to AppointmentListRightPress with the press row, the
                        // current cell and the Shift state, and does nothing else.
                        AppointmentListRightPress(state_, visits_, row, list.Row(), list.Col(), true,
                                                  modifiers & Qt::ShiftModifier);
                        return;
                    }
                    // A press on a saved row (not the new-row record) whose current cell is past
                    // the header and first column selects that cell in the state. A left press on
                    // header row 0 then sorts by the pressed column.
                    if (visits_.NowRec != NewRowRecordNo && list.Row() >= 1 && list.Col() >= 1)
                        SelectAppointmentCell(visits_, list.Row(), list.Col());
                    if (button == Qt::LeftButton && row == 0 && col >= 0)
                        SortAppointmentList(state_, visits_, col);
                });
            });
    connect(VSFlexGrid2, &GridView::currentCellChanged, this, [this](int row, int col) {
        // A cell change caused by a right press is undone: the recorded cell is selected again and
        // no operation runs, so the press does not move the selection.
        if (rightPressCell_.y() >= 0) {
            const QPoint kept = rightPressCell_;
            rightPressCell_ = QPoint(-1, -1);
            Grid& list = visits_.VSFlexGrid2;
            // The recorded cell is restored only if it still lies inside the grid.
            if (kept.y() < list.Rows() && kept.x() < list.Cols()) list.Select(kept.y(), kept.x());
            return;
        }
        Act([=, this] { AppointmentListCellChanged(state_, visits_, row, col); });
    });
    connect(VSFlexGrid2, &GridView::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Escape) Act([this] { ClearAppointmentCell(state_, visits_); });
    });
    connect(VSFlexGrid2, &GridView::afterEdit, this, [this](int row, int col) {
        Act([=, this] { EditAppointmentCell(state_, visits_, row, col); });
    });

    // The card list.
    connect(VSFlexGrid5, &GridView::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, int row, int col) {
                Act([=, this] { CardListPressed(visits_, row, col); });
            });
    connect(VSFlexGrid5, &GridView::currentCellChanged, this, [this](int row, int col) {
        Act([=, this] { CardListCellChanged(state_, visits_, row, col); });
    });
    connect(VSFlexGrid5, &GridView::afterEdit, this, [this](int row, int col) {
        Act([=, this] { EditCardCell(state_, visits_, row, col); });
    });

    // The hours grid.
    connect(VSFlexGrid7, &GridView::mouseDown, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, int row, int col) {
                Grid& grid = visits_.VSFlexGrid7;
                // Presses in the fixed rows or columns, or outside the grid, select nothing.
                // Otherwise the cell is selected at once, without Act or Refresh.
                if (row >= grid.FixedRows() && col >= grid.FixedCols() && row < grid.Rows() &&
                    col < grid.Cols())
                    grid.Select(row, col);
            });
    connect(VSFlexGrid7, &GridView::keyDown, this, [this](int key, Qt::KeyboardModifiers) {
        // Only F5 and F6 go on to HoursGridKey, together with the current cell.
        if (key != Qt::Key_F5 && key != Qt::Key_F6) return;
        Grid& grid = visits_.VSFlexGrid7;
        Act([=, this, &grid] { HoursGridKey(visits_, key, grid.Row(), grid.Col()); });
    });
    connect(VSFlexGrid7, &GridView::afterEdit, this, [this](int row, int col) {
        Act([=, this] { EditHoursCell(state_, visits_, row, col); });
    });

    // Help over the lists.
    connect(VSFlexGrid5, &GridView::mouseMove, this, [this] { Hover({Action::CardList, 0}); });
    connect(VSFlexGrid8, &GridView::mouseMove, this, [this] { Hover({Action::FacilityList8, 0}); });
    connect(VSFlexGrid4, &GridView::mouseMove, this, [this] { Hover({Action::FacilityList4, 0}); });
    connect(VSFlexGrid6, &GridView::mouseMove, this, [this] { Hover({Action::FacilityList6, 0}); });
    connect(VSFlexGrid7, &GridView::mouseMove, this, [this] { Hover({Action::HoursGrid, 0}); });

    // The viewport is filtered as well: a right release there clears the recorded cell in
    // eventFilter.
    VSFlexGrid2->viewport()->installEventFilter(this);

    // The screen sees F5 before its controls.
    for (QWidget* control : std::initializer_list<QWidget*>{
             VSFlexGrid2, VSFlexGrid4, VSFlexGrid5, VSFlexGrid6, VSFlexGrid7, VSFlexGrid8, Combo1, Combo2})
        control->installEventFilter(this);
}

// ---- Pages and layout -------------------------------------------------------------

void VisitScreen::PlacePages() {
    // Every page gets the same origin; only visits_.VisiblePage is shown.
    for (int n = 1; n <= 3; ++n) {
        QGroupBox* page = Frame1[size_t(n)];
        page->setGeometry(TwipsRect(PageLeft, PageTop, PageWidths[size_t(n)], PageHeight, this));
        page->setVisible(visits_.VisiblePage == n);
    }
}

void VisitScreen::ShowVisitPage(int n) {
    // Page numbers outside 1 to 3 change nothing.
    if (n < 1 || n > 3) return;
    harumoa::ShowVisitPage(visits_, n);
    for (int k = 1; k <= 3; ++k) {
        QGroupBox* page = Frame1[size_t(k)];
        // The shown page moves to page 1's position, so every page shows at the same spot.
        if (k == n) page->move(Frame1[1]->pos());
        page->setVisible(k == n);
    }
    // Every tab gets the button background again, and only the tab captions are reset.
    for (int k = 1; k <= 3; ++k) PaintBackground(Picture1[size_t(k)], ButtonBack);
    ResetCaptions(true);
}

void VisitScreen::PrepareVisitScreen() {
    // Every step runs in one Act, so one Refresh follows the whole preparation.
    Act([this] {
        // Step 1: page 1 shown at its place.
        harumoa::ShowVisitPage(visits_, 1);
        PlacePages();
        // Step 2: the lists.
        const int listHeight = PageHeight - ListTop - 300;
        for (Grid* facilities : {&visits_.VSFlexGrid8, &visits_.VSFlexGrid4, &visits_.VSFlexGrid6})
            facilities->Move(FacilityLeft, ListTop, FacilityWidth, listHeight);
        visits_.VSFlexGrid2.Move(ListLeft, ListTop, PageWidths[1] - ListLeft - 200, listHeight);
        visits_.VSFlexGrid5.Move(ListLeft, ListTop, PageWidths[2] - ListLeft - 200, listHeight);
        visits_.VSFlexGrid7.Move(ListLeft, ListTop, HoursGridWidth);
        // Step 4: the holidays and the calendar window's month.
        BuildHolidayTable(state_.Holidays);
        PrepareAppointmentCalendar(state_, calendar_);
        // Step 6: the lists and grids.
        harumoa::LoadPatientLists(state_, visits_);
        LoadAppointmentList(state_, visits_);
        LoadCardList(state_, visits_);
        SetVsgridHours(state_, visits_);
        // The hours grid is placed again at ListLeft, ListTop and HoursGridWidth after
        // SetVsgridHours has loaded it.
        visits_.VSFlexGrid7.Move(ListLeft, ListTop, HoursGridWidth);
        SetVsgridTimeSlots(state_, calendar_);
        SetVsgridCalendarHours(state_, calendar_);
    });
    // A preparation again (after a data switch) put the page and the list
    // back to their first sizes: they follow the screen as it is now.
    if (width() > 0) FollowScreenWidth();
    ResetCaptions(false);
}

void VisitScreen::PrepareToShow() {
    // Reloads the patient, appointment and facility lists each time the screen is shown, with one
    // Refresh.
    Act([this] {
        harumoa::LoadPatientLists(state_, visits_);
        LoadAppointmentList(state_, visits_);
        LoadFacilityLists(state_, visits_);
    });
}

void VisitScreen::LoadPatientLists() {
    Act([this] { harumoa::LoadPatientLists(state_, visits_); });
}

bool VisitScreen::ConfirmMenuSwitch() {
    Grid& list = visits_.VSFlexGrid2;
    // The switch may go on (true) unless the list has more than two rows, all its columns, and the
    // new-row caption in row 1's number column.
    if (list.Rows() <= 2 || list.Cols() < Col::Count ||
        list.TextMatrix(1, Col::Number) != NewRowCaption)
        return true;
    // Yes keeps the user here to save the row, and the switch is refused.
    if (visits::AskYesNo(state_,
                         {QStringLiteral("保存されていない新規登録行があります。"),
                          QStringLiteral("「はい」を選択して「保存」ボタンをクリックしてください。"),
                          QStringLiteral("「いいえ」で新規登録を解除し、ページを切り替えます。")}))
        return false;
    // No flashes row 1 in QBColor(12) for 0.2 s, removes it, clears the selection, waits another
    // 0.2 s, and lets the switch go on.
    list.SetCellBackColour(CellRange(1, 0, 1, list.Cols() - 1), QBColor(12));
    state_.ui.WaitSeconds(0.2);
    list.RemoveItem(1);
    // The selection of the removed row goes with it.
    visits_.NowRow = 0;
    visits_.NowCol = 0;
    visits_.NowRec = 0;
    visits_.治療実績Rec = 0;
    state_.ui.WaitSeconds(0.2);
    Refresh();
    return true;
}

void VisitScreen::ApplyHighContrast() {
    // Recolours both lists at their current rows, then reloads the facility lists through Act
    // before repainting the calendar window, notice box and tables.
    ColourAppointmentList(state_, visits_, visits_.NowRow);
    ColourCardList(state_, visits_, visits_.CardRow);
    Act([this] { LoadFacilityLists(state_, visits_); });
    form9_->ApplyHighContrast();
    PaintNoticeBox();
    PaintTablesInkAndPaper();
}

void VisitScreen::SetDeveloperPanelVisible(bool visible) { Frame2->setVisible(visible); }

void VisitScreen::ShowNotice(const QString& text, bool visible) { ShowNoticeBox(text, visible); }

// ---- Running operations ---------------------------------------------------------

void VisitScreen::Act(const std::function<void()>& operation) {
    // Only the outermost Act (acting_ 0) sends QtUi notices to this screen and starts the timer;
    // nested calls only count.
    auto* qtUi = dynamic_cast<QtUi*>(&state_.ui);
    QtUi::NoticeSink earlier;
    if (qtUi && acting_ == 0) {
        earlier = qtUi->CurrentNoticeSink();
        QPointer<VisitScreen> self(this);
        // The QPointer drops a notice that arrives after this screen is gone.
        qtUi->SetNoticeSink([self](const QString& text, bool visible) {
            if (self) self->ShowNotice(text, visible);
        });
    }
    // The saved labels (修正保存しました。) are shown only while an operation
    // waits: they follow the state during its waits, not only afterwards.
    if (acting_ == 0) savedLabelsRefresh_->start();
    ++acting_;
    // Restore undoes the notice sink and the timer when the outermost Act ends, after its Refresh.
    // If the operation throws, Refresh is skipped, but Restore still runs.
    struct Restore {
        VisitScreen* screen;
        QtUi* ui;
        // Held by reference: earlier lives in Act's frame, which outlasts restore.
        QtUi::NoticeSink& earlier;
        ~Restore() {
            if (--screen->acting_ != 0) return;
            screen->savedLabelsRefresh_->stop();
            if (ui) ui->SetNoticeSink(std::move(earlier));
        }
    } restore{this, qtUi, earlier};
    operation();
    Refresh();
}

void VisitScreen::SyncCombo(QComboBox* combo, const QStringList& items, const QString& text) {
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    // The items are replaced only when they differ, so an unchanged list keeps its state.
    if (shown != items) {
        combo->clear();
        combo->addItems(items);
    }
    // The placeholder text maps to index −1, which shows the placeholder; a text not among the
    // items also gives −1.
    const int index = text == PatientPlaceholder ? -1 : int(items.indexOf(text));
    if (combo->currentIndex() != index) combo->setCurrentIndex(index);
}

void VisitScreen::Refresh() {
    SyncCombo(Combo1, visits_.Combo1Items, visits_.Combo1Text);
    SyncCombo(Combo2, visits_.Combo2Items, visits_.Combo2Text);
    Label16->setVisible(visits_.Label16Visible);
    Label6->setVisible(visits_.Label6Visible);
    Label24->setText(visits_.Label24);
    Label9->setText(visits_.Label9);
    // The fourth value, EditFrg, is always left blank.
    const std::array<QString, 5> values = {
        QString::number(visits_.NowRow), QString::number(visits_.NowRec),
        QString::number(visits_.治療実績Rec), QString(), QString::number(visits_.NowCol)};
    for (int i = 0; i < 5; ++i) frame2Values_[size_t(i)]->setText(values[size_t(i)]);
    if (form9_) form9_->Refresh();
}

// ---- Mouse and keys -----------------------------------------------------------------

void VisitScreen::ResetCaptions(bool tabsOnly) {
    // The visible page's tab stays highlighted. With tabsOnly false, every command caption and the
    // hours save caption are reset as well.
    for (int n = 1; n <= 3; ++n) PaintCaption(Label1[size_t(n)], n == visits_.VisiblePage);
    if (tabsOnly) return;
    for (int n = 1; n <= 6; ++n) PaintCaption(Label2[size_t(n)], false);
    for (int n = 1; n <= 4; ++n) PaintCaption(Label3[size_t(n)], false);
    PaintCaption(Label4, false);
}

void VisitScreen::Hover(const Target& target) {
    // target.index picks both the highlighted caption and the help; for example, Page1Command 6
    // highlights Label2(6) and shows the CSV-save help.
    switch (target.action) {
    case Action::Tab:
        for (int n = 1; n <= 3; ++n) PaintCaption(Label1[size_t(n)], n == target.index);
        ShowMouseHelp(state_.ui, TabHelp[size_t(target.index)]);
        break;
    case Action::Page1Command:
        for (int n = 1; n <= 6; ++n) PaintCaption(Label2[size_t(n)], n == target.index);
        ShowMouseHelp(state_.ui, Page1Help[size_t(target.index)]);
        break;
    case Action::Page2Command:
        for (int n = 1; n <= 4; ++n) PaintCaption(Label3[size_t(n)], n == target.index);
        ShowMouseHelp(state_.ui, Page2Help[size_t(target.index)]);
        break;
    // The hours save button only highlights its caption and shows no help.
    case Action::SaveHours: PaintCaption(Label4, true); break;
    case Action::Page:
        ResetCaptions(false);
        ShowMouseHelp(state_.ui, QString());
        break;
    case Action::TabStrip:
        ResetCaptions(true);
        ShowMouseHelp(state_.ui, QString());
        break;
    case Action::CardList:
        for (int n = 1; n <= 4; ++n) PaintCaption(Label3[size_t(n)], false);
        ShowMouseHelp(state_.ui, CardListHelp);
        break;
    case Action::FacilityList8:
        ShowMouseHelp(state_.ui, FacilityListHelp(8, state_.IsHighContrast()));
        break;
    case Action::FacilityList4:
        ShowMouseHelp(state_.ui, FacilityListHelp(4, state_.IsHighContrast()));
        break;
    case Action::FacilityList6:
        ShowMouseHelp(state_.ui, FacilityListHelp(6, state_.IsHighContrast()));
        break;
    case Action::HoursGrid: ShowMouseHelp(state_.ui, HoursGridHelp); break;
    case Action::None: break;
    }
}

void VisitScreen::Click(const Target& target) {
    switch (target.action) {
    case Action::Tab: ShowVisitPage(target.index); break;
    case Action::Page1Command:
        switch (target.index) {
        case 1: Act([this] { AddAppointmentRow(state_, visits_); }); break;
        // The calendar button opens the window directly, outside Act, so no Refresh follows it.
        case 2: form9_->OpenAppointmentCalendar(); break;
        case 3: Act([this] { RevertAppointmentList(state_, visits_); }); break;
        case 4: Act([this] { SaveNewAppointment(state_, visits_); }); break;
        case 5: Act([this] { DeleteAppointment(state_, visits_); }); break;
        case 6: Act([this] { 予約エクセル出力起動(state_, visits_.VSFlexGrid2); }); break;
        default: break;
        }
        break;
    case Action::Page2Command:
        switch (target.index) {
        case 1: Act([this] { AddCardRow(state_, visits_); }); break;
        case 2: Act([this] { RevertCardList(state_, visits_); }); break;
        case 3: Act([this] { SaveCards(state_, visits_); }); break;
        case 4: Act([this] { DeleteCard(state_, visits_); }); break;
        default: break;
        }
        break;
    case Action::SaveHours: Act([this] { SaveHours(state_, visits_); }); break;
    default: break;
    }
}

bool VisitScreen::eventFilter(QObject* watched, QEvent* event) {
    // Every key press on a filtered control is checked for F5 on page 2 first; any other key
    // passes on unchanged.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F5 && visits_.VisiblePage == 2) {
            Act([this] { OpenReservationUrl(state_, visits_); });
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    // A right release over the appointment list clears the recorded cell, whatever the release
    // leads to.
    if (VSFlexGrid2 && watched == VSFlexGrid2->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        rightPressCell_ = QPoint(-1, -1);
    const Target target = TargetOf(watched);
    if (target.action == Action::None) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove: Hover(target); return true;
    case QEvent::MouseButtonPress:
        // Presses on the bare page or tab strip are not consumed, so the widget under them still
        // receives them.
        if (target.action == Action::Page || target.action == Action::TabStrip) return false;
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) Click(target);
        return true;
    default: return QWidget::eventFilter(watched, event);
    }
}

void VisitScreen::keyPressEvent(QKeyEvent* event) {
    // Catches F5 that reaches the screen itself rather than a filtered control.
    if (event->key() == Qt::Key_F5 && visits_.VisiblePage == 2) {
        Act([this] { OpenReservationUrl(state_, visits_); });
        return;
    }
    QWidget::keyPressEvent(event);
}

void VisitScreen::mouseMoveEvent(QMouseEvent* event) {
    // Any move over the screen itself counts as the bare page: captions reset and help clears.
    Hover({Action::Page, 0});
    QWidget::mouseMoveEvent(event);
}

void VisitScreen::hideEvent(QHideEvent* event) {
    // The calendar window goes with the screen.
    calendar_.Visible = false;
    if (form9_) form9_->hide();
    QWidget::hideEvent(event);
}

void VisitScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FollowScreenWidth();
    // Resized, when set, is called after the page has followed the new width.
    if (Resized) Resized();
}

void VisitScreen::FollowScreenWidth() {
    // Every failure of the resize is ignored.
    try {
        // Only the appointment page follows the width. At 96 DPI a 1200 px screen is 18000 twips,
        // so page 1 becomes 17400 twips (1160 px) wide, and a list at left 4400 becomes 18000 −
        // 4400 − 800 = 12800 twips wide.
        if (visits_.VisiblePage == 1 && Frame1[1]) {
            const int width = PixelsToTwips(this->width(), this);
            if (width - 600 > 0) {
                const QRect page = Frame1[1]->geometry();
                Frame1[1]->resize(Twips(width - 600, this), page.height());
            }
            Grid& list = visits_.VSFlexGrid2;
            const int listWidth = width - std::max(0, list.Left()) - 800;
            if (listWidth > 0) list.SetWidth(listWidth);
        }
    } catch (...) {
    }
}

}  // namespace harumoa
