#include "WaylandTestSupport.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

bool WaitFor(const std::function<bool()>& fnCondition, std::chrono::milliseconds deadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    for (;;) {
        if (fnCondition())
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void EndVelmorasThenPrograms(std::vector<std::unique_ptr<CProgram>>& vecVelmoras, std::vector<std::unique_ptr<CProgram>>& vecPrograms,
                             const std::function<bool()>& fnNoWindows)
{
    for (std::unique_ptr<CProgram>& pVelmora : vecVelmoras)
        EXPECT_FALSE(pVelmora->HasExited()) << "velmora " << pVelmora->Pid() << " ended before the test did:\n" << pVelmora->ErrorOutput();
    vecVelmoras.clear();
    vecPrograms.clear();
    EXPECT_TRUE(WaitFor(fnNoWindows)) << "windows of ended programs are still there";
}

CVirtualKeyboard::CVirtualKeyboard(const std::string& strProgram) : m_pid(0), m_nIn(-1), m_nOut(-1)
{
    gchar* argv[] = {const_cast<gchar*>(strProgram.c_str()), nullptr};
    GError* pError = nullptr;
    if (!g_spawn_async_with_pipes(nullptr, argv, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr, &m_pid, &m_nIn, &m_nOut, nullptr,
                                  &pError)) {
        std::string strWhy = pError->message;
        g_error_free(pError);
        throw std::runtime_error("the virtual keyboard did not start: " + strWhy);
    }
    std::string strLine;
    if (!ReadLine(strLine) || strLine != "ready")
        throw std::runtime_error("the virtual keyboard is not ready: " + strLine);
}

CVirtualKeyboard::~CVirtualKeyboard()
{
    if (m_nIn != -1)
        ::close(m_nIn);
    if (m_nOut != -1)
        ::close(m_nOut);
    if (m_pid) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        g_spawn_close_pid(m_pid);
    }
}

bool CVirtualKeyboard::ReadLine(std::string& strLine)
{
    auto end = std::chrono::steady_clock::now() + kDeadline;
    for (;;) {
        std::size_t nEnd = m_strPending.find('\n');
        if (nEnd != std::string::npos) {
            strLine = m_strPending.substr(0, nEnd);
            m_strPending.erase(0, nEnd + 1);
            return true;
        }
        int nLeftMs =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
        pollfd fd = {m_nOut, POLLIN, 0};
        if (nLeftMs <= 0 || ::poll(&fd, 1, nLeftMs) <= 0)
            return false;
        char buffer[256];
        ssize_t n = ::read(m_nOut, buffer, sizeof(buffer));
        if (n <= 0)
            return false;
        m_strPending.append(buffer, static_cast<std::size_t>(n));
    }
}

bool CVirtualKeyboard::Type(const std::string& strCombo)
{
    std::string strLine = strCombo + "\n";
    if (::write(m_nIn, strLine.data(), strLine.size()) != static_cast<ssize_t>(strLine.size()))
        return false;
    return ReadLine(strLine) && strLine == "ok";
}

CVelmoraBus::CVelmoraBus() : m_pBus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
{
    if (!m_pBus)
        throw std::runtime_error("no session bus");
}

CVelmoraBus::CVelmoraBus(const std::string& strAddress)
    : m_pBus(g_dbus_connection_new_for_address_sync(
          strAddress.c_str(),
          GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION), nullptr,
          nullptr, nullptr))
{
    if (!m_pBus)
        throw std::runtime_error("no bus at " + strAddress);
}

CVelmoraBus::~CVelmoraBus()
{
    // A question still out answers into its CAsk whenever the main context
    // next runs: those are left to it.
    for (std::unique_ptr<CAsk>& pAsk : m_vecPending)
        pAsk.release();
    g_object_unref(m_pBus);
}

// velmora answers within milliseconds; a copy not on the bus yet is asked again.
const int kProbeTimeoutMs = 300;

struct CAsk
{
    std::string strName;
    bool bDone = false;
    bool bHasObject = false;
};

namespace {

void OnAnswer(GObject* pSource, GAsyncResult* pResult, gpointer pData)
{
    CAsk* pAsk = static_cast<CAsk*>(pData);
    GVariant* pReply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(pSource), pResult, nullptr);
    pAsk->bHasObject = pReply != nullptr;
    if (pReply)
        g_variant_unref(pReply);
    pAsk->bDone = true;
}

}   // namespace

