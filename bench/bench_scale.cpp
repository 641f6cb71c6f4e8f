// The client on a full-size installation against the demo one, in the same run:
//   BM_StartupDemo, BM_StartupFullSize: the real start-up on the headless backend up to its first
//     presented frame (two ticks on the driven clock: the first frame ends the first tick). Then
//     "world_frame_ms": the first world frame round a player placed in the demo's world, which
//     the full-size installation holds unchanged (the same scene, so only the larger files can
//     make it differ); "facet0_frame_ms": the next one on facet 0, generated in the full-size
//     installation, nearly unmapped in the demo. The ratios full/demo are the figures.
//   BM_FacetTour/0 (demo, its facet 2), BM_FacetTour/1 (full size, facet 0): the player walked
//     corner to corner through the object manager's calls, 10,000 steps of one cell and 100
//     teleports, the map manager recentring and loading blocks as in play, with the server's
//     map-block check on. "step_us_start" and "step_us_end" are the mean step of the first and
//     the last 1,000 steps; the ratio end/start is the figure.
// Times are processor time: on a machine loaded by other work the wall time ("wall_ms") is mostly
// a wait for a processor. Each run is a process of its own (forked), so that one run's modules
// and memory never meet the next's: "peak_rss_mb" is the run's peak resident memory,
// "rss_growth_mb" what it added to the forked process, "rss_file_mb" and "rss_anon_mb" what was
// resident at its end of mapped files and of the heap. Both installations are written once per
// process into the temporary folder (TMPDIR; the full one is some hundred megabytes) and removed
// at exit.
#include "app/AppPlatform.h"
#include "app/FrameStep.h"
#include "app/StartupState.h"
#include "app/WinMain.h"
#include "datakit/DemoInstallation.h"
#include "datakit/FacetTour.h"
#include "datakit/FullSizeFacet.h"
#include "datakit/WorldDemo.h"
#include "net/ConnectionManager.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/DrawManager.h"
#include "world/Facets.h"
#include "world/MapManager.h"
#include "world/Mobile.h"
#include "world/ObjectManager.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t PLAYER = 0x42;

double Seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// The processor time of the whole process: on a machine that other work loads, the wall time of
// a run is mostly its wait for a processor.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A line "Name:   1234 kB" of /proc/self/status, in megabytes.
double StatusMb(const char* name)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(name);
    while (std::getline(in, line))
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':')
            return std::atof(line.c_str() + length + 1) / 1024.0;
    return 0;
}

// The peak starts again from what is resident now.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

class ScaleInstallations {
public:
    static ScaleInstallations& Get()
    {
        static ScaleInstallations installs;
        return installs;
    }
    std::string demo, full, root;
    bool ok = false;

private:
    ScaleInstallations()
    {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vtscaleXXXXXX").string();
        if (!mkdtemp(tmpl.data()))
            return;
        root = tmpl;
        demo = root + "/demo/";
        full = root + "/full/";
        datakit::Installation kit = datakit::BuildDemoInstallation();
        ok = kit.write(demo);
        datakit::AddFullSizeData(kit);
        ok = ok && kit.write(full);
    }
    ~ScaleInstallations()
    {
        if (!root.empty())
            std::filesystem::remove_all(root);
    }
};

// What a forked run sends back.
struct RunFigures {
    bool ok = false;
    double startup = 0, worldFrame = 0, facet0Frame = 0; // processor time
    double startupWall = 0;
    double stepStart = 0, stepEnd = 0;
    double peakMb = 0, growthMb = 0;
    double fileMb = 0, anonMb = 0; // resident at the end: mapped file pages, the heap's
    char error[96] = {};
};

// The memory figures of several runs: the largest of each.
struct MemoryFigures {
    double peak = 0, growth = 0, file = 0, anon = 0;
    void add(const RunFigures& run)
    {
        peak = std::max(peak, run.peakMb);
        growth = std::max(growth, run.growthMb);
        file = std::max(file, run.fileMb);
        anon = std::max(anon, run.anonMb);
    }
    void report(benchmark::State& state) const
    {
        state.counters["peak_rss_mb"] = peak;
        state.counters["rss_growth_mb"] = growth;
        state.counters["rss_file_mb"] = file;
        state.counters["rss_anon_mb"] = anon;
    }
};

