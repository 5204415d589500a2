/*
 * Holds the look, animation and equipment images of a role on the map. A look number is parsed
 * into a look object, which picks the animation and, for players and mounts, the equipment. Each
 * equipment place loads its image asynchronously through its own callback, and m_pendingImage
 * records what the place is waiting for. The callbacks meet in placeLoaded, which compares the
 * arriving texture with that record before showing it.
 */
#include "World/MapObject.h"

#include "Items/SetEquipmentCtrl.h"
#include "World/Hero.h"
#include "World/LookfaceParser.h"
#include "World/TitleAttribute.h"
#include "WyAnimation.h"
#include "WyAnimationFactory.h"
#include "WyPath.h"
#include "WyTexture2D.h"

namespace {

// The half-open range 800000 to 899999 covers the same looks as kind 8 in LookfaceParser.
constexpr int kMountLow = 800000;
constexpr int kMountHigh = 900000;

// The index in this table is the place number, and it must equal the number that the callback
// passes to placeLoaded. If the two differ, placeLoaded checks another place's request and the
// image is dropped or shown in the wrong place.
const TextureFn kPlaceCallbacks[MapObject::kPlaceCount] = {
    WY_TEXTUREFN(MapObject::loadHeadCompleteCallback),      WY_TEXTUREFN(MapObject::loadBodyCompleteCallback),
    WY_TEXTUREFN(MapObject::loadFeetCompleteCallback),      WY_TEXTUREFN(MapObject::loadHairCompleteCallback),
    WY_TEXTUREFN(MapObject::loadHandCompleteCallback),      WY_TEXTUREFN(MapObject::loadClothesCompleteCallback),
    WY_TEXTUREFN(MapObject::loadTrousersCompleteCallback),  WY_TEXTUREFN(MapObject::loadShoulderCompleteCallback),
    WY_TEXTUREFN(MapObject::loadGlovesCompleteCallback),    WY_TEXTUREFN(MapObject::loadSkirtCompleteCallback),
    WY_TEXTUREFN(MapObject::loadShoesCompleteCallback),     WY_TEXTUREFN(MapObject::loadSingleSwordCompleteCallback),
    WY_TEXTUREFN(MapObject::loadStaffCompleteCallback),     WY_TEXTUREFN(MapObject::loadDoubleSwordCompleteCallback),
    WY_TEXTUREFN(MapObject::loadShieldCompleteCallback),    WY_TEXTUREFN(MapObject::loadEffect1CompletedCallback),
    WY_TEXTUREFN(MapObject::loadEffect2CompletedCallback),  WY_TEXTUREFN(MapObject::loadEffect3CompletedCallback),
    WY_TEXTUREFN(MapObject::loadEffect4CompletedCallback),  WY_TEXTUREFN(MapObject::loadEffect5CompletedCallback),
    WY_TEXTUREFN(MapObject::loadEffect6CompletedCallback),  WY_TEXTUREFN(MapObject::loadEffect7CompletedCallback),
    WY_TEXTUREFN(MapObject::loadEffect8CompletedCallback),  WY_TEXTUREFN(MapObject::loadEffect9CompletedCallback),
    WY_TEXTUREFN(MapObject::loadEffect10CompletedCallback), WY_TEXTUREFN(MapObject::loadEffect11CompletedCallback),
};

// Recovers the place from a callback by searching the table, so each callback may appear only
// once; -1 means the callback belongs to no place.
int slotOfCallback(TextureFn callback) {
    for (int i = 0; i < MapObject::kPlaceCount; ++i) {
        if (kPlaceCallbacks[i] == callback) return i;
    }
    return -1;
}

}  // namespace

MapObject::MapObject() : m_pTitleAttribute(new TitleAttribute(this)) {}

MapObject::~MapObject() {
    // The title was given a pointer to this role, so it is detached while the role still holds its
    // reference; after release the title may be gone.
    m_pTitleAttribute->detachRole();
    m_pTitleAttribute->release();
}

TextureFn MapObject::placeCallback(int slot) {
    return slot >= 0 && slot < kPlaceCount ? kPlaceCallbacks[slot] : nullptr;
}