// A process may have more than one connection, and GTK's others need not
// answer at all: each is asked at once, and the one with the object is it.
std::string CVelmoraBus::NameOf(pid_t pid)
{
    auto it = m_mapNames.find(pid);
    if (it != m_mapNames.end())
        return it->second;
    GVariant* pNames =
        g_dbus_connection_call_sync(m_pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ListNames", nullptr,
                                    G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!pNames)
        return std::string();
    std::vector<std::unique_ptr<CAsk>> vecAsks;
    GVariantIter* pIter = nullptr;
    const gchar* pszName = nullptr;
    g_variant_get(pNames, "(as)", &pIter);
    while (g_variant_iter_next(pIter, "&s", &pszName)) {
        if (pszName[0] != ':')
            continue;
        GVariant* pPid = g_dbus_connection_call_sync(m_pBus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                                     "GetConnectionUnixProcessID", g_variant_new("(s)", pszName), G_VARIANT_TYPE("(u)"),
                                                     G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        if (!pPid)
            continue;
        guint32 nPid = 0;
        g_variant_get(pPid, "(u)", &nPid);
        g_variant_unref(pPid);
        if (static_cast<pid_t>(nPid) != pid)
            continue;
        vecAsks.push_back(std::make_unique<CAsk>());
        vecAsks.back()->strName = pszName;
        g_dbus_connection_call(m_pBus, pszName, "/io/github/velmora/Velmora", "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", "io.github.velmora.Velmora", "Count"), nullptr, G_DBUS_CALL_FLAGS_NONE,
                               kProbeTimeoutMs, nullptr, OnAnswer, vecAsks.back().get());
    }
    g_variant_iter_free(pIter);
    g_variant_unref(pNames);
    std::string strFound;
    for (;;) {
        bool bAllDone = true;
        for (const std::unique_ptr<CAsk>& pAsk : vecAsks) {
            if (pAsk->bDone && pAsk->bHasObject && strFound.empty())
                strFound = pAsk->strName;
            bAllDone = bAllDone && pAsk->bDone;
        }
        if (bAllDone || !strFound.empty())
            break;
        g_main_context_iteration(nullptr, TRUE);
    }
    // The calls still out answer into their CAsk: those live until they have.
    while (std::any_of(vecAsks.begin(), vecAsks.end(), [](const std::unique_ptr<CAsk>& p) { return !p->bDone; })) {
        if (!strFound.empty()) {
            m_vecPending.insert(m_vecPending.end(), std::make_move_iterator(vecAsks.begin()), std::make_move_iterator(vecAsks.end()));
            break;
        }
        g_main_context_iteration(nullptr, TRUE);
    }
    if (!strFound.empty())
        m_mapNames[pid] = strFound;
    return strFound;
}

bool CVelmoraBus::Texts(pid_t pid, const char* pszProperty, std::vector<std::string>& vecTexts)
{
    vecTexts.clear();
    std::string strName = NameOf(pid);
    if (strName.empty())
        return false;
    GVariant* pReply = g_dbus_connection_call_sync(m_pBus, strName.c_str(), "/io/github/velmora/Velmora", "org.freedesktop.DBus.Properties",
                                                   "Get", g_variant_new("(ss)", "io.github.velmora.Velmora", pszProperty),
                                                   G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!pReply)
        return false;
    GVariant* pValue = nullptr;
    g_variant_get(pReply, "(v)", &pValue);
    if (g_variant_is_of_type(pValue, G_VARIANT_TYPE_STRING)) {
        vecTexts.push_back(g_variant_get_string(pValue, nullptr));
    } else {
        GVariantIter iter;
        const gchar* pszText = nullptr;
        g_variant_iter_init(&iter, pValue);
        while (g_variant_iter_next(&iter, "&s", &pszText))
            vecTexts.push_back(pszText);
    }
    g_variant_unref(pValue);
    g_variant_unref(pReply);
    return true;
}

std::vector<std::string> CVelmoraBus::Texts(pid_t pid, const char* pszProperty)
{
    std::vector<std::string> vecTexts;
    Texts(pid, pszProperty, vecTexts);
    return vecTexts;
}
