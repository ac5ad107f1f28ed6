#pragma once
// The test's own look into KWin: a small script, loaded over D-Bus for one
// look and unloaded after, that reads or changes the windows as a user or
// KWin would and sends its answer back to the test over D-Bus. velmora's
// script is not asked: a test checks KWin itself.

#include <gio/gio.h>

#include <string>
#include <vector>

struct CProbeWindow
{
    std::string strId;   // internalId
    std::string strCaption;
    int nPid = 0;
    bool bMinimized = false;
    bool bSkipTaskbar = false, bSkipSwitcher = false, bSkipPager = false;
    bool bKeepAbove = false;
    bool bXwayland = false;
    bool bFullScreen = false;
    int nDesktop = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    bool bActive = false;
};

class CKWinProbe
{
public:
    CKWinProbe();
    ~CKWinProbe();
    CKWinProbe(const CKWinProbe&) = delete;
    CKWinProbe& operator=(const CKWinProbe&) = delete;

    // Every listed window, top first (KWin's stacking order). Empty when KWin
    // did not answer.
    std::vector<CProbeWindow> Windows();
    // Runs JavaScript in KWin with w bound to the window with that caption
    // (the first, top down); false when there is none or KWin did not run it.
    bool WithWindow(const std::string& strCaption, const std::string& strJavaScript);
    // The same, w the window of that internalId.
    bool WithWindowId(const std::string& strId, const std::string& strJavaScript);
    // Runs JavaScript in KWin; its value, as text, for the test.
    bool Run(const std::string& strJavaScript, std::string& strAnswer);
    // Runs a script in KWin that answers once, whenever it likes, by
    // calling velmoraAnswer(text); false when it has not within the
    // deadline (10 s).
    bool RunScript(const std::string& strScript, std::string& strAnswer);
    // Whether KWin has velmora's script loaded.
    bool IsVelmoraScriptLoaded();

private:
    bool With(const char* pszFind, const std::string& strKey, const std::string& strJavaScript);

    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* pParameters,
                             GDBusMethodInvocation* pInvocation, gpointer pData);

    GDBusConnection* m_pBus;
    guint m_nObject;
    int m_nRuns;
    bool m_bAnswered;
    std::string m_strAnswer;
};

// The captions of the windows, top first.
std::vector<std::string> Captions(const std::vector<CProbeWindow>& vecWindows);
const CProbeWindow* FindCaption(const std::vector<CProbeWindow>& vecWindows, const std::string& strCaption);
