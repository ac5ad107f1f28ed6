// velmora's press under KWin against the compositor's own bare loop over
// the same windows: in a headless KWin (cmake/wayland-run.sh --mode kwin),
// N windows of one program off the whitelist, Alt+Q's shortcut invoked
// inside KWin and timed there, from the shortcut until velmora's script has
// minimised (or shown and stacked) the last window; then a script of the
// bench's own hides and shows the same windows as velmora's script does
// (minimised, the three skip flags; back, then each activated bottom
// first), timed around its loop. Times are KWin's clock (Date.now(), ms);
// each figure is the median of the rounds.
//
//   velmora_kwin_press_bench VELMORA KEYS BENCH_WINDOWS [ROUNDS] [N...]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KWinProbe.h"
#include "Program.h"

namespace {

bool WaitFor(const std::function<bool()>& fnCondition)
{
    auto deadline = std::chrono::steady_clock::now() + kDeadline;
    while (!fnCondition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

const char kBenchWindows[] = R"JS(
function benchWindows() {
    return velmoraTopFirst().filter(function (w) { return /^bench [0-9]+$/.test(w.caption); });
}
)JS";

// From the shortcut inside KWin until velmora's script has minimised
// (bWant) or shown the last of the windows, and done what it does after.
std::string PressScript(bool bWant)
{
    return std::string(kBenchWindows) + R"JS(
var list = benchWindows();
var done = false;
var t0 = 0;
function look() {
    if (done || !list.every(function (w) { return w.minimized === )JS" +
        (bWant ? "true" : "false") + R"JS(; }))
        return;
    done = true;
    // Once velmora's script is through with the answer it is carrying
    // out: the activations that stack the windows come after the shows.
    var timer = new QTimer();
    timer.singleShot = true;
    timer.interval = 0;
    timer.timeout.connect(function () { velmoraAnswer(String(Date.now() - t0)); });
    timer.start();
}
list.forEach(function (w) { w.minimizedChanged.connect(look); });
t0 = Date.now();
callDBus("org.kde.kglobalaccel", "/component/kwin", "org.kde.kglobalaccel.Component", "invokeShortcut", "velmora-toggle");
)JS";
}

// The bare loop, nRepeats times over: hide as velmora's script does, then show.
std::string BareScript(int nRepeats)
{
    return std::string(kBenchWindows) + "var kRepeats = " + std::to_string(nRepeats) + ";\n" + R"JS(
var list = benchWindows();
var hideMs = 0, showMs = 0;
for (var r = 0; r < kRepeats; r++) {
    var saved = [];
    var t0 = Date.now();
    for (var i = list.length - 1; i >= 0; i--) {
        var w = list[i];
        saved[i] = [w.skipTaskbar, w.skipSwitcher, w.skipPager];
        w.minimized = true;
        w.skipTaskbar = true;
        w.skipSwitcher = true;
        w.skipPager = true;
    }
    var t1 = Date.now();
    for (var i = list.length - 1; i >= 0; i--) {
        var w = list[i];
        w.skipTaskbar = saved[i][0];
        w.skipSwitcher = saved[i][1];
        w.skipPager = saved[i][2];
        w.minimized = false;
    }
    for (var i = list.length - 1; i >= 0; i--)
        workspace.activeClient = list[i];
    showMs += Date.now() - t1;
    hideMs += t1 - t0;
}
velmoraAnswer(JSON.stringify([hideMs / kRepeats, showMs / kRepeats]));
)JS";
}

double Median(std::vector<double> vec)
{
    std::sort(vec.begin(), vec.end());
    return vec.empty() ? 0 : vec[vec.size() / 2];
}

// velmora's count label, from the session bus (wayland/DBusTexts.h).
std::string CountText()
{
    std::string strCount;
    GDBusConnection* pBus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    GVariant* pReply = g_dbus_connection_call_sync(
        pBus, "io.github.velmora.Velmora", "/io/github/velmora/Velmora", "org.freedesktop.DBus.Properties", "Get",
        g_variant_new("(ss)", "io.github.velmora.Velmora", "Count"), G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
    if (pReply) {
        GVariant* pValue = nullptr;
        g_variant_get(pReply, "(v)", &pValue);
        strCount = g_variant_get_string(pValue, nullptr);
        g_variant_unref(pValue);
        g_variant_unref(pReply);
    }
    g_object_unref(pBus);
    return strCount;
}

int CountBench(CKWinProbe& probe)
{
    int n = 0;
    for (const CProbeWindow& window : probe.Windows())
        n += window.strCaption.rfind("bench ", 0) == 0 && !window.bMinimized;
    return n;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s VELMORA KEYS BENCH_WINDOWS [ROUNDS] [N...]\n", argv[0]);
        return 2;
    }
    std::string strVelmora = argv[1], strKeys = argv[2], strWindows = argv[3];
    int nRounds = argc > 4 ? std::atoi(argv[4]) : 10;
    std::vector<int> vecSizes;
    for (int i = 5; i < argc; ++i)
        vecSizes.push_back(std::atoi(argv[i]));
    if (vecSizes.empty())
        vecSizes = {20, 100};

    CKWinProbe probe;
    CProgram kept({"zenity", "--info", "--title", "kept", "--text", "kept"});
    CProgram velmora({strVelmora});
    if (!WaitFor([&] {
            const CProbeWindow* pDialog = FindCaption(probe.Windows(), "Velmora");
            return pDialog && pDialog->bKeepAbove && probe.IsVelmoraScriptLoaded();
        }) ||
        !probe.WithWindow("Velmora", "workspace.activeClient = w") || RunCommand({strKeys, "space"}) != 0) {
        std::fprintf(stderr, "kwin_press_bench: velmora did not come up, or the scan was not typed\n");
        return 1;
    }
    if (!WaitFor([] { return CountText() == "1"; })) {
        std::fprintf(stderr, "kwin_press_bench: the scan took nothing in\n");
        return 1;
    }

    std::printf("%-8s %-22s %-22s %-20s %-20s\n", "windows", "velmora hide (ms)", "velmora show (ms)", "bare hide (ms)", "bare show (ms)");
    int rc = 0;
    for (int nWindows : vecSizes) {
        std::unique_ptr<CProgram> pWindows(new CProgram({strWindows, std::to_string(nWindows)}));
        if (!WaitFor([&] { return CountBench(probe) == nWindows; })) {
            std::fprintf(stderr, "kwin_press_bench: %d windows did not open\n", nWindows);
            return 1;
        }
        std::vector<double> vecHide, vecShow, vecBareHide, vecBareShow;
        for (int r = 0; r < nRounds; ++r) {
            std::string strHide, strShow, strBare;
            if (!probe.RunScript(PressScript(true), strHide) || !probe.RunScript(PressScript(false), strShow)) {
                std::fprintf(stderr, "kwin_press_bench: a press did not hide or show every window\n");
                rc = 1;
                break;
            }
            vecHide.push_back(std::atof(strHide.c_str()));
            vecShow.push_back(std::atof(strShow.c_str()));
            if (!probe.RunScript(BareScript(10), strBare)) {
                rc = 1;
                break;
            }
            double dHide = 0, dShow = 0;
            std::sscanf(strBare.c_str(), "[%lf,%lf]", &dHide, &dShow);
            vecBareHide.push_back(dHide);
            vecBareShow.push_back(dShow);
        }
        std::printf("%-8d %-22.1f %-22.1f %-20.1f %-20.1f\n", nWindows, Median(vecHide), Median(vecShow), Median(vecBareHide),
                    Median(vecBareShow));
        std::fflush(stdout);
    }
    return rc;
}
