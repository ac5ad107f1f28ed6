#pragma once
// The main dialog as both builds draw it: its caption, size and font, each
// control's place in dialog units and its text. The resource script reads it
// for the Windows template, the GTK dialog for the Linux window.
//
// windres reads no code page inside the raw template, so a text is spelt as
// its UTF-16 code units, in hexadecimal, each handed to a macro that the
// reader passes in: the resource script makes 16-bit words of them, the GTK
// dialog characters. None of these texts needs a surrogate pair.

#define VELMORA_DIALOG_RECT          0, 0, 313, 225
#define VELMORA_DIALOG_FONT_POINTS   9

// Velmora
#define VELMORA_TEXT_CAPTION(U)      U(0056) U(0065) U(006C) U(006D) U(006F) U(0072) U(0061)

#define VELMORA_SCAN_RECT            7, 7, 104, 25
// 扫描白名单
#define VELMORA_TEXT_SCAN(U)         U(626B) U(63CF) U(767D) U(540D) U(5355)

#define VELMORA_HOTKEY_LABEL_RECT    14, 68, 40, 8
// 老板键:alt+q
#define VELMORA_TEXT_HOTKEY_LABEL(U) U(8001) U(677F) U(952E) U(003A) U(0061) U(006C) U(0074) U(002B) U(0071)

#define VELMORA_COUNT_RECT           15, 83, 8, 8
// 0
#define VELMORA_TEXT_COUNT(U)        U(0030)

#define VELMORA_HINT_LABEL_RECT      12, 42, 83, 8
// 白名单以外的窗口会被隐藏
#define VELMORA_TEXT_HINT_LABEL(U)   U(767D) U(540D) U(5355) U(4EE5) U(5916) U(7684) U(7A97) U(53E3) U(4F1A) U(88AB) U(9690) U(85CF)

#define VELMORA_WHITELIST_RECT       113, 7, 193, 211
// The whitelist's one column, in pixels; its heading is a text of the code
// (hiding/Texts.h), handed to the system as 8-bit text.
#define VELMORA_COLUMN_WIDTH         300
