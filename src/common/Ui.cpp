#include "Ui.h"
