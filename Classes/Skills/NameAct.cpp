/*
 * Keeps worn titles in the order they were last appended: erasing the equal record before the push
 * moves a repeated title to the end.
 */
#include "Skills/NameAct.h"

#include <algorithm>

std::vector<_nameAct_> m_vecName;

void appendNameAct(const _nameAct_& record) {
    m_vecName.erase(std::remove_if(m_vecName.begin(), m_vecName.end(),
                                   [&](const _nameAct_& r) {
                                       return r.idOwner == record.idOwner && r.nKind == record.nKind &&
                                              r.strTitle == record.strTitle;
                                   }),
                    m_vecName.end());
    m_vecName.push_back(record);
}
