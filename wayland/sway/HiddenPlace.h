#pragma once
// The mark a press leaves on a window it hides (hiding/HiddenMark.h), and
// where in sway the window came from, kept on the window itself as one
// sway mark, so that it outlives velmora: a copy started after one that was
// killed gives the windows back from their marks. Marks that begin with an
// underscore are not drawn in title bars.
//
//   _velmora_hidden:PID:START:RANK:FRONT:T|F:0|1:X,Y,W,H:SIBLING,...:WORKSPACE
//
// PID and START name the copy that hid it (START: its process's start, in
// clock ticks after boot, as /proc has it); RANK and FRONT are the press's;
// T tiled, F floating; then fullscreen; the container's rectangle; a tiled
// window's parent's children in order, itself among them; the workspace's
// name, last, since it may hold colons.

#include <string>
#include <vector>

#include "SwayTree.h"
#include "hiding/HiddenMark.h"

struct CHiddenPlace
{
    CHiddenMark mark;
    bool bFloating = false;
    bool bFullscreen = false;
    CSwayRect rect;
    SwayId nId = 0;   // the window's own place among the siblings
    std::vector<SwayId> vecSiblings;
    std::string strWorkspace;

    static CHiddenPlace Of(const CSwayWindow& window, const CHiddenMark& mark);
    std::string Mark() const;
    // False when the mark is none of these.
    static bool FromMark(const std::string& strMark, SwayId nId, CHiddenPlace& place);
    // The window's mark of this kind, or null.
    static const std::string* FindMark(const CSwayWindow& window);
};
