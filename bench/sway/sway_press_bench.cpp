// A press under sway against sway's own bare scratchpad loop: N windows of
// foot servers (footclient), tabbed on one workspace, one more kept on the
// whitelist and focused. Each round times a hide press and the show press
// after it, velmora's boss key in process on the sway desktop (what
// velmora does at a press, less the binding event's trip), then the bare
// loop: one "[con_id=N] move scratchpad" a window, then one "[con_id=N]
// scratchpad show, floating disable" a window, which puts no tile back in
// its place (it leaves them in the order shown). Every press pair must give
// the tiles back in the order they had before it.
// Prints the medians, in milliseconds. Run inside cmake/wayland-run.sh
// --mode sway.
//
//   sway_press_bench [N...]   (20 100 by default)

#include <glib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "hiding/BossKey.h"
#include "tests/sim/SimWhitelist.h"
#include "wayland/WaylandSession.h"
#include "wayland/sway/SwayDesktop.h"

namespace {

const int kRounds = 7;
const int kWindowsAServer = 10;

// Only the desktop's message boxes go to the session: none opens here.
class CBenchSession : public CWaylandSession
{
public:
    CDesktop& Open(GtkWindow*, CSessionEvents&) override { std::abort(); }
    WindowHandle DialogHandle() override { return 0; }
    void KeepAbove() override {}
    void OnPressed() override {}
    void Close() override {}
};

CSwayTree Tree(CSwayIpc& ipc)
{
    std::string strJson;
    CSwayTree tree;
    if (!ipc.Ask(kSwayGetTree, "", strJson) || !ParseSwayTree(strJson, tree)) {
        std::fprintf(stderr, "sway_press_bench: no tree\n");
        std::exit(1);
    }
    return tree;
}

double Ms(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

double Median(std::vector<double> vec)
{
    std::sort(vec.begin(), vec.end());
    return vec[vec.size() / 2];
}

bool WaitFor(const std::function<bool()>& fn)
{
    for (int i = 0; i < 3000; ++i) {
        if (fn())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The tiles of the workspace, in order, and how many windows are hidden.
std::string Layout(CSwayIpc& ipc, int& nHidden)
{
    nHidden = 0;
    std::string strLayout;
    for (const CSwayWindow& window : Tree(ipc).vecWindows) {
        if (window.IsHidden())
            ++nHidden;
        else if (window.strTitle == "kept")
            for (SwayId nId : window.vecSiblings)
                strLayout += std::to_string(nId) + " ";
    }
    return strLayout;
}

void Measure(int nWindows)
{
    std::string strSocket = std::string(g_getenv("XDG_RUNTIME_DIR")) + "/foot-bench-" + std::to_string(nWindows) + ".sock";
    std::vector<GPid> vecPids;
    auto Spawn = [&](std::vector<std::string> vecArgs) {
        std::vector<gchar*> argv;
        for (std::string& str : vecArgs)
            argv.push_back(&str[0]);
        argv.push_back(nullptr);
        GPid pid = 0;
        if (!g_spawn_async(
                nullptr, argv.data(), nullptr,
                GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                nullptr, nullptr, &pid, nullptr))
            std::exit(1);
        vecPids.push_back(pid);
    };
    // A foot server for every kWindowsAServer windows: sway lets go of a
    // client that takes its events in more slowly than a hundred windows'
    // configures come.
    auto Socket = [&](int nWindow) { return strSocket + "." + std::to_string(nWindow / kWindowsAServer); };
    for (int i = 0; i <= nWindows; i += kWindowsAServer) {
        Spawn({"foot", "--server=" + Socket(i)});
        WaitFor([&] { return access(Socket(i).c_str(), F_OK) == 0; });
    }
    CSwayIpc ipc;
    ipc.Connect(g_getenv("SWAYSOCK"));
    Spawn({"footclient", "--server-socket=" + Socket(0), "--title=kept", "sleep", "1000"});
    // Tabbed: a hundred tiles side by side would be a few pixels wide each,
    // and foot ends on a size of nothing.
    WaitFor([&] { return Tree(ipc).vecWindows.size() == 1; });
    ipc.Run("[title=\"^kept$\"] layout tabbed");
    for (int i = 0; i < nWindows; ++i)
        Spawn({"footclient", "--server-socket=" + Socket(i + 1), "--title=bench " + std::to_string(i), "sleep", "1000"});
    if (!WaitFor([&] { return Tree(ipc).vecWindows.size() == static_cast<std::size_t>(nWindows + 1); })) {
        std::fprintf(stderr, "sway_press_bench: the %d windows did not come up\n", nWindows + 1);
        std::exit(1);
    }
    std::vector<SwayId> vecIds;
    for (const CSwayWindow& window : Tree(ipc).vecWindows)
        if (window.strTitle == "kept")
            ipc.Run("[con_id=" + std::to_string(window.nId) + "] focus");
        else
            vecIds.push_back(window.nId);

    CBenchSession session;
    CSwayDesktop desktop(ipc, session, "Velmora");
    CSimWhitelist whitelist;
    whitelist.InsertAtFront("kept");
    CBossKey bossKey;
    std::vector<double> vecHide, vecShow, vecBareHide, vecBareShow;
    int nHidden = 0;
    for (int nRound = 0; nRound < kRounds; ++nRound) {
        const std::string strBefore = Layout(ipc, nHidden);
        auto start = std::chrono::steady_clock::now();
        bossKey.OnHotKey(desktop, whitelist, 0);
        vecHide.push_back(Ms(start));
        Layout(ipc, nHidden);
        if (nHidden != nWindows) {
            std::fprintf(stderr, "sway_press_bench: the press hid %d of %d windows\n", nHidden, nWindows);
            std::exit(1);
        }
        start = std::chrono::steady_clock::now();
        bossKey.OnHotKey(desktop, whitelist, 0);
        vecShow.push_back(Ms(start));
        if (Layout(ipc, nHidden) != strBefore || nHidden != 0) {
            std::fprintf(stderr, "sway_press_bench: the press pair did not give the tiles back in their order:\n%s\n%s\n",
                         strBefore.c_str(), Layout(ipc, nHidden).c_str());
            std::exit(1);
        }

        start = std::chrono::steady_clock::now();
        for (SwayId nId : vecIds)
            ipc.Run("[con_id=" + std::to_string(nId) + "] move scratchpad");
        vecBareHide.push_back(Ms(start));
        start = std::chrono::steady_clock::now();
        for (SwayId nId : vecIds)
            ipc.Run("[con_id=" + std::to_string(nId) + "] scratchpad show, floating disable");
        vecBareShow.push_back(Ms(start));
    }
    std::printf("%4d  %8.1f  %8.1f  %10.1f  %10.1f\n", nWindows, Median(vecHide), Median(vecShow), Median(vecBareHide),
                Median(vecBareShow));
    std::fflush(stdout);
    for (GPid pid : vecPids) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
    }
    WaitFor([&] { return Tree(ipc).vecWindows.empty(); });
}

}   // namespace

int main(int argc, char** argv)
{
    std::vector<int> vecSizes;
    for (int i = 1; i < argc; ++i)
        vecSizes.push_back(std::atoi(argv[i]));
    if (vecSizes.empty())
        vecSizes = {20, 100};
    std::printf("   N  press:hide  press:show  bare hide  bare show   (ms, median of %d)\n", kRounds);
    for (int nWindows : vecSizes)
        Measure(nWindows);
    return 0;
}
