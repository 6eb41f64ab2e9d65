// SPDX-License-Identifier: MIT
// Starts programs in turn and compares the first one's median wall time to its first painted
// frame with the second's (an empty window) and each later one's (one line of text; two windows
// with a line each), and its median resident memory one second after the start, while its first
// window shows, with theirs. On an X server it also times each start to its first viewable window,
// as the server reports it to a client of the runner's own: what a window manager adds shows there.
//
//   startup_runner RUNS NAME=PATH NAME=PATH [NAME=PATH ...]
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <memory>
#include <optional>

#if PLUHAR_X_OBSERVER
#include <xcb/xcb.h>

#include <map>
#endif

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Sample {
    double Milliseconds = 0;
    double ViewableMilliseconds = 0; // to the first viewable window; 0 where no X server tells
    double CpuMilliseconds = 0;      // less disturbed than wall time by other work on the machine
    double PeakMebibytes = 0;
    double SettledMebibytes = 0; // one second after the start
};

struct Program {
    std::string Name;
    std::string Path;
    std::vector<Sample> Samples;
};

constexpr int ReportFd = 3; // where the child tells that its first frame is on the screen
constexpr int TimeoutMilliseconds = 30'000;
constexpr auto SettledAfter = std::chrono::seconds(1);
constexpr double TimeRatioGoal = 1.25;      // to the empty window
constexpr double TextTimeRatioGoal = 1.10;  // to the window with one line of text
constexpr double ExtraMemoryGoal = 8.0;     // MiB over the empty window, one second after start
constexpr double TextExtraMemoryGoal = 4.0; // MiB over the window with one line of text

using Clock = std::chrono::steady_clock;

#if PLUHAR_X_OBSERVER
// A client of its own on the X server that the programs show on. It hears of every window mapped
// on the root and of every window a window manager takes into a frame, and tells when the first
// window of a start becomes viewable: mapped, with all its ancestors mapped. Without a window
// manager that is the map of the program's own window; with one it is the map of the frame the
// window manager put it in (openbox maps the window, then its frame, under a grab of the server).
class XObserver {
public:
    // Nothing where there is no X server to ask.
    static std::unique_ptr<XObserver> Connect() {
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        return std::unique_ptr<XObserver>(new XObserver(connection));
    }
    ~XObserver() { xcb_disconnect(Connection); }
    XObserver(const XObserver&) = delete;
    XObserver& operator=(const XObserver&) = delete;

    int Fd() const { return xcb_get_file_descriptor(Connection); }

    // Forgets the windows of the start before; call with no program running.
    void Begin() {
        Sync();
        while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
            std::free(event);
        }
        FrameClients.clear();
        FirstViewable.reset();
    }

    // Reads what the server has said; notes the moment of the first viewable window.
    void Read() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(Connection)) {
            const auto receivedAt = Clock::now();
            Note(event, receivedAt);
            std::free(event);
        }
    }

    std::optional<Clock::time_point> FirstViewable;

private:
    explicit XObserver(xcb_connection_t* connection) : Connection(connection) {
        Root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &mask);
        Sync();
    }

    void Sync() {
        std::free(xcb_get_input_focus_reply(Connection, xcb_get_input_focus(Connection), nullptr));
    }

    bool Viewable(xcb_window_t window) {
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            Connection, xcb_get_window_attributes(Connection, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(attributes);
        return viewable;
    }

    void Note(const xcb_generic_event_t* event, Clock::time_point receivedAt) {
        switch (event->response_type & 0x7f) {
        case XCB_REPARENT_NOTIFY: {
            const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
            if (reparent->parent != Root) {
                FrameClients[reparent->parent] = reparent->window;
            }
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->override_redirect || FirstViewable) {
                break; // menus and pop-ups of the window manager's own
            }
            const auto frame = FrameClients.find(map->window);
            const xcb_window_t window = frame == FrameClients.end() ? map->window : frame->second;
            if (Viewable(window)) {
                FirstViewable = receivedAt;
            }
            break;
        }
        default:
            break;
        }
    }

    xcb_connection_t* Connection;
    xcb_window_t Root = 0;
    std::map<xcb_window_t, xcb_window_t> FrameClients; // frame -> the window it holds
};
#else
class XObserver {
public:
    static std::unique_ptr<XObserver> Connect() { return nullptr; }
    int Fd() const { return -1; }
    void Begin() {}
    void Read() {}
    std::optional<Clock::time_point> FirstViewable;
};
#endif

// The resident memory of a running process, from the kernel's account of it.
double residentMebibytes(pid_t process) {
    const std::string path = "/proc/" + std::to_string(process) + "/status";
    FILE* status = std::fopen(path.c_str(), "r");
    if (!status) {
        return 0;
    }
    char line[256];
    long kibibytes = 0;
    while (std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kibibytes) == 1) {
            break;
        }
    }
    std::fclose(status);
    return static_cast<double>(kibibytes) / 1024.0;
}

double milliseconds(timeval time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

// One start: from fork to the child's report of its first frame, and to its first viewable
// window where `x` watches; its resident memory one second after the start, when it is ended;
// the CPU time and the peak resident memory of that second, as the kernel counted them.
bool runOnce(const std::string& path, XObserver* x, Sample& sample) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        return false;
    }
    if (x) {
        x->Begin();
    }
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return false;
    }
    if (child == 0) {
        dup2(pipeFds[1], ReportFd); // dup2 clears close-on-exec on the copy
        setenv("PLUHAR_FIRST_FRAME_FD", std::to_string(ReportFd).c_str(), 1);
        setenv("PLUHAR_FIRST_FRAME_HOLD", "1", 1);
        // The platform's notices would bury the figures.
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDERR_FILENO);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    // The report and, on X, the first viewable window, which comes before the frame painted in
    // it but may be read after the report.
    std::optional<Clock::time_point> framedAt;
    while (!framedAt || (x && !x->FirstViewable)) {
        const auto deadline = framedAt ? start + SettledAfter
                                       : start + std::chrono::milliseconds(TimeoutMilliseconds);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd waited[2] = {{framedAt ? -1 : pipeFds[0], POLLIN, 0}, {x ? x->Fd() : -1, POLLIN, 0}};
        if (left.count() <= 0 || poll(waited, 2, static_cast<int>(left.count())) < 1) {
            break;
        }
        if (waited[0].revents) {
            char byte = 0;
            if (read(pipeFds[0], &byte, 1) != 1) {
                break;
            }
            framedAt = Clock::now();
        }
        if (x) {
            x->Read();
        }
    }
    close(pipeFds[0]);
    const bool framed = framedAt.has_value();
    if (framed) {
        std::this_thread::sleep_until(start + SettledAfter);
        sample.SettledMebibytes = residentMebibytes(child);
    }
    // Still running after its second, as it should be: ended from outside.
    int status = 0;
    const bool ranOn = framed && waitpid(child, &status, WNOHANG) == 0;
    kill(child, framed ? SIGTERM : SIGKILL);
    rusage usage{};
    wait4(child, &status, 0, &usage);
    if (!ranOn || !WIFSIGNALED(status) || WTERMSIG(status) != SIGTERM) {
        std::fprintf(stderr, "%s: no first frame, or it did not end cleanly (status %d)\n",
                     path.c_str(), status);
        return false;
    }
    const auto since = [start](Clock::time_point at) {
        return std::chrono::duration<double, std::milli>(at - start).count();
    };
    sample.Milliseconds = since(*framedAt);
    if (x && x->FirstViewable) {
        sample.ViewableMilliseconds = since(*x->FirstViewable);
    }
    sample.CpuMilliseconds = milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
    sample.PeakMebibytes = static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
    return true;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Sample medians(const std::vector<Sample>& samples) {
    const auto of = [&samples](double Sample::*field) {
        std::vector<double> values;
        for (const Sample& sample : samples) {
            values.push_back(sample.*field);
        }
        return median(values);
    };
    Sample summary;
    for (double Sample::*field :
         {&Sample::Milliseconds, &Sample::ViewableMilliseconds, &Sample::CpuMilliseconds,
          &Sample::PeakMebibytes, &Sample::SettledMebibytes}) {
        summary.*field = of(field);
    }
    return summary;
}

} // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 0;
    std::vector<Program> programs;
    for (int arg = 2; arg < argc; ++arg) {
        const std::string named = argv[arg];
        const std::size_t equals = named.find('=');
        if (equals == std::string::npos) {
            programs.clear();
            break;
        }
        programs.push_back({named.substr(0, equals), named.substr(equals + 1), {}});
    }
    if (runs < 1 || programs.size() < 2) {
        std::fprintf(stderr, "usage: %s RUNS NAME=PATH NAME=PATH [NAME=PATH ...]\n", argv[0]);
        return 2;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool onX = platform && std::string(platform) == "xcb";
    const std::unique_ptr<XObserver> x = onX ? XObserver::Connect() : nullptr;
    // One start of each that is not counted: it brings the libraries and fonts into the page
    // cache, as on a machine that has run any Qt program before.
    for (Program& program : programs) {
        Sample warmUp;
        if (!runOnce(program.Path, x.get(), warmUp)) {
            return 1;
        }
    }
    // In turn, so that a change in the machine's load falls on all of them alike.
    for (int run = 0; run < runs; ++run) {
        for (Program& program : programs) {
            if (!runOnce(program.Path, x.get(), program.Samples.emplace_back())) {
                return 1;
            }
        }
    }

    std::printf("start-up to the first painted frame and to the first viewable window, %d runs "
                "each, platform %s\n",
                runs, platform ? platform : "(default)");
    std::printf("  %-16s %10s %12s %12s %13s %13s\n", "", "frame ms", "viewable ms",
                "CPU ms in 1 s", "RSS MiB @1 s", "peak RSS MiB");
    std::vector<Sample> summaries;
    for (const Program& program : programs) {
        const Sample summary = medians(program.Samples);
        summaries.push_back(summary);
        char viewableText[32] = "-";
        if (x) {
            std::snprintf(viewableText, sizeof viewableText, "%.1f", summary.ViewableMilliseconds);
        }
        std::printf("  %-16s %10.1f %12s %12.1f %13.1f %13.1f\n", program.Name.c_str(),
                    summary.Milliseconds, viewableText, summary.CpuMilliseconds,
                    summary.SettledMebibytes, summary.PeakMebibytes);
    }
    const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    const auto compare = [&](std::size_t other, double timeGoal, double memoryGoal) {
        const double frameRatio = summaries[0].Milliseconds / summaries[other].Milliseconds;
        const double extraMemory =
            summaries[0].SettledMebibytes - summaries[other].SettledMebibytes;
        std::printf("  %s / %s: frame %.2f", programs[0].Name.c_str(), programs[other].Name.c_str(),
                    frameRatio);
        bool met = frameRatio <= timeGoal;
        if (x) {
            const double viewableRatio =
                summaries[0].ViewableMilliseconds / summaries[other].ViewableMilliseconds;
            std::printf(", viewable %.2f", viewableRatio);
            met = met && viewableRatio <= timeGoal;
        }
        std::printf(" (goal <= %.2f: %s), extra memory at 1 s %.1f MiB (goal <= %.0f: %s)\n",
                    timeGoal, verdict(met), extraMemory, memoryGoal,
                    verdict(extraMemory <= memoryGoal));
    };
    compare(1, TimeRatioGoal, ExtraMemoryGoal);
    for (std::size_t other = 2; other < programs.size(); ++other) {
        compare(other, TextTimeRatioGoal, TextExtraMemoryGoal);
    }
    return 0;
}