// Runs `work` in a child process and returns what it filled in.
template <class Work> RunFigures InChild(Work work)
{
    RunFigures figures;
    int fds[2];
    if (pipe(fds) != 0)
        return figures;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunFigures mine;
        const double before = StatusMb("VmRSS");
        ResetPeak();
        work(mine);
        mine.peakMb = StatusMb("VmHWM");
        mine.fileMb = StatusMb("RssFile");
        mine.anonMb = StatusMb("RssAnon");
        mine.growthMb = mine.peakMb - before;
        ssize_t written = write(fds[1], &mine, sizeof mine);
        _exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    close(fds[1]);
    if (pid > 0) {
        if (read(fds[0], &figures, sizeof figures) != static_cast<ssize_t>(sizeof figures))
            figures = RunFigures{};
        waitpid(pid, nullptr, 0);
    }
    close(fds[0]);
    return figures;
}

// The client started on `install` as the process would, stopped at its first presented frame; the
// modules stay up until StopClient.
bool StartClient(const std::string& install, const std::string& user, RunFigures& out)
{
    FreshStartupState();
    std::filesystem::create_directories(user);
    WinMainSettings settings;
    settings.userFolder = user;
    settings.env = [install](const char* name) -> const char* {
        return std::strcmp(name, "VT_INSTALL_DIR") == 0 ? install.c_str() : nullptr;
    };
    settings.performExit = false;
    platform::HeadlessOptions options;
    options.ticks = 2;
    options.drivenClock = true;
    // Never deleted: the run is a child process that ends without stopping the client.
    auto* backend = new platform::HeadlessBackend(options);
    const auto start = Clock::now();
    const double cpu = CpuSeconds();
    const int code = WinMain(*backend, settings);
    out.startup = CpuSeconds() - cpu;
    out.startupWall = Seconds(Clock::now() - start);
    if (code != 0 || backend->framesPresented() < 1) {
        std::snprintf(out.error, sizeof out.error, "start-up ended with %d after %llu frames", code,
                      static_cast<unsigned long long>(backend->framesPresented()));
        return false;
    }
    return true;
}

// The player placed on `facet` at (x, y) as the server's messages place it (made at the first
// call), and one world frame drawn through the running client's frame step.
void EnterWorld(int facet, int x, int y)
{
    if (!CObjectManager::GetObjBySerial(PLAYER)) {
        CreateGameSocket();
        new CPlayerMobile(PLAYER, 400, 0);
    }
    SetCurrentFacet(facet);
    MapManager::SetFacet(facet);
    const int z = MapManager::GetLandZ(x, y);
    CObjectManager::HandleMove(PLAYER, 400, 0, 1, x, y, z, 2, 0, 0);
    MapManager::SetPosition(x, y, z);
    DrawManager::state().viewOffsetX = (x - y + DrawManager::FacetWidth()) * 22 - 320;
    DrawManager::state().viewOffsetY = (x + y) * 22 - 240;
    DrawManager::UpdateMaxDrawZ();
    DrawManager::ResetScreen();
    FrameStep::DrawFrame();
}

struct World {
    const std::string& install;
    int facet, x, y;
};

// The demo's world; the full-size installation holds it unchanged, so the first world frame of
// both draws the same scene and differs only by what the larger files cost.
World DemoWorld(const std::string& install)
{
    return {install, datakit::DemoWorld::FACET, 23, 27};
}

// Facet 0 among hills and woods (mostly unmapped in the demo).
World Facet0World(const std::string& install)
{
    return {install, 0, 1500, 1500};
}