// A derived class can pass its own new object in the zone and have the shared fields filled in
// here. Without a zone, or when its object is not a MapObject, a plain MapObject is made.
scene2d::Ref* MapObject::copyWithZone(scene2d::Zone* zone) {
    MapObject* copy = zone && zone->copyObject ? dynamic_cast<MapObject*>(zone->copyObject) : nullptr;
    if (!copy) {
        copy = new MapObject();
        copy->autorelease();
    }
    // A fresh zone carries the chosen object to WyRole, so that the base part lands in the same
    // copy even when the caller passed no zone.
    scene2d::Zone into;
    into.copyObject = copy;
    WyRole::copyWithZone(&into);
    copy->m_direct = m_direct;
    copy->m_ownerID = m_ownerID;
    copy->m_roleID = m_roleID;
    // The look is duplicated because its setters would otherwise change both roles.
    copy->m_pLookface.reset(m_pLookface ? m_pLookface->copy() : nullptr);
    // The current animation is taken from the copy after WyRole has filled it, not from the source
    // role.
    copy->m_pCurAnimation.reset(copy->getAnimation());
    return copy;
}

void MapObject::draw() { WyRole::draw(); }

void MapObject::setAnimation(WyAnimation* animation) {
    WyRole::setAnimation(animation);
    m_pCurAnimation.reset(animation);
}

void MapObject::setEquipment(int slot, int item) {
    if (slot < 0 || slot >= kPlaceCount) return;
    WyRole::setEquipment(slot, item);
    // Forgetting the pending path also covers emptying: a load still under way finds no request
    // when it finishes, so it cannot refill the place.
    m_pendingImage[slot].clear();
    if (item <= 0) {
        setPlaceTexture(slot, WyTexture2D::emptyTexture());
        return;
    }
    asyncLoadImage(item, kPlaceCallbacks[slot]);
}

void MapObject::asyncLoadImage(int item, TextureFn callback) {
    const int slot = slotOfCallback(callback);
    if (slot < 0) return;
    m_pendingImage[slot].clear();
    // The pending path is already cleared here, so a role that is not ready also drops earlier
    // loads for this place.
    if (!isReadyForImages()) return;
    const std::string name = kImageDirectory + std::to_string(item) + ".png";
    WyString* path = WyPath::getInstance()->getResourceFileR(WyString(name.c_str()));
    if (!path) return;
    // The path is stored before the load starts, because placeLoaded needs it to recognise the
    // result. It is copied out before the WyString is released. Item 5001 asks for
    // "ani/img/5001.png".
    m_pendingImage[slot] = path->getData();
    path->release();
    WyAsyncLoadImage::loadImage(m_pendingImage[slot].c_str(), this, callback);
}

// If a place asks for image A and then B, the pending path is B: A arrives, differs and is
// dropped, then B matches and is shown. Clearing the path on a match means a second arrival of the
// same image is ignored.
void MapObject::placeLoaded(int slot, WyTexture2D* texture) {
    // Only the place's last request counts: a superseded or emptied place drops the image.
    if (!texture || m_pendingImage[slot].empty() || texture->getSourcePath() != m_pendingImage[slot]) return;
    m_pendingImage[slot].clear();
    setPlaceTexture(slot, texture);
}

