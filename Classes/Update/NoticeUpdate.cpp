#include "Update/NoticeUpdate.h"

bool NoticeUpdate::init() { return true; }
