/*
 * Reads material entries from the server stream, turns them into flat byte records that nodes can
 * carry, and draws the owned count on a material's image. An entry is read into one of the two
 * record structs, converted by a constructor, attached to a node with putOn and read back with
 * fromNode. The price is widened to 64 bits on the way, so the unsigned and the signed kind both
 * fit.
 */
#include "Pets/PetMaterial.h"

#include <cstring>
#include <string>

#include "Game/src/DesignScale.h"
#include "Game/src/WyLabel.h"
#include "Game/src/WyNode.h"
#include "WyDataTransStream.h"
#include "scene2d/Director.h"

namespace {

// The reads follow the order of the fields in the stream and must not be rearranged. A null stream
// counts as a failed record.
template <typename M, typename P>
void readMaterial(WyDataTransStream* stream, M& m, P& price) {
    if (!stream) {
        m.failed = true;
        return;
    }
    *stream >> m.idType >> m.strName >> m.idIcon >> m.usNeed >> m.usHave >> price;
    m.failed = stream->failed();
}

}  // namespace

__EudGrowUpMaterial__::__EudGrowUpMaterial__(WyDataTransStream* stream) { readMaterial(stream, *this, uPrice); }

_EudPromoteQualMaterial_::_EudPromoteQualMaterial_(WyDataTransStream* stream) { readMaterial(stream, *this, nPrice); }

PetMaterialContent::PetMaterialContent(const __EudGrowUpMaterial__& m)
    : idType(m.idType), idIcon(m.idIcon), usNeed(m.usNeed), usHave(m.usHave), price(m.uPrice) {
    setName(m.strName.getData());
}

PetMaterialContent::PetMaterialContent(const _EudPromoteQualMaterial_& m)
    : idType(m.idType), idIcon(m.idIcon), usNeed(m.usNeed), usHave(m.usHave), price(m.nPrice) {
    setName(m.strName.getData());
}

void PetMaterialContent::setName(const char* text) {
    std::memset(name, 0, sizeof name);
    if (!text) return;
    size_t n = std::strlen(text);
    if (n > kNameSize - 1) {
        // text[n] is the first byte left out. With a three-byte character at bytes 62 to 64, n
        // steps from 63 to 62 and 62 bytes are kept.
        n = kNameSize - 1;
        // Back to the start of the character that would be cut.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(name, text, n);
}

bool PetMaterialContent::fromNode(const WyEngine::WyNode* node, PetMaterialContent& out) {
    if (!node) return false;
    void* data = nullptr;
    unsigned size = 0;
    node->getScriptContent(&data, size);
    // The exact size tells a material copy from other content on a node, such as a bare id.
    if (!data || size != sizeof(PetMaterialContent)) return false;
    std::memcpy(&out, data, sizeof out);
    out.name[kNameSize - 1] = '\0';
    return true;
}

void PetMaterialContent::putOn(WyEngine::WyNode* node) const {
    if (node) node->setScriptContent(this, sizeof *this);
}

int petFontSize(int base) {
    if (currentDeviceType() == 6) return base;
    // The cast drops the fraction: base 12 at a combined scale of 0.9 gives 10.
    return static_cast<int>(getUIScale().x * static_cast<float>(base) *
                            scene2d::Director::getInstance()->getContentScaleFactor());
}

int ownedCountOffset(uint32_t owned) {
    if (owned < 10) return 6;
    if (owned < 100) return 12;
    if (owned < 1000) return 18;
    if (owned < 10000) return 24;
    return 30;
}

WyEngine::WyLabel* setOwnedCountLabel(WyEngine::WyNode* image, uint32_t owned) {
    if (!image) return nullptr;
    const std::string text = std::to_string(owned);
    scene2d::Node* child = image->getChildByTag(kOwnedCountTag);
    auto* label = dynamic_cast<WyEngine::WyLabel*>(child);
    if (child && !label) return nullptr;
    if (!label) {
        label = WyEngine::WyLabel::labelWithStringFont(text.c_str(), kPetFont, static_cast<float>(petFont12()));
        if (!label) return nullptr;
        label->setTag(kOwnedCountTag);
        image->addChild(label);
    } else {
        label->setText(text.c_str());
    }
    label->setAnchorPoint(scene2d::Point(0, 0));
    label->setColor(PetColor::gold());
    // Set again on reuse too, because the offset grows with the digits: going from 99 to 100
    // changes it from 12 to 18.
    label->setPosition(scene2d::Point(image->getContentSize().width - static_cast<float>(ownedCountOffset(owned)), 0));
    return label;
}
