// The design scale of the widget toolkit: windows are laid out on a 320 x 480 design screen, and
// these helpers convert design units to engine points and back, pick the device type of the
// running window and scale font sizes to it.
#pragma once
#include "scene2d/Types.h"

namespace scene2d {
class Node;
}

// Device type 0..6 from a window's short side s and long side l in pixels (the table's rows in order).
int deviceTypeForSides(float s, float l);
// The running window's device type, computed once.
int currentDeviceType();
// The table's name of a device type ("ANDROID960x640" and kin); "ANDROID480x320" for an unknown one.
const char* deviceTypeName(int type);

// The design scale (window width / 320, window height / 480) in engine points; (1, 1) until
// getUIScale first computes it.
extern scene2d::Point uiScale;
const scene2d::Point& getUIScale();
// Forgets the cached device type and design scale (the window changed; tests).
void resetDesignScaleCaches();

// Font size n: unchanged on device type 6, else the integer part of n x uiScale.x x content scale.
int gFontSizeMake(int n);

// Design units to engine points (set...) and back (get...); x by uiScale.x, y by uiScale.y.
scene2d::Point setPoint(float x, float y);
scene2d::Point setPoint(const scene2d::Point& p);
scene2d::Point getPoint(float x, float y);
scene2d::Point getPoint(const scene2d::Point& p);
scene2d::Rect setRealRect(float x, float y, float w, float h);
scene2d::Rect setRealRect(const scene2d::Rect& r);
scene2d::Rect getRealRect(float x, float y, float w, float h);
scene2d::Rect getRealRect(const scene2d::Rect& r);
// A square item's rectangle: x and width by x, y by y, height by x. Note the directions are the
// reverse of setRealRect/getRealRect: setRealRectForItem divides and getRealRectForItem multiplies.
scene2d::Rect setRealRectForItem(float x, float y, float w, float h);
scene2d::Rect setRealRectForItem(const scene2d::Rect& r);
scene2d::Rect getRealRectForItem(float x, float y, float w, float h);
scene2d::Rect getRealRectForItem(const scene2d::Rect& r);
// A node's position and content size in design units; a null node does nothing or gives (0, 0).
void setNodePostion(scene2d::Node* node, float x, float y);
void setNodePostion(scene2d::Node* node, const scene2d::Point& p);
scene2d::Point getNodePostion(scene2d::Node* node);
void setNodeContentSize(scene2d::Node* node, float w, float h);
void setNodeContentSize(scene2d::Node* node, const scene2d::Size& s);
scene2d::Size getNodeContentSize(scene2d::Node* node);
