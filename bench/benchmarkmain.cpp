#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <string_view>

#include "bench/benchmarkregistry.h"

std::vector<Benchmark>& Benchmarks() {
    static std::vector<Benchmark> benchmarks;
    return benchmarks;
}

double Fastest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

int main(int argc, char** argv) {
    // Benchmarks of windows need a platform but no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    const std::string_view filter = argc > 1 ? argv[1] : "";
    int ran = 0;
    for (const Benchmark& benchmark : Benchmarks()) {
        if (benchmark.name.find(filter) == std::string::npos) {
            continue;
        }
        std::printf("== %s\n", benchmark.name.c_str());
        std::fflush(stdout);
        benchmark.run();
        ++ran;
    }
    if (ran == 0) {
        std::fprintf(stderr, "No benchmark name contains \"%.*s\".\n", int(filter.size()),
                     filter.data());
        return 1;
    }
    return 0;
}
