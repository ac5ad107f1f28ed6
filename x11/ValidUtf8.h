#pragma once
// Titles reach the dialog (GTK, which takes UTF-8 only) as valid UTF-8: a
// program may set bytes that are none, or in an encoding Xlib cannot read.

#include <string>

// The text with each byte that starts no well-formed UTF-8 sequence (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF) replaced by
// U+FFFD; valid text comes back as it was.
std::string ValidUtf8(const std::string& strText);
