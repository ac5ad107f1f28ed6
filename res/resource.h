#pragma once
// Resource identifiers, shared by the resource script and the code.

#define IDD_MAIN      102
#define IDR_MAINFRAME 128
#define IDC_WHITELIST 1000
#define IDC_SCAN      1001
#define IDC_COUNT     1003
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif
