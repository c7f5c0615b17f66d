#include "visits/VisitState.h"

namespace harumoa {

VisitState::VisitState() {
    // The lists start hidden from the user's eyes only by their emptiness:
    // one header row until they are loaded.
    for (Grid* grid : {&VSFlexGrid2, &VSFlexGrid8, &VSFlexGrid5, &VSFlexGrid4, &VSFlexGrid7, &VSFlexGrid6}) {
        grid->SetRows(1);
        grid->SetCols(1);
        grid->SetFixedCols(0);
    }
}

}  // namespace harumoa
