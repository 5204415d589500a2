// The base of every role drawn on the map (the hero, other players, NPCs, pets, followers): its
// direction, owner and role ids, its look, its title decoration, and the appearance images that
// load into its 26 places.
#pragma once
#include <cstdint>
#include <string>

#include "WyAsyncLoadImage.h"
#include "WyRole.h"
#include "scene2d/RefPtr.h"

class LookfaceObject;
class TitleAttribute;
class WyAnimation;
class WyTexture2D;

class MapObject : public WyRole {
public:
    enum : uint8_t {
        kDirectionRight = 1,  // faces larger x
        kDirectionLeft = 3,   // faces smaller x; 0 and 2 come with team walks
    };
    static constexpr const char* kImageDirectory = "ani/img/";

    // Makes the title decoration with this role.
    MapObject();
    // Detaches and releases the title decoration.
    ~MapObject() override;

    // Copies through WyRole into the zone's object, or into a new autoreleased map object, with the
    // direction, ids and a copy of the look.
    scene2d::Ref* copyWithZone(scene2d::Zone* zone) override;
    void draw() override;
    // Gives the role the animation and remembers it as the current one.
    void setAnimation(WyAnimation* animation) override;
    // item <= 0 empties the place at once; a place outside 0..25 is left alone; otherwise the
    // item's image "ani/img/<item>.png" loads into that place only. A place shows only the image it
    // asked for last: an earlier load that finishes later is dropped.
    void setEquipment(int slot, int item) override;

    virtual uint8_t getDirect() const { return m_direct; }
    virtual void setDirect(uint8_t direct) { m_direct = direct; }
    virtual uint32_t getOwnerID() const { return m_ownerID; }
    virtual void setOwnerID(uint32_t id) { m_ownerID = id; }
    virtual LookfaceObject* getLookfaceObject() const { return m_pLookface.get(); }
    virtual TitleAttribute* getTitleAttribute() const { return m_pTitleAttribute; }
    virtual void releaseStatic() {}
    // Each derived role has its own; here false.
    virtual bool init() { return false; }

    // The id followers and pets find their owner by; players and the hero set their role id.
    uint32_t getRoleID() const { return m_roleID; }
    void setRoleID(uint32_t id) { m_roleID = id; }
    // The last animation given to the role (or made for its look).
    WyAnimation* getCurAnimation() const { return m_pCurAnimation.get(); }

    // Loads "ani/img/<item>.png" for the place whose callback is given; nothing while the role
    // cannot show images yet or when the file is missing.
    void asyncLoadImage(int item, TextureFn callback);

    // Builds the look and its animation; false for an unknown look, and the alternate flag's
    // value when the look's group has no such animation.
    bool initWithLookfaceObject(int lookface, bool alternate);

    // The completion callbacks of places 0..25, in place order.
    void loadHeadCompleteCallback(WyTexture2D* texture);
    void loadBodyCompleteCallback(WyTexture2D* texture);
    void loadFeetCompleteCallback(WyTexture2D* texture);
    void loadHairCompleteCallback(WyTexture2D* texture);
    void loadHandCompleteCallback(WyTexture2D* texture);
    void loadClothesCompleteCallback(WyTexture2D* texture);
    void loadTrousersCompleteCallback(WyTexture2D* texture);
    void loadShoulderCompleteCallback(WyTexture2D* texture);
    void loadGlovesCompleteCallback(WyTexture2D* texture);
    void loadSkirtCompleteCallback(WyTexture2D* texture);
    void loadShoesCompleteCallback(WyTexture2D* texture);
    void loadSingleSwordCompleteCallback(WyTexture2D* texture);
    void loadStaffCompleteCallback(WyTexture2D* texture);
    void loadDoubleSwordCompleteCallback(WyTexture2D* texture);
    void loadShieldCompleteCallback(WyTexture2D* texture);
    void loadEffect1CompletedCallback(WyTexture2D* texture);
    void loadEffect2CompletedCallback(WyTexture2D* texture);
    void loadEffect3CompletedCallback(WyTexture2D* texture);
    void loadEffect4CompletedCallback(WyTexture2D* texture);
    void loadEffect5CompletedCallback(WyTexture2D* texture);
    void loadEffect6CompletedCallback(WyTexture2D* texture);
    void loadEffect7CompletedCallback(WyTexture2D* texture);
    void loadEffect8CompletedCallback(WyTexture2D* texture);
    void loadEffect9CompletedCallback(WyTexture2D* texture);
    void loadEffect10CompletedCallback(WyTexture2D* texture);
    void loadEffect11CompletedCallback(WyTexture2D* texture);

    // The callback of a place, null outside 0..25.
    static TextureFn placeCallback(int slot);

private:
    // A finished load: taken only when it is the place's last request.
    void placeLoaded(int slot, WyTexture2D* texture);

    uint8_t m_direct = 0;
    uint32_t m_ownerID = 0;
    scene2d::RefPtr<LookfaceObject> m_pLookface;
    TitleAttribute* m_pTitleAttribute = nullptr;  // owned: one reference, detached before release
    scene2d::RefPtr<WyAnimation> m_pCurAnimation;
    uint32_t m_roleID = 0;
    // Per place, the path of the image asked for last and not yet arrived ("" none).
    std::string m_pendingImage[kPlaceCount];
};
