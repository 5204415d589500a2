// A pet walking on the map behind its owner: a copy of the server's pet record, its name and
// equipment, and walk animations that turn with the way it moves.
#pragma once
#include <cstdint>
#include <memory>

#include "Pets/EudemonInfo.h"
#include "World/MapObject.h"
#include "WyString.h"

class Pet : public MapObject {
public:
    enum : int {
        kRoleTypePet = 2,  // the look's role type of a pet on the map
    };

    Pet();
    ~Pet() override;

    // Copies the record; the first time runs init, then applies the equipment and the name.
    void updateWithServerInfo(const __SRV_EUDEMON_INFO__& info);
    // Once; needs the record.
    bool init() override;

    // 0 (or "") without a record.
    int getID() const;
    int getLookFace() const;
    uint32_t getOwnerID() const override;
    WyString _getName() const;
    int getLevel() const;
    int getFightFlag() const;
    uint32_t getViewFlag() const;
    int getEudemonType() const;
    int getIcon() const;
    uint32_t getLife() const;
    uint32_t getMana() const;
    const __SRV_EUDEMON_INFO__* getEudemonInfo() const { return m_pInfo.get(); }
    // The record itself, changed in place where a change relabels or redraws nothing.
    __SRV_EUDEMON_INFO__* getEudemonInfo() { return m_pInfo.get(); }

    void setName(const char* text);
    // Every (slot, item) of the record's equipment list, in slot order.
    void updataEquipment();

    // Faces the point and walks there.
    void moveToPoint(const scene2d::Point& point);
    void willSetPosition(const scene2d::Point& next) override;
    void beginMove() override;
    void endMove() override;

    virtual long getDeadTime() const { return m_deadTime; }
    virtual void setDeadTime(long time) { m_deadTime = time; }

    void releaseStatic() override {}
    scene2d::Ref* copyWithZone(scene2d::Zone* zone) override;

private:
    int animationGroup() const;

    std::unique_ptr<__SRV_EUDEMON_INFO__> m_pInfo;
    bool m_bInitialised = false;
    long m_deadTime = 0;
};
