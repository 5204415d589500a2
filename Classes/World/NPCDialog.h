// Seam of the NPC dialogue: the singleton (made on first use, never purged by finalization) that
// keeps the id and the title of the NPC whose dialogue was asked for last. The dialogue window comes
// with its own work.
#pragma once
#include <string>

#include "scene2d/Ref.h"

class NPCDialog : public scene2d::Ref {
public:
    static NPCDialog* _singleton;
    static NPCDialog* getSingleton();
    static void purgeSingleton();

    // Keeps the NPC id and the title ("name:id").
    void addNpcDlgTitle(const char* title, int npcId);
    int getCurNpcId() const { return m_nCurNpcId; }
    const std::string& getCurTitle() const { return m_title; }

private:
    ~NPCDialog() override;
    int m_nCurNpcId = 0;
    std::string m_title;
};
