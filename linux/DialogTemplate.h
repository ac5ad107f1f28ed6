#pragma once
// The main dialog's template as the GTK dialog builds it: the facts of
// res/DialogLayout.h, which the Windows resource script reads too, with its
// texts in UTF-8. Places and sizes are dialog units, as on Windows.

#include <string>
#include <vector>

enum class ControlKind
{
    Button,
    Label,
    List
};

struct CRectDu
{
    int x, y, cx, cy;
};

struct CControlTemplate
{
    int nId;   // IDC_STATIC (-1) for the fixed labels
    ControlKind kind;
    std::string strText;
    CRectDu rect;
};

struct CDialogTemplate
{
    std::string strCaption;
    CRectDu rect;
    int nFontPoints;
    std::vector<CControlTemplate> vecControls;   // in tab and stacking order
};

// Template 102, IDD_MAIN.
const CDialogTemplate& MainDialogTemplate();
