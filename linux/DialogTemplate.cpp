/*
 * Builds the main dialog's template from the shared layout, turning each text from a list of code
 * units into UTF-8.
 */
#include "DialogTemplate.h"

#include <glib.h>

#include "res/DialogLayout.h"
#include "res/resource.h"

// A text of DialogLayout.h as GTK takes it: its code units, one character
// each, as UTF-8.
#define VELMORA_GTK_UNIT(hex) gunichar(0x##hex),

namespace {

std::string Utf8(std::initializer_list<gunichar> units)
{
    std::string strText;
    for (gunichar ch : units) {
        // g_unichar_to_utf8 writes at most six bytes and no terminator, so its return value has to
        // give append the length: U+0041 adds one byte, U+626B three.
        char buf[6];
        strText.append(buf, g_unichar_to_utf8(ch, buf));
    }
    return strText;
}

}   // namespace

const CDialogTemplate& MainDialogTemplate()
{
    // Built on the first call and kept for the life of the program, because CDialog stores a
    // reference to it, not a copy.
    static const CDialogTemplate s_template = {
        Utf8({VELMORA_TEXT_CAPTION(VELMORA_GTK_UNIT)}),
        {VELMORA_DIALOG_RECT},
        VELMORA_DIALOG_FONT_POINTS,
        {
            {IDC_SCAN, ControlKind::Button, Utf8({VELMORA_TEXT_SCAN(VELMORA_GTK_UNIT)}), {VELMORA_SCAN_RECT}},
            {IDC_STATIC, ControlKind::Label, Utf8({VELMORA_TEXT_HOTKEY_LABEL(VELMORA_GTK_UNIT)}), {VELMORA_HOTKEY_LABEL_RECT}},
            {IDC_COUNT, ControlKind::Label, Utf8({VELMORA_TEXT_COUNT(VELMORA_GTK_UNIT)}), {VELMORA_COUNT_RECT}},
            {IDC_STATIC, ControlKind::Label, Utf8({VELMORA_TEXT_HINT_LABEL(VELMORA_GTK_UNIT)}), {VELMORA_HINT_LABEL_RECT}},
            {IDC_WHITELIST, ControlKind::List, std::string(), {VELMORA_WHITELIST_RECT}},
        },
    };
    return s_template;
}
