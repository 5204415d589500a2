// The decorations drawn around one role's title node: name, faction title, one title (plain or on a
// plate), VIP icon, team leader image, strength icon, PK sign and an animation on top. Positions are design
// units relative to the title node.
#pragma once
#include "scene2d/Ref.h"
#include "scene2d/RefPtr.h"
#include "scene2d/Types.h"

class WyAnimation;
class WyRole;
namespace scene2d {
class Node;
}  // namespace scene2d
namespace WyEngine {
class WyAnimationNode;
class WyImage;
class WyLabel;
class WyNode;
}  // namespace WyEngine

class TitleAttribute : public scene2d::Ref {
public:
    enum : int {
        kSpecialTitleLabelTag = 100,  // the label on the special title's plate
        kPlateHeight = 22,            // design units
        kPlatePieceWidth = 28,        // each end piece of "img/TitleBg.png"
        kIconGap = 5,                 // between the title node and an icon beside it
        kFactionRaise = 5,            // the faction title sits this much above the name
        kFontSize = 12,
    };
    static constexpr const char* kTitlePlateImage = "img/TitleBg.png";
    static constexpr const char* kStrengthImage = "img/VipTitle.png";
    static constexpr const char* kVIPImage = "img/VipTitle.png";
    static constexpr const char* kTeamLeaderImage = "img/teamleader.png";
    static constexpr const char* kPKSignImage = "img/PkSign.png";

    // The role is not owned; its owner calls detachRole before it goes.
    explicit TitleAttribute(WyRole* role);
    ~TitleAttribute() override;

    // Forgets the role and every decoration; afterwards every operation does nothing and answers
    // false (or "" and null).
    void detachRole();
    WyRole* getRole() const { return m_pRole; }
    // The role's title node, or null without a role.
    scene2d::Node* getTitleNode() const;

    // Files are resource names ("img/PkSign.png"), found through the path service.

    // An existing label only takes the text; otherwise it is made, placed and added.
    bool setName(const char* text);
    // An existing label only takes the text; otherwise a label in the font and size is made and
    // added, neither placed nor coloured.
    bool setName(const char* text, const char* font, float size);
    // The name label's text, "" without one.
    const char* getName() const;
    WyEngine::WyLabel* getNameLab() const { return m_pNameLabel.get(); }

    // An empty text removes the faction title.
    bool setFactionTitle(const char* text);
    bool removeFactionTitle();
    // Changes the text of a present faction title only.
    bool updateFactionTitle(const char* text);

    // Each replaces any present title.
    bool setGeneralTitle(const char* text);
    bool setSpecialTitle(const char* text);
    bool removeTitle();

    // A new icon moves a present team leader image below it.
    bool setImageVIP();
    bool setImageVIP(const char* file);
    // The team leader image stays where it is.
    bool removeVIP();

    bool setImageTeamLeader();
    bool setImageTeamLeader(const char* file);
    bool removeTeamLeaderImg();

    // A new icon is made only while the name exists. The rectangle form shows that part of the
    // file, and no mark at all when the part is not wholly inside the image.
    bool setImageStrength();
    bool setImageStrength(const char* file);
    bool setImageStrength(const char* file, const scene2d::Rect& rect);
    bool removeStrength();

    bool setImagePKStatus();
    bool setImagePKStatus(const char* file);
    bool removePKStatus();

    // Null does nothing.
    bool setTopAnimation(WyAnimation* animation);
    bool removeTopAnimation();

    // Places every present decoration again, in the order name, PK sign, strength icon, faction
    // title, title, top animation; the VIP icon and the team leader image keep their places.
    bool refresh();

    // The present decorations (null when absent).
    WyEngine::WyLabel* getFactionTitleLab() const { return m_pFactionTitle.get(); }
    WyEngine::WyLabel* getGeneralTitleLab() const { return m_pGeneralTitle.get(); }
    WyEngine::WyNode* getSpecialTitleNode() const { return m_pSpecialTitle.get(); }
    WyEngine::WyImage* getVIPImg() const { return m_pVIP.get(); }
    WyEngine::WyImage* getStrengthImg() const { return m_pStrength.get(); }
    WyEngine::WyImage* getTeamLeaderImg() const { return m_pTeamLeader.get(); }
    WyEngine::WyImage* getPKStatusImg() const { return m_pPKStatus.get(); }
    WyEngine::WyAnimationNode* getTopAnimationNode() const { return m_pTopAnimation.get(); }

private:
    float titleNodeWidth() const;
    scene2d::Node* presentTitle() const;
    template <class T>
    void removeDecoration(scene2d::RefPtr<T>& member);
    template <class T>
    bool removeAndRefresh(scene2d::RefPtr<T>& member);
    // An existing icon takes the new picture; a new one is made, added and placed.
    bool setIcon(scene2d::RefPtr<WyEngine::WyImage>& member, const char* file, const scene2d::Rect* rect,
                 bool needsName, void (TitleAttribute::*place)());

    void placeName();
    void placeFactionTitle();
    void placeTitle();
    void placeTopAnimation();
    void placeStrength();
    void placePKStatus();
    void placeStrengthAndPKStatus();
    void placeTeamLeader();
    void placeVIPAndTeamLeader();

    WyRole* m_pRole = nullptr;
    scene2d::RefPtr<WyEngine::WyLabel> m_pNameLabel;
    scene2d::RefPtr<WyEngine::WyLabel> m_pFactionTitle;
    scene2d::RefPtr<WyEngine::WyImage> m_pVIP;
    scene2d::RefPtr<WyEngine::WyImage> m_pStrength;
    scene2d::RefPtr<WyEngine::WyImage> m_pTeamLeader;
    scene2d::RefPtr<WyEngine::WyImage> m_pPKStatus;
    scene2d::RefPtr<WyEngine::WyNode> m_pSpecialTitle;
    scene2d::RefPtr<WyEngine::WyLabel> m_pGeneralTitle;
    scene2d::RefPtr<WyEngine::WyAnimationNode> m_pTopAnimation;
};
