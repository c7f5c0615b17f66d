#pragma once

#include "Failure.h"
#include "MessageLines.h"
#include "Ui.h"

#include <QString>
#include <exception>
#include <new>

namespace harumoa {

// Shows the error report box "エラー発生表示" for a failure of the operation
// with the given location label.
void ReportError(Ui& ui, MessageLineArray& lines, const QString& label, const Failure& failure);

// Turns whatever was thrown inside a guarded operation into a Failure.
Failure FailureFromCurrentException();

// Runs an operation guarded by the error report: any failure inside it is
// reported under the label and the operation stops there. Returns true when
// the operation ran to its end.
template <class Body>
bool Guarded(Ui& ui, MessageLineArray& lines, const QString& label, Body&& body) {
    try {
        body();
        return true;
    } catch (...) {
        ReportError(ui, lines, label, FailureFromCurrentException());
        return false;
    }
}

// Shows a short notice; a negative number of seconds keeps it up.
inline void ShowNotice(Ui& ui, const QString& text, double seconds) { ui.ShowNotice(text, seconds); }
inline void ShowMouseHelp(Ui& ui, const QString& text) { ui.ShowMouseHelp(text); }

}  // namespace harumoa
