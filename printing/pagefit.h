#pragma once
#include "printing/layoutpages.h"

// Sets every text of a laid-out page in its box (FitText): clear of the rules
// that run across above and below it, as far as it keeps from the upright
// ones; then gives the texts of each size group the smallest size among them,
// so that a column's figures print alike. Empty texts are left alone.
void FitPageTexts(LaidOutPage& page);
