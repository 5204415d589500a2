// The root of a displayed tree; the director runs one at a time.
#pragma once
#include "scene2d/Node.h"

namespace scene2d {

class Scene : public Node {
public:
    static Scene* create();
    // Content size = the window size, anchor (0.5, 0.5), relative anchoring off.
    bool init() override;
};

}  // namespace scene2d
