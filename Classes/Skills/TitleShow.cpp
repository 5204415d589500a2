#include "Skills/TitleShow.h"

void TitleShow::buildTitleList() {}
