/*
 * Runs the read-receipt command. It picks the image path out of the arguments, loads the facility
 * names of the chosen data set, reads the image by OCR, and prints the text's proposals as name,
 * tab, value lines. Every failure goes through Fail inside RunReportingFailures, with 2 passed for
 * wrong usage.
 */
#include "ReadReceiptCommand.h"

#include "ReceiptEntry.h"
#include "common/Failure.h"
#include "common/SharedState.h"
#include "ocr/ReceiptReading.h"
#include "records/PickLists.h"
#include "store/RecordFiles.h"
#include "store/SampleData.h"
#include "transfer/CommandLineData.h"

#include <QFileInfo>

namespace harumoa {

namespace {

// The image: the one argument that is neither an option nor its value.
QString ImageArgument(const QStringList& arguments) {
    // Skips each --data together with the word after it, so IMAGE --data user leaves only IMAGE; a
    // trailing --data simply ends the loop.
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--data")) ++i;
        else rest.append(arguments[i]);
    }
    // No image, two images, or a leftover option such as --x all end with usage code 2.
    if (rest.size() != 1 || rest.front().startsWith(QStringLiteral("--")))
        Fail(QStringLiteral("usage: Harumoa %1").arg(ReadReceiptUsage), 2);
    return rest.front();
}

// The facility names of the chosen data set; none when it has no facility
// records yet (the sample set is written on first use, as elsewhere).
QStringList DataSetFacilities(const QStringList& arguments) {
    CommandLineUi ui;
    SharedState state(ui);
    QString dataName;
    state.DataFolder = ChosenDataFolder(arguments, dataName);
    state.DataMode = dataName == QStringLiteral("user") ? 2 : 1;
    try {
        // A missing facility file is written only for the sample set; a user set without one
        // proposes no facility instead of failing.
        if (!QFileInfo::exists(state.DataFolder + RecordFileName(FileKind::Institution))) {
            if (dataName != QStringLiteral("sample")) return {};
            WriteSampleDataSet(state);
        }
        LoadFacilityPickList(state);
    } catch (const Failure& failure) {
        Fail(QStringLiteral("cannot read the facility list in %1: %2").arg(state.DataFolder, failure.Description()));
    }
    return FacilityNames(state.Entry.VSFlexGrid3);
}

}  // namespace

std::vector<std::pair<QString, QString>> ReceiptProposalLines(const ReceiptProposals& proposals) {
    std::vector<std::pair<QString, QString>> lines;
    // Lines come in a fixed order (date, amount, facility), and a proposal that was not found
    // gives no line.
    if (!proposals.PaymentDate.isEmpty()) lines.emplace_back(QStringLiteral("支払年月日"), proposals.PaymentDate);
    if (proposals.AmountPaid)
        lines.emplace_back(QStringLiteral("支払った医療費"), QString::number(*proposals.AmountPaid));
    if (!proposals.FacilityName.isEmpty())
        lines.emplace_back(QStringLiteral("医療機関名"), proposals.FacilityName);
    return lines;
}

int RunReadReceiptCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    return RunReportingFailures(QStringLiteral("read-receipt"), err, [&] {
        const QString image = ImageArgument(arguments);
        // The data set is read before the image, so a bad data folder fails without waiting for
        // the OCR.
        const QStringList facilities = DataSetFacilities(arguments);
        const ReceiptText read = ReadReceiptText(image);
        if (!read.Ok()) Fail(read.failure);
        for (const auto& [name, value] : ReceiptProposalLines(ProposeFromReceiptText(read.text, facilities)))
            out << name << u'\t' << value << u'\n';
        return 0;
    });
}

}  // namespace harumoa
