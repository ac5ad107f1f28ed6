#pragma once
// The focus a show gave back, watched after the show's own looks are over,
// as a function of what is seen, with no X call, so that its rules run in
// the native build too.
//
// A program busy through a press pair sees the hide's unmap only after the
// show: Tk then withdraws a toplevel's transients (ICCCM 4.1.4), as it does
// whenever it sees the toplevel unmapped, and maps them again at once as it
// sees the toplevel mapped. To the window manager each is a new window,
// without the user time 0 a show writes before its maps, and i3 focuses it.
// So for a while after its program withdraws a window the show gave back,
// a focus that goes to that window, to Velmora's own or to none is given
// back to the window the show left it on; a focus anywhere else is the
// user's, and ends the watch. The next press ends it too. The window
// manager places the window anew as well (metacity put Tk's pair below
// gtk3-demo's after a flood of presses): meanwhile the show's order is put
// back where it is broken, a few times at most.

#include <cstdint>
#include <utility>
#include <vector>

// How long after a program's withdrawal of a window of the show the focus
// is watched: the program maps the window again in the same pass over its
// events, and the window manager takes it on as it would a new window.
const unsigned kRemapWatchMs = 3000;

class CFocusAfterRemap
{
public:
    enum EStep
    {
        kWait,       // the focus is where the show left it
        kGiveBack,   // to Front()
        kOver
    };

    // At each flip of a press: the watch and what it knew are over.
    void Stop();
    // The show mapped the window with the request of this sequence number.
    void NoteMapped(std::uint32_t wnd, std::uint32_t nMapSequence);
    // The show's looks are over with the focus on wndFront.
    void Start(std::uint32_t wndFront, const std::vector<std::uint32_t>& vecShown);
    // Its program withdrew the window (ICCCM 4.1.4): the event's serial, the
    // last request of ours the server had carried out. It counts for a
    // window the show mapped, after that map (Velmora's own withdrawal of it
    // came before), not its front, and once the looks are over a window of
    // the show. One looked at again (the same window and serial) changes
    // nothing.
    void OnWithdrawn(std::uint32_t wnd, std::uint32_t nSerial, unsigned nNowMs);
    bool IsWatching(unsigned nNowMs) const;
    // What to do with the focus on wndActive; bOwnOrNone: it is Velmora's
    // own window, or none.
    EStep Look(std::uint32_t wndActive, bool bOwnOrNone, unsigned nNowMs);
    std::uint32_t Front() const { return m_wndFront; }
    // The show's order, top first, and whether it may be put back once more.
    const std::vector<std::uint32_t>& Shown() const { return m_vecShown; }
    bool TakeRestack();

private:
    typedef std::vector<std::pair<std::uint32_t, std::uint32_t>> CSequenced;   // a window and a sequence number
    bool IsWithdrawn(std::uint32_t wnd) const;

    CSequenced m_vecMapped;
    std::uint32_t m_wndFront = 0;   // 0 before the show's looks are over
    std::vector<std::uint32_t> m_vecShown;
    CSequenced m_vecWithdrawn;     // by their program since the show
    unsigned m_nWithdrawnAt = 0;   // the last of them
    int m_nGivenBack = 0;
    int m_nRestacks = 0;
};
