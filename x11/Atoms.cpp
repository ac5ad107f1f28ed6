/*
 * Interns the listed names and stores the results for lookup by EAtom. Names, cookies and results
 * share one index, the entry's place in the list.
 */
#include "Atoms.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

const char kHiddenPropertyName[] = "_VELMORA_HIDDEN";

namespace {

const char* const kAtomNames[] = {
#define VELMORA_ATOM_NAME(id, name) name,
    VELMORA_X11_ATOMS(VELMORA_ATOM_NAME)
#undef VELMORA_ATOM_NAME
};

}   // namespace

// All the requests first, then the replies: one round trip in all.
CAtoms::CAtoms(xcb_connection_t* pConnection)
{
    xcb_intern_atom_cookie_t cookies[kAtomCount];
    // The 0 is only_if_exists: a name new to the server is created, not answered with None.
    for (int i = 0; i < kAtomCount; ++i)
        cookies[i] = xcb_intern_atom(pConnection, 0, static_cast<std::uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (int i = 0; i < kAtomCount; ++i) {
        xcb_intern_atom_reply_t* pReply = xcb_intern_atom_reply(pConnection, cookies[i], nullptr);
        // A failed request leaves XCB_ATOM_NONE in its slot.
        m_atoms[i] = pReply ? pReply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(pReply);
    }
}
