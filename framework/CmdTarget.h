#pragma once
// The root of the class tree and the static message maps.

#include <windows.h>

class CCmdTarget;

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;   // 0 ends a map
    UINT nCode;      // for WM_COMMAND: the notification code
    UINT nID;        // for WM_COMMAND: the control or command identifier
    LRESULT (*pfnDispatch)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);
};

struct AFX_MSGMAP
{
    // Null in the root map, which ends the search.
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CObject
{
public:
    virtual ~CObject() {}
};

class CCmdTarget : public CObject
{
public:
    // Finds the handler of the message in this class's map or a base's, and
    // runs it.
    bool DispatchToMap(UINT nMessage, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;
};

// clang-format off
#define DECLARE_MESSAGE_MAP()                         \
protected:                                            \
    static const AFX_MSGMAP* GetThisMessageMap();     \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                             \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }     \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                        \
    {                                                                                      \
        using ThisClass [[maybe_unused]] = theClass;                                       \
        using TheBaseClass = baseClass;                                                    \
        static const AFX_MSGMAP_ENTRY s_entries[] = {

#define END_MESSAGE_MAP()                                                   \
            {0, 0, 0, nullptr}};                                            \
        static const AFX_MSGMAP s_map = {&TheBaseClass::GetThisMessageMap, s_entries}; \
        return &s_map;                                                      \
    }

#define AFX_HANDLER(body) [](CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam) -> LRESULT { \
        ThisClass* pThis = static_cast<ThisClass*>(pTarget);                                  \
        (void)pThis, (void)wParam, (void)lParam;                                              \
        body                                                                                  \
    }

#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, static_cast<UINT>(id), AFX_HANDLER((pThis->*(memberFxn))(); return 0;)},
#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), AFX_HANDLER((pThis->*(memberFxn))(); return 0;)},
#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, AFX_HANDLER(pThis->OnPaint(); return 0;)},
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, AFX_HANDLER(return reinterpret_cast<LRESULT>(pThis->OnQueryDragIcon());)},
#define ON_WM_CREATE() \
    {WM_CREATE, 0, 0, AFX_HANDLER(return pThis->OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam));)},
#define ON_WM_DESTROY() \
    {WM_DESTROY, 0, 0, AFX_HANDLER(pThis->OnDestroy(); return 0;)},
#define ON_WM_ENDSESSION() \
    {WM_ENDSESSION, 0, 0, AFX_HANDLER(pThis->OnEndSession(static_cast<BOOL>(wParam)); return 0;)},
#define ON_WM_TIMER() \
    {WM_TIMER, 0, 0, AFX_HANDLER(pThis->OnTimer(static_cast<UINT_PTR>(wParam)); return 0;)},
#define ON_WM_HOTKEY()                                                                          \
    {WM_HOTKEY, 0, 0, AFX_HANDLER(pThis->OnHotKey(static_cast<UINT>(wParam), LOWORD(lParam), \
                                                  HIWORD(lParam)); return 0;)},
// clang-format on
