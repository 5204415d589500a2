#include "Skills/NameAct.h"

std::vector<_nameAct_> m_vecName;
