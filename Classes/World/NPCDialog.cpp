#include "World/NPCDialog.h"

#include "World/PurgeSingleton.h"

NPCDialog* NPCDialog::_singleton = nullptr;

NPCDialog* NPCDialog::getSingleton() {
    if (!_singleton) _singleton = new NPCDialog();
    return _singleton;
}

void NPCDialog::purgeSingleton() { purgeRefSingleton(_singleton); }

NPCDialog::~NPCDialog() {
    if (_singleton == this) _singleton = nullptr;
}

void NPCDialog::addNpcDlgTitle(const char* title, int npcId) {
    m_nCurNpcId = npcId;
    m_title = title ? title : "";
}