// Parses the number, finds the animation, then applies equipment. The old look is dropped first,
// so after an unknown number getLookfaceObject returns null.
bool MapObject::initWithLookfaceObject(int lookface, bool alternate) {
    m_pLookface = nullptr;
    LookfaceObject* look = LookfaceParser::getSingleton()->parser(lookface, alternate);
    if (!look) return false;
    m_pLookface.reset(look);
    WyAnimation* animation = WyAnimationFactory::getInstance()->generateAnimationByIndex(look->getAnimationGroupId(),
                                                                                         look->getAnimationIndex());
    m_pCurAnimation.reset(animation);
    if (lookface >= kMountLow && lookface < kMountHigh) {
        clearEquipments();
        // The hero's own look gives the rider's profession.
        auto* hero = dynamic_cast<MapObject*>(static_cast<WyRole*>(Hero::_singleton));
        // When the hero itself is being set up, its look is already the new mount look, so there
        // is no earlier profession to take from it.
        if (hero && hero != this && hero->getLookfaceObject()) {
            look->setRoleProfession(hero->getLookfaceObject()->getRoleProfession());
        }
        // The mount is set even when no animation was found, because this step comes before the
        // animation check.
        SetEquipmentCtrl::getSingleton()->setHorse(static_cast<unsigned>(lookface), this);
    }
    if (!animation) return alternate;
    // Only a map animation takes over the role's position; the alternate one keeps its own.
    if (!alternate) animation->setPosition(getPosition());
    setAnimation(animation);
    const int group = look->getAnimationGroupId();
    // Default equipment is for the two player groups only, and it is applied once the new
    // animation is in place.
    if (group == LookfaceParser::kPlayerGroup || group == LookfaceParser::kBattleGroup) {
        SetEquipmentCtrl::getSingleton()->setDefRoleAni(look->getRoleSex(), look->getRoleRace(),
                                                        look->getRoleProfession(), this);
    }
    return true;
}

// These callbacks exist because the loader returns only a texture; the method chosen tells which
// place it is for. Adding a place means adding a method, a table entry and a matching number.
void MapObject::loadHeadCompleteCallback(WyTexture2D* texture) { placeLoaded(0, texture); }
void MapObject::loadBodyCompleteCallback(WyTexture2D* texture) { placeLoaded(1, texture); }
void MapObject::loadFeetCompleteCallback(WyTexture2D* texture) { placeLoaded(2, texture); }
void MapObject::loadHairCompleteCallback(WyTexture2D* texture) { placeLoaded(3, texture); }
void MapObject::loadHandCompleteCallback(WyTexture2D* texture) { placeLoaded(4, texture); }
void MapObject::loadClothesCompleteCallback(WyTexture2D* texture) { placeLoaded(5, texture); }
void MapObject::loadTrousersCompleteCallback(WyTexture2D* texture) { placeLoaded(6, texture); }
void MapObject::loadShoulderCompleteCallback(WyTexture2D* texture) { placeLoaded(7, texture); }
void MapObject::loadGlovesCompleteCallback(WyTexture2D* texture) { placeLoaded(8, texture); }
void MapObject::loadSkirtCompleteCallback(WyTexture2D* texture) { placeLoaded(9, texture); }
void MapObject::loadShoesCompleteCallback(WyTexture2D* texture) { placeLoaded(10, texture); }
void MapObject::loadSingleSwordCompleteCallback(WyTexture2D* texture) { placeLoaded(11, texture); }
void MapObject::loadStaffCompleteCallback(WyTexture2D* texture) { placeLoaded(12, texture); }
void MapObject::loadDoubleSwordCompleteCallback(WyTexture2D* texture) { placeLoaded(13, texture); }
void MapObject::loadShieldCompleteCallback(WyTexture2D* texture) { placeLoaded(14, texture); }
void MapObject::loadEffect1CompletedCallback(WyTexture2D* texture) { placeLoaded(15, texture); }
void MapObject::loadEffect2CompletedCallback(WyTexture2D* texture) { placeLoaded(16, texture); }
void MapObject::loadEffect3CompletedCallback(WyTexture2D* texture) { placeLoaded(17, texture); }
void MapObject::loadEffect4CompletedCallback(WyTexture2D* texture) { placeLoaded(18, texture); }
void MapObject::loadEffect5CompletedCallback(WyTexture2D* texture) { placeLoaded(19, texture); }
void MapObject::loadEffect6CompletedCallback(WyTexture2D* texture) { placeLoaded(20, texture); }
void MapObject::loadEffect7CompletedCallback(WyTexture2D* texture) { placeLoaded(21, texture); }
void MapObject::loadEffect8CompletedCallback(WyTexture2D* texture) { placeLoaded(22, texture); }
void MapObject::loadEffect9CompletedCallback(WyTexture2D* texture) { placeLoaded(23, texture); }
void MapObject::loadEffect10CompletedCallback(WyTexture2D* texture) { placeLoaded(24, texture); }
void MapObject::loadEffect11CompletedCallback(WyTexture2D* texture) { placeLoaded(25, texture); }