void Startup(benchmark::State& state, bool fullSize)
{
    ScaleInstallations& installs = ScaleInstallations::Get();
    if (!installs.ok) {
        state.SkipWithError("the installations could not be written");
        return;
    }
    const World world = DemoWorld(fullSize ? installs.full : installs.demo);
    const World facet0 = Facet0World(world.install);
    const std::string user = installs.root + "/home-startup";
    double frames = 0, facet0Frames = 0, wall = 0;
    MemoryFigures memory;
    double fastest = 1e9, fastestFrame = 1e9;
    // The first start makes the user folder's files; every start after it is the one measured.
    InChild([&](RunFigures& f) { f.ok = StartClient(world.install, user, f); });
    for (auto _ : state) {
        const RunFigures f = InChild([&](RunFigures& run) {
            if (!StartClient(world.install, user, run))
                return;
            double start = CpuSeconds();
            EnterWorld(world.facet, world.x, world.y);
            run.worldFrame = CpuSeconds() - start;
            start = CpuSeconds();
            EnterWorld(facet0.facet, facet0.x, facet0.y);
            run.facet0Frame = CpuSeconds() - start;
            run.ok = true;
        });
        if (!f.ok) {
            state.SkipWithError(f.error[0] ? f.error : "the started client did not report");
            break;
        }
        state.SetIterationTime(f.startup);
        frames += f.worldFrame;
        facet0Frames += f.facet0Frame;
        fastest = std::min(fastest, f.startup);
        fastestFrame = std::min(fastestFrame, f.worldFrame);
        wall += f.startupWall;
        memory.add(f);
    }
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["world_frame_ms"] = frames / n * 1000.0;
    state.counters["facet0_frame_ms"] = facet0Frames / n * 1000.0;
    // The least of the runs: the figure least touched by other work on the machine.
    state.counters["startup_min_ms"] = fastest * 1000.0;
    state.counters["world_frame_min_ms"] = fastestFrame * 1000.0;
    state.counters["wall_ms"] = wall / n * 1000.0;
    memory.report(state);
}

void BM_StartupDemo(benchmark::State& state)
{
    Startup(state, false);
}
BENCHMARK(BM_StartupDemo)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

void BM_StartupFullSize(benchmark::State& state)
{
    Startup(state, true);
}
BENCHMARK(BM_StartupFullSize)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2.0);

constexpr int TOUR_STEPS = 10000;
constexpr int TOUR_TELEPORTS = 100;
constexpr int TOUR_SAMPLE = 1000; // steps averaged at each end

void BM_FacetTour(benchmark::State& state)
{
    if (!ScaleInstallations::Get().ok) {
        state.SkipWithError("the installations could not be written");
        return;
    }
    ScaleInstallations& installs = ScaleInstallations::Get();
    const World world = state.range(0) ? Facet0World(installs.full) : DemoWorld(installs.demo);
    const FacetInfo& f = GetFacetInfo(world.facet);
    const datakit::TourPlan plan{20,      20,      f.RWRAP - 21, f.BWRAP - 21, TOUR_STEPS, TOUR_TELEPORTS,
                                 f.RWRAP, f.BWRAP, 0x70C4};
    const std::vector<datakit::TourMove> tour = datakit::FacetTourPath(plan);
    const std::string user = installs.root + "/home-tour";
    double stepStart = 0, stepEnd = 0;
    MemoryFigures memory;
    for (auto _ : state) {
        const RunFigures r = InChild([&](RunFigures& run) {
            if (!StartClient(world.install, user, run))
                return;
            EnterWorld(world.facet, plan.fromX, plan.fromY);
            // The server's map-block check on, as some shards keep it: every block read is looked at.
            MapManager::EnableBlockCheck();
            int steps = 0;
            uint32_t now = 1000;
            const double start = CpuSeconds();
            for (const datakit::TourMove& move : tour) {
                const double before = CpuSeconds();
                datakit::TakeTourMove(PLAYER, move, now += 50);
                if (move.teleport)
                    continue;
                const double took = CpuSeconds() - before;
                if (steps < TOUR_SAMPLE)
                    run.stepStart += took / TOUR_SAMPLE;
                else if (steps >= TOUR_STEPS - TOUR_SAMPLE)
                    run.stepEnd += took / TOUR_SAMPLE;
                ++steps;
            }
            run.startup = CpuSeconds() - start;
            run.ok = steps == TOUR_STEPS;
        });
        if (!r.ok) {
            state.SkipWithError(r.error[0] ? r.error : "the tour did not finish");
            break;
        }
        state.SetIterationTime(r.startup);
        stepStart += r.stepStart;
        stepEnd += r.stepEnd;
        memory.add(r);
    }
    const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1.0;
    state.counters["step_us_start"] = stepStart / n * 1e6;
    state.counters["step_us_end"] = stepEnd / n * 1e6;
    state.counters["end_by_start"] = stepStart > 0 ? stepEnd / stepStart : 0;
    memory.report(state);
}
BENCHMARK(BM_FacetTour)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace
