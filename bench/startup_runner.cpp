// SPDX-License-Identifier: MIT
// Starts programs in turn and compares the first one's median wall time to its first painted
// frame with the second's (an empty window) and the third's (one line of text), and its median
// resident memory one second after the start, while its first window shows, with the second's.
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

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Sample {
    double Milliseconds = 0;
    double CpuMilliseconds = 0; // less disturbed than wall time by other work on the machine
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
constexpr double TimeRatioGoal = 1.25;     // to the empty window
constexpr double TextTimeRatioGoal = 1.10; // to the window with one line of text
constexpr double ExtraMemoryGoal = 8.0;    // MiB, one second after the start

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

// One start: from fork to the child's report of its first frame; its resident memory one second
// after the start, when it is ended; the CPU time and the peak resident memory of that second,
// as the kernel counted them.
bool runOnce(const std::string& path, Sample& sample) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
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
    pollfd report{pipeFds[0], POLLIN, 0};
    char byte = 0;
    const bool framed =
        poll(&report, 1, TimeoutMilliseconds) == 1 && read(pipeFds[0], &byte, 1) == 1;
    const auto framedAt = std::chrono::steady_clock::now();
    close(pipeFds[0]);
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
    sample.Milliseconds = std::chrono::duration<double, std::milli>(framedAt - start).count();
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
    std::vector<double> times;
    std::vector<double> cpuTimes;
    std::vector<double> peaks;
    std::vector<double> settled;
    for (const Sample& sample : samples) {
        times.push_back(sample.Milliseconds);
        cpuTimes.push_back(sample.CpuMilliseconds);
        peaks.push_back(sample.PeakMebibytes);
        settled.push_back(sample.SettledMebibytes);
    }
    return {median(times), median(cpuTimes), median(peaks), median(settled)};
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
    // One start of each that is not counted: it brings the libraries and fonts into the page
    // cache, as on a machine that has run any Qt program before.
    for (Program& program : programs) {
        Sample warmUp;
        if (!runOnce(program.Path, warmUp)) {
            return 1;
        }
    }
    // In turn, so that a change in the machine's load falls on all of them alike.
    for (int run = 0; run < runs; ++run) {
        for (Program& program : programs) {
            if (!runOnce(program.Path, program.Samples.emplace_back())) {
                return 1;
            }
        }
    }

    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("start-up to the first painted frame, %d runs each, platform %s\n", runs,
                platform ? platform : "(default)");
    std::printf("  %-16s %10s %12s %13s %13s\n", "", "median ms", "CPU ms in 1 s", "RSS MiB @1 s",
                "peak RSS MiB");
    std::vector<Sample> summaries;
    for (const Program& program : programs) {
        const Sample summary = medians(program.Samples);
        summaries.push_back(summary);
        std::printf("  %-16s %10.1f %12.1f %13.1f %13.1f\n", program.Name.c_str(),
                    summary.Milliseconds, summary.CpuMilliseconds, summary.SettledMebibytes,
                    summary.PeakMebibytes);
    }
    auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
    const double timeRatio = summaries[0].Milliseconds / summaries[1].Milliseconds;
    const double extraMemory = summaries[0].SettledMebibytes - summaries[1].SettledMebibytes;
    std::printf("  %s / %s: time ratio %.2f (goal <= %.2f: %s), extra memory at 1 s %.1f MiB "
                "(goal <= %.0f: %s)\n",
                programs[0].Name.c_str(), programs[1].Name.c_str(), timeRatio, TimeRatioGoal,
                verdict(timeRatio <= TimeRatioGoal), extraMemory, ExtraMemoryGoal,
                verdict(extraMemory <= ExtraMemoryGoal));
    if (programs.size() > 2) {
        const double textRatio = summaries[0].Milliseconds / summaries[2].Milliseconds;
        std::printf("  %s / %s: time ratio %.2f (goal <= %.2f: %s)\n", programs[0].Name.c_str(),
                    programs[2].Name.c_str(), textRatio, TextTimeRatioGoal,
                    verdict(textRatio <= TextTimeRatioGoal));
    }
    return 0;
}
